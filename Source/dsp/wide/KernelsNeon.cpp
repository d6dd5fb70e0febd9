// Compiled for 64-bit ARM, where NEON is the baseline (see
// cmake/QuorvaneVectorMath.cmake).
#include "KernelsFor.h"

namespace quorvane::dsp::wide
{
const Kernels& kernelsNeon() noexcept
{
    static constexpr auto k = Width<xsimd::neon64>::kernels ("NEON");
    return k;
}
} // namespace quorvane::dsp::wide
