# Builds for finding faults rather than for use, each in a build folder of its own:
#   -DQUILLON_SANITIZE=address  AddressSanitizer with UndefinedBehaviorSanitizer
#   -DQUILLON_SANITIZE=thread   ThreadSanitizer
#   -DQUILLON_FUZZ=ON           clang only: every library instrumented for libFuzzer, with the
#                               sanitizers of QUILLON_FUZZ_SANITIZERS (default ASan and UBSan),
#                               and the fuzz targets of tests/fuzz built
set(QUILLON_SANITIZE "" CACHE STRING "Sanitizer build: address, thread or empty")
option(QUILLON_FUZZ "Build the libFuzzer targets (clang)" OFF)
set(QUILLON_FUZZ_SANITIZERS "address,undefined" CACHE STRING
    "The sanitizers of a fuzz build (empty: coverage only, the fastest)")

if(QUILLON_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "QUILLON_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
endif()
if(QUILLON_FUZZ AND QUILLON_SANITIZE)
  message(FATAL_ERROR "QUILLON_FUZZ brings its own sanitizers; leave QUILLON_SANITIZE empty")
endif()

set(quillon_sanitizers "")
if(QUILLON_FUZZ)
  set(quillon_sanitizers "${QUILLON_FUZZ_SANITIZERS}")
elseif(QUILLON_SANITIZE STREQUAL "address")
  set(quillon_sanitizers address,undefined)
elseif(QUILLON_SANITIZE STREQUAL "thread")
  set(quillon_sanitizers thread)
elseif(QUILLON_SANITIZE)
  message(FATAL_ERROR "QUILLON_SANITIZE is address or thread, not \"${QUILLON_SANITIZE}\"")
endif()

if(quillon_sanitizers)
  add_compile_options(-fsanitize=${quillon_sanitizers} -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${quillon_sanitizers})
endif()
if(QUILLON_FUZZ)
  # Coverage for the fuzzer in every library; only the fuzz targets link its main.
  add_compile_options(
    -fsanitize=fuzzer-no-link
    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/tests/fuzz/coverage-ignore.txt)
endif()
