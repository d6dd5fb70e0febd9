// Compiled for SSE2, the x86-64 baseline (see cmake/QuorvaneVectorMath.cmake).
#include "KernelsFor.h"

namespace quorvane::dsp::wide
{
const Kernels& kernelsSse2() noexcept
{
    static constexpr auto k = Width<xsimd::sse2>::kernels ("SSE2");
    return k;
}
} // namespace quorvane::dsp::wide
