# Build options and the flags that apply to everything in the build tree.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# A compiler cache, when the machine has one, makes rebuilds and extra build
# trees cheap; CI's cold runs work without it.
find_program(QUORVANE_CCACHE ccache)
if(QUORVANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${QUORVANE_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${QUORVANE_CCACHE}")
endif()

option(QUORVANE_BUILD_TESTS "Build the unit tests, tools and benchmarks" ON)

# Sanitizer and fuzzing builds live in their own build directories (see
# scripts/test-sanitizers.sh): everything, the framework included, is compiled
# with the sanitizers, lightly optimised and with debug information.
set(QUORVANE_SANITIZE "" CACHE STRING "Sanitizers to build everything with, comma-separated (address,undefined or thread)")
option(QUORVANE_FUZZ "Build the libFuzzer state fuzzer (clang only)" OFF)
if(QUORVANE_SANITIZE)
    add_compile_options(-fsanitize=${QUORVANE_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g)
    add_link_options(-fsanitize=${QUORVANE_SANITIZE})
endif()
if(QUORVANE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
