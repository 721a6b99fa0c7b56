# The kinds of target in this project. Each takes NAME SOURCES ... [LIBRARIES ...].

set(KZ_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
set(KZ_TEST_DIR ${PROJECT_BINARY_DIR}/tests)

# What ships, and the host.
add_custom_target(product)

# The platform's and the standard library's headers take most of a file's compile time. `./dev lint`
# compiles without them, and so finds a missing #include.
file(CONFIGURE OUTPUT common_headers.cpp CONTENT "")
add_library(common_headers OBJECT ${PROJECT_BINARY_DIR}/common_headers.cpp)
target_precompile_headers(common_headers PRIVATE <windows.h>
  <algorithm> <array> <atomic> <cmath> <functional> <memory> <optional> <span> <string> <vector>)

function(kz_use_common_headers)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM common_headers)
  endforeach()
endfunction()

# A static library that is also linked, whole, into the module.
function(kz_add_library name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} STATIC ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  kz_use_common_headers(${name})
  set_property(GLOBAL APPEND PROPERTY KZ_LIBRARIES ${name})
endfunction()

# A DLL in bin/; a .def file among the sources names its exports.
function(kz_add_dll name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_library(${name} MODULE ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  kz_use_common_headers(${name})
  target_link_options(${name} PRIVATE -s)
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KZ_BIN_DIR})
  add_dependencies(product ${name})
endfunction()

# A program in tests/. NEEDS names the targets that it loads or starts.
function(kz_add_test_program name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBRARIES;NEEDS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KZ_TEST_DIR})
  if(arg_NEEDS)
    add_dependencies(${name} ${arg_NEEDS})
  endif()
endfunction()

# NAME_test.exe, which `./dev test` runs; with SHARDS, as that many processes side by side.
function(kz_add_test name)
  cmake_parse_arguments(arg "" "SHARDS" "" ${ARGN})
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  kz_add_test_program(${name}_test ${arg_UNPARSED_ARGUMENTS} LIBRARIES test_main)
  target_precompile_headers(${name}_test REUSE_FROM test_main)
  add_dependencies(tests ${name}_test)
  set_property(GLOBAL APPEND PROPERTY KZ_TEST_PROGRAMS "${name} ${arg_SHARDS}")
endfunction()

# NAME_bench.exe and NAME_soak.exe, which `./dev bench` and `./dev soak` run. `./dev test` only
# builds them, and only where they run.
function(kz_add_measurement name)
  kz_add_test_program(${name} ${ARGN} LIBRARIES bench_main)
  kz_use_common_headers(${name})
  if(KZ_TARGET STREQUAL "win64")
    add_dependencies(tests ${name})
  endif()
endfunction()

function(kz_add_bench name)
  kz_add_measurement(${name}_bench ${ARGN})
endfunction()

function(kz_add_soak name)
  kz_add_measurement(${name}_soak ${ARGN})
endfunction()
