#pragma once

#include "SampleOps.h"

#include <array>

namespace quorvane::dsp
{
/** Second-order coefficients with a0 divided out, as the framework's IIR
    coefficient objects store them. */
struct BiquadCoefficients
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    /** A design from the framework's ArrayCoefficients (b0, b1, b2, a0, a1, a2),
        normalised with the same arithmetic as its Coefficients objects. */
    static BiquadCoefficients fromDesign (const std::array<float, 6>& design) noexcept
    {
        const auto a0 = design[3];
        const auto a0Inverse = a0 != 0.0f ? 1.0f / a0 : 0.0f;
        return { design[0] * a0Inverse, design[1] * a0Inverse, design[2] * a0Inverse,
                 design[4] * a0Inverse, design[5] * a0Inverse };
    }
};

/** A biquad in transposed direct form II, in the framework filter's order of
    operations, so a float biquad gives the framework's output to the bit. With
    lanes, each lane has its own coefficients and state. */
template <typename T>
class Biquad
{
public:
    using Mask = MaskOf<T>;

    void reset() noexcept { s1 = s2 = splat<T> (0.0f); }

    void setCoefficients (int lane, const BiquadCoefficients& c) noexcept
    {
        setLane (b0, lane, c.b0);
        setLane (b1, lane, c.b1);
        setLane (b2, lane, c.b2);
        setLane (a1, lane, c.a1);
        setLane (a2, lane, c.a2);
    }

    /** One sample through every lane. */
    T processSample (T x) noexcept
    {
        const T out = b0 * x + s1;
        s1 = (b1 * x - a1 * out) + s2;
        s2 = b2 * x - a2 * out;
        return out;
    }

    /** One sample through every lane; the lanes outside `running` keep their
        state, as a filter that did not run. */
    T processSample (T x, Mask running) noexcept
    {
        const T out = b0 * x + s1;
        const T next1 = (b1 * x - a1 * out) + s2;
        const T next2 = b2 * x - a2 * out;
        s1 = select (running, next1, s1);
        s2 = select (running, next2, s2);
        return out;
    }

private:
    T b0 = splat<T> (1.0f), b1 = splat<T> (0.0f), b2 = splat<T> (0.0f), a1 = splat<T> (0.0f), a2 = splat<T> (0.0f);
    T s1 = splat<T> (0.0f), s2 = splat<T> (0.0f);
};
} // namespace quorvane::dsp
