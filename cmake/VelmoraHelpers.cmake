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
