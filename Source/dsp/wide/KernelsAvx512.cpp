// Compiled for AVX-512 (see cmake/QuorvaneVectorMath.cmake).
#include "KernelsFor.h"

namespace quorvane::dsp::wide
{
const Kernels& kernelsAvx512() noexcept
{
    static constexpr auto k = Width<xsimd::avx512f>::kernels ("AVX-512");
    return k;
}
} // namespace quorvane::dsp::wide
