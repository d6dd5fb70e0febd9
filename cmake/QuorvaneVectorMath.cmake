# The lane engine uses glibc's vector math library (SSE2 variants of tanhf,
# expf, sinf and powf) where it exists; elsewhere it evaluates each lane with
# the scalar functions. Release builds keep the x86-64 baseline: no
# -march=native, and no contraction into fused multiply-adds, so the lanes stay
# bit-identical to the framework's scalar filters.

include(CheckCSourceCompiles)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64")
    set(CMAKE_REQUIRED_LIBRARIES mvec m)
    check_c_source_compiles([=[
        #include <emmintrin.h>
        __m128 _ZGVbN4v_tanhf (__m128);
        __m128 _ZGVbN4vv_powf (__m128, __m128);
        int main (void)
        {
            __m128 x = _ZGVbN4v_tanhf (_mm_set1_ps (0.5f));
            x = _ZGVbN4vv_powf (x, x);
            return (int) _mm_cvtss_f32 (x);
        }]=] QUORVANE_HAVE_LIBMVEC)
    unset(CMAKE_REQUIRED_LIBRARIES)
endif()

add_library(quorvane-vector-math INTERFACE)
if(QUORVANE_HAVE_LIBMVEC)
    target_compile_definitions(quorvane-vector-math INTERFACE QUORVANE_HAVE_LIBMVEC=1)
    target_link_libraries(quorvane-vector-math INTERFACE mvec m)
endif()
target_compile_options(quorvane-vector-math INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-ffp-contract=off>)
