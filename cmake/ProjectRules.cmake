# Build rules shared by every subsystem: warnings, test binaries, fuzz targets.

set(CADKIT_WARNINGS -Wall -Wextra)
# g++ 12 at -O3 reports overlapping copies inside std::string's own inline
# code (a false positive of that compiler, fixed in 13); nothing of ours can
# be changed to avoid it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND CADKIT_WARNINGS -Wno-restrict)
endif()
if(CADKIT_WERROR)
  list(APPEND CADKIT_WARNINGS -Werror)
endif()

# cadkit_target_rules(<target>): our warning set on a target of ours.
function(cadkit_target_rules target)
  target_compile_options(${target} PRIVATE ${CADKIT_WARNINGS})
endfunction()

# cadkit_no_undefined(<target>): a shared library or module must resolve
# every name it uses when it is linked. Not with clang's sanitizers (the fuzz
# build), whose run-time for shared objects comes from the program.
function(cadkit_no_undefined target)
  if(NOT CADKIT_FUZZ)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
endfunction()

# cadkit_add_gtest(<name> [THREADED] SOURCES ... LIBS ...): one GoogleTest
# binary, its cases registered with CTest one by one. Tests run from their
# build folder and find fixtures through CADKIT_SOURCE_DIR (every fixture
# lives in the project itself). THREADED marks the tests of code with a
# thread of its own with the label "threaded": `scripts/test --tsan` runs
# those under ThreadSanitizer.
function(cadkit_add_gtest name)
  cmake_parse_arguments(T "THREADED" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  cadkit_target_rules(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    CADKIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CADKIT_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels "")
  if(T_THREADED)
    set(labels LABELS threaded)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${labels})
endfunction()

# cadkit_add_fuzz(<name> SOURCE <file> LIBS ... [SEEDS <dir>]): a fuzz target
# (a file defining LLVMFuzzerTestOneInput). With CADKIT_FUZZ it links against
# libFuzzer; otherwise it links the small replay driver of fuzz/ and runs as a
# CTest case over its seeds and a fixed number of deterministic mutations.
function(cadkit_add_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;SEEDS" "LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  cadkit_target_rules(${name})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(CADKIT_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz/replay_driver.cpp)
    set(seed_arg "")
    if(F_SEEDS)
      set(seed_arg ${F_SEEDS})
    endif()
    add_test(NAME fuzz.${name} COMMAND ${name} --runs=20000 ${seed_arg})
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  endif()
endfunction()

# cadkit_add_fuzz_folder(<folder> [PREFIX <p>] LIBS ... [INCLUDES ...]): one
# fuzz target for every <folder>/*_fuzz.cpp, named <p><file name>, with the
# seeds of <folder>/seeds/<file name> when that folder exists.
function(cadkit_add_fuzz_folder folder)
  cmake_parse_arguments(F "" "PREFIX" "LIBS;INCLUDES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*_fuzz.cpp)
  foreach(f ${sources})
    get_filename_component(n ${f} NAME_WE)
    set(seeds "")
    if(EXISTS ${folder}/seeds/${n})
      set(seeds SEEDS ${folder}/seeds/${n})
    endif()
    cadkit_add_fuzz(${F_PREFIX}${n} SOURCE ${f} LIBS ${F_LIBS} ${seeds})
    if(F_INCLUDES)
      target_include_directories(${F_PREFIX}${n} PRIVATE ${F_INCLUDES})
    endif()
  endforeach()
endfunction()

# cadkit_install_programs(<target>...): programs of the installed SDK, in
# <prefix>/bin, finding libvennadok.so and the modules in <prefix>/lib.
function(cadkit_install_programs)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
    install(TARGETS ${target} RUNTIME DESTINATION bin)
  endforeach()
endfunction()
