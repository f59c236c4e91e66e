# Small helpers shared by every layer's CMakeLists.

find_package(GTest REQUIRED)
include(GoogleTest)
if(VELMORA_BENCH AND NOT VELMORA_FUZZ)
  find_package(benchmark REQUIRED)
endif()

# Environment of every CTest case (one variable: gtest_discover_tests flattens list values). The
# leak suppressions only matter in the sanitizer build, where system libraries would otherwise
# fail the tests that load them.
set(VELMORA_TEST_ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

# velmora_add_tests(<target> SOURCES <files...> LIBS <libs...> [LABELS <labels...>]
#                   [OWN_SIGNAL_HANDLERS <gtest filter>])
# One GoogleTest executable whose cases are registered with CTest one by one. The cases matching
# OWN_SIGNAL_HANDLERS install fatal-signal handlers of their own and check what they do, so
# AddressSanitizer's SIGSEGV handler stays out of their way.
function(velmora_add_tests target)
  cmake_parse_arguments(ARG "" "OWN_SIGNAL_HANDLERS" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} velmora_temp_dir velmora_keep_drivers_loaded GTest::gtest
                                           GTest::gmock GTest::gtest_main)
  set(properties LABELS "${ARG_LABELS}" ENVIRONMENT "${VELMORA_TEST_ENVIRONMENT}")
  if(ARG_OWN_SIGNAL_HANDLERS)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_OWN_SIGNAL_HANDLERS}"
                         PROPERTIES ${properties})
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_OWN_SIGNAL_HANDLERS}"
                         PROPERTIES ${properties} ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:handle_segv=0")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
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

# Linked into every test program: keeps the Vulkan driver loaded in sanitizer builds, so that the
# leak suppressions can match its reports.
add_library(velmora_keep_drivers_loaded OBJECT ${PROJECT_SOURCE_DIR}/engine/tests/support/keep_drivers_loaded.cpp)
target_link_libraries(velmora_keep_drivers_loaded INTERFACE ${CMAKE_DL_LIBS})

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
