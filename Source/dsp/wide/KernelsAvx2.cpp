// Compiled for AVX2 with FMA (see cmake/QuorvaneVectorMath.cmake).
#include "KernelsFor.h"

namespace quorvane::dsp::wide
{
const Kernels& kernelsAvx2() noexcept
{
    static constexpr auto k = Width<xsimd::fma3<xsimd::avx2>>::kernels ("AVX2+FMA");
    return k;
}
} // namespace quorvane::dsp::wide
