# Small helpers shared by every layer's CMakeLists.

find_package(GTest REQUIRED)
include(GoogleTest)
if(VELMORA_BENCH AND NOT VELMORA_FUZZ)
  find_package(benchmark REQUIRED)
endif()

# velmora_add_tests(<target> SOURCES <files...> LIBS <libs...> [LABELS <labels...>])
# One GoogleTest executable whose cases are registered with CTest one by one.
function(velmora_add_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} velmora_temp_dir GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# velmora_add_bench(<target> SOURCES <files...> LIBS <libs...>): Google Benchmark, not part of the tests.
function(velmora_add_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VELMORA_BENCH OR VELMORA_FUZZ)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# The temporary-folder helper every test suite shares (header only).
add_library(velmora_temp_dir INTERFACE)
target_include_directories(velmora_temp_dir INTERFACE ${PROJECT_SOURCE_DIR}/engine/tests/support)

# Instrumentation of code that libFuzzer targets link (clang only; the fuzz preset).
set(VELMORA_FUZZ_LIB_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)

# velmora_add_fuzzer(<name> SOURCES <files...> LIBS <libs...>): one libFuzzer target, written to
# <build>/fuzzers/<name>, where scripts/fuzz.sh runs it.
function(velmora_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${flags})
  target_link_options(${name} PRIVATE ${flags})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()
