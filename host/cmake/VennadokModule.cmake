# Building in-process modules (DLMs) against the host stand-in and checking
# what they export.
#
#   vennadok_add_module(<target> [OUTPUT_NAME <file name without .so>]
#                       SOURCES <file>... EXPORTS <name>... [LIBS <lib>...])
#     A loadable module <OUTPUT_NAME>.so (default: <target>.so) in <build>/lib,
#     linked against libvennadok.so, that exports exactly EXPORTS: functions
#     and data words (everything else hidden), with the ctest case
#     <target>.exports checking `nm -D --defined-only` against the list.
#
#   vennadok_limit_exports(<target> EXPORTS <name>...)
#     The same export rule and check for a shared library made otherwise.

# A cache entry, so that modules in any folder of the build see it.
set(VENNADOK_CHECK_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/check_exports.py CACHE INTERNAL "export checker")

function(vennadok_limit_exports target)
  cmake_parse_arguments(E "" "" "EXPORTS" ${ARGN})
  if(NOT E_EXPORTS)
    message(FATAL_ERROR "vennadok_limit_exports(${target}): no EXPORTS")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports.map)
  list(JOIN E_EXPORTS ";\n    " body)
  file(CONFIGURE OUTPUT ${script} CONTENT "{\n  global:\n    ${body};\n  local: *;\n};\n" @ONLY)
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${script})
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  list(JOIN E_EXPORTS "," names)
  add_test(NAME ${target}.exports
    COMMAND /usr/bin/python3 ${VENNADOK_CHECK_EXPORTS} $<TARGET_FILE:${target}> ${names})
endfunction()

function(vennadok_add_module target)
  cmake_parse_arguments(M "" "OUTPUT_NAME" "SOURCES;EXPORTS;LIBS" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  set(output ${target})
  if(M_OUTPUT_NAME)
    set(output ${M_OUTPUT_NAME})
  endif()
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so" OUTPUT_NAME ${output})
  target_link_libraries(${target} PRIVATE vennadok ${M_LIBS})
  # clang leaves the sanitizer run-times of the fuzz build to the program.
  if(NOT CADKIT_FUZZ)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  cadkit_target_rules(${target})
  vennadok_limit_exports(${target} EXPORTS ${M_EXPORTS})
endfunction()
