#pragma once

// The input and output stages' cubic, free of the framework and of any one
// vector type, so the wide kernels can include it in files compiled for other
// instruction sets.

namespace quorvane::dsp
{
/** The cubic soft clip of a sample already limited to [-1, 1]: 1.5x - 0.5x^3.
    Evaluated in double (or lanes of doubles), as the reference computes it. */
template <typename Double>
Double cubicSoftClip (Double x) noexcept
{
    return Double (1.5) * x - Double (0.5) * (x * x * x);
}
} // namespace quorvane::dsp
