# The SQL lexer, the generated LALR(1) parser and the statement trees: the
# static library dbsql_parse, which the module library links.  Its tests
# (tests/sql_*_test.cpp) and fuzz target join the module's.
find_package(BISON 3.6 REQUIRED)

set(SQL_PARSE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(SQL_GRAMMAR_OUT ${CMAKE_CURRENT_BINARY_DIR}/sql_grammar)
file(MAKE_DIRECTORY ${SQL_GRAMMAR_OUT})
bison_target(sql_grammar ${SQL_PARSE_DIR}/sql_grammar.y ${SQL_GRAMMAR_OUT}/sql_grammar.cpp
  DEFINES_FILE ${SQL_GRAMMAR_OUT}/sql_grammar.hpp
  COMPILE_FLAGS "-Wall -Werror")

set(SQL_PARSE_SOURCES
  ${SQL_PARSE_DIR}/sql_chars.cpp
  ${SQL_PARSE_DIR}/sql_chars_host.cpp
  ${SQL_PARSE_DIR}/sql_lex.cpp
  ${SQL_PARSE_DIR}/sql_parse.cpp
  ${SQL_PARSE_DIR}/sql_parse_debug.cpp
  ${SQL_PARSE_DIR}/sql_tree_build.cpp
  ${SQL_PARSE_DIR}/sql_tree_destroy.cpp)
add_library(dbsql_parse STATIC ${SQL_PARSE_SOURCES} ${BISON_sql_grammar_OUTPUTS})
set_target_properties(dbsql_parse PROPERTIES POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(dbsql_parse PUBLIC ${SQL_PARSE_DIR} ${SQL_GRAMMAR_OUT})
target_link_libraries(dbsql_parse PUBLIC vennadok)
cadkit_target_rules(dbsql_parse)
