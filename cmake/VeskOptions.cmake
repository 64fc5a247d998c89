# Build options shared by every target of the project.
option(VESK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# Steps that one build of a checkout is enough for (./run test makes them in build/test only, or
# in build/release only for the benchmarks, which run optimised).
option(VESK_HEADER_CHECKS "Compile every public header of the platform libraries on its own" ON)
option(VESK_BENCHMARKS "Build the benchmarks in bench/ (needs Google Benchmark)" ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

if(VESK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ./run fuzz: every library is compiled with libFuzzer's coverage instrumentation and the
# sanitizers, so that the fuzz targets see the code they exercise; only clang has libFuzzer.
option(VESK_FUZZ "Instrument all code for libFuzzer and build the fuzz targets (clang)" OFF)
if(VESK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL Clang)
    message(FATAL_ERROR "VESK_FUZZ needs clang (configure with CC=clang-14 CXX=clang++-14)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Test programs, test plug-ins and test dictionaries (the targets whose sources lie in a test/
# folder) are compiled at -O1 in the optimised builds: what they test (libraries, modules,
# programs) keeps the build type's optimisation, and the tests compile in little more than half
# the time of -O3.
function(vesk_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O1>)
endfunction()

# Warnings are errors for our own code; applied per target so that third-party headers stay quiet.
function(vesk_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
  # GCC 12's flow-based warnings fire falsely inside libstdc++ at -O2/-O3 (std::string's
  # operator+ and vector growth) and Boost.Container (moving a small_vector whose words lie
  # inside it); they stay on in the unoptimised sanitizer build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND NOT CMAKE_BUILD_TYPE STREQUAL Debug)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow
                                             -Wno-stringop-overread -Wno-array-bounds
                                             -Wno-maybe-uninitialized)
  endif()
endfunction()
