# The lanes' vector functions are the project's own (Source/dsp/VectorMath).
# Release builds keep the x86-64 baseline: no -march=native, and no contraction
# into fused multiply-adds, so the lanes stay bit-identical to the framework's
# scalar filters and the float chains.
#
# The wide kernels (Source/dsp/wide) are compiled once per instruction set,
# each file with its own flags, and chosen at run time. xsimd is header-only,
# so the plug-in bundle needs no extra shared library.

# Only the headers: the package's CMake target would also link xtl, which
# nothing here uses.
find_path(QUORVANE_XSIMD_INCLUDE_DIR xsimd/xsimd.hpp REQUIRED)

add_library(quorvane-vector-math INTERFACE)
target_compile_options(quorvane-vector-math INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off>)
target_include_directories(quorvane-vector-math INTERFACE ${QUORVANE_XSIMD_INCLUDE_DIR})

if(CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64|ARM64")
    # NEON is the 64-bit ARM baseline: one width, nothing to choose at run time.
    set(QUORVANE_WIDE_KERNEL_SOURCES
        Source/dsp/wide/Kernels.cpp
        Source/dsp/wide/KernelsNeon.cpp)
else()
    set(QUORVANE_WIDE_KERNEL_SOURCES
        Source/dsp/wide/Kernels.cpp
        Source/dsp/wide/KernelsSse2.cpp
        Source/dsp/wide/KernelsAvx2.cpp
        Source/dsp/wide/KernelsAvx512.cpp)
    set_source_files_properties(Source/dsp/wide/KernelsAvx2.cpp PROPERTIES COMPILE_OPTIONS "-mavx2;-mfma")
    set_source_files_properties(Source/dsp/wide/KernelsAvx512.cpp PROPERTIES COMPILE_OPTIONS "-mavx512f;-mavx2;-mfma")
endif()
