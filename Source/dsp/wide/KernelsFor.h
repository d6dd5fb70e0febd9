/*
 * Implements the block kernels once, as a template over an xsimd architecture; each width's source
 * file calls Width<Arch>::kernels to get its table of function pointers. colour and applyGainLaw
 * build a Math from the caller's MathMode. Math chooses on each call between OwnMath's vector
 * functions and the C library run lane by lane. applyGain and softClip need no Math. The first
 * three kernels step in whole vectors past numSamples, while softClip stops exactly at numSamples.
 */
#pragma once

// The kernels written once over an xsimd architecture. Included only by the
// one source file of each width, which is compiled for that instruction set;
// everything here is in an unnamed namespace so no width's code is shared
// with another's.

#include "../ClipCurve.h"
#include "../WideKernels.h"
#include "OwnMath.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace quorvane::dsp::wide
{
namespace
{
template <typename Arch>
struct Width
{
    using B = xsimd::batch<float, Arch>;
    using Own = OwnMath<Arch>;
    static constexpr int size = (int) B::size;

    // Stores the batch to an aligned stack array, applies the scalar function to each float and
    // reloads it; exact mode goes through here, so every width calls the same C library function
    // on the same values.
    template <typename Fn>
    static B eachLane (B x, Fn fn) noexcept
    {
        alignas (Arch::alignment()) float values[B::size];
        x.store_aligned (values);
        for (auto& v : values)
            v = fn (v);
        return B::load_aligned (values);
    }

    /** The transcendental functions the colours and the gain law use. */
    struct Math
    {
        lanes::MathMode mode;
        bool fast() const noexcept { return mode == lanes::MathMode::fast; }

        B tanh (B x) const noexcept { return fast() ? Own::tanh (x) : eachLane (x, [] (float v) { return std::tanh (v); }); }
        B exp (B x) const noexcept { return fast() ? Own::exp (x) : eachLane (x, [] (float v) { return std::exp (v); }); }
        B sin (B x) const noexcept { return fast() ? Own::sin (x) : eachLane (x, [] (float v) { return std::sin (v); }); }
        B abs (B x) const noexcept { return xsimd::abs (x); }
        B sign (B x) const noexcept { return xsimd::select (x >= B (0.0f), B (1.0f), B (-1.0f)); }
        B divide (B a, B b) const noexcept { return Own::divide (a, b); }
        B pow (B base, float exponent) const noexcept
        {
            if (fast())
                return Own::powOfAtLeastOne (base, B (exponent));
            return eachLane (base, [exponent] (float v) { return std::pow (v, exponent); });
        }
    };

    static void colour (float* x, int numSamples, DistortionColour colour, float drive, lanes::MathMode mode) noexcept
    {
        const Math m { mode };
        const B gain (drive);
        // There is no tail handling here: with numSamples = 100 and a width of 16, the last pass
        // covers samples 96 to 111, so the buffer must hold at least 112 floats.
        for (int n = 0; n < numSamples; n += size)
            shapeColour (colour, B::load_unaligned (x + n) * gain, m).store_unaligned (x + n);
    }

    static void applyGain (float* x, int numSamples, float gain) noexcept
    {
        const B g (gain);
        for (int n = 0; n < numSamples; n += size)
            (B::load_unaligned (x + n) * g).store_unaligned (x + n);
    }

    static void applyGainLaw (float* x, const float* envelope, int numSamples, const Kernels::GainLaw& law,
                              lanes::MathMode mode) noexcept
    {
        const Math m { mode };
        const B threshold (law.threshold), thresholdInverse (law.thresholdInverse), one (1.0f);
        for (int n = 0; n < numSamples; n += size)
        {
            const auto e = B::load_unaligned (envelope + n);
            const auto compressing = e >= threshold;
            // A vector whose envelope lanes are all below threshold keeps its samples and skips
            // the power entirely.
            if (! xsimd::any (compressing))
                continue;
            // Lanes below the threshold take base 1, as the lane compressor does.
            const auto base = xsimd::select (compressing, e * thresholdInverse, one);
            (xsimd::select (compressing, m.pow (base, law.exponent), one) * B::load_unaligned (x + n)).store_unaligned (x + n);
        }
    }

    static void softClip (float* x, int numSamples, float gain) noexcept
    {
        int n = 0;
        for (; n + size <= numSamples; n += size)
            softClipVector (B::load_unaligned (x + n), gain).store_unaligned (x + n);
        if (n == numSamples)
            return;

        // The last partial vector through a padded copy.
        alignas (Arch::alignment()) float rest[size] {};
        // rest starts zeroed, so the padded lanes clip 0, and only the remaining samples are read
        // from the host's buffer and written back to it.
        const auto remaining = numSamples - n;
        std::copy_n (x + n, remaining, rest);
        softClipVector (B::load_aligned (rest), gain).store_aligned (rest);
        std::copy_n (rest, remaining, x + n);
    }

    // NaN becomes silence; clamp, the cubic in double, clamp again.
    static B softClipVector (B v, float gain) noexcept
    {
        using D = xsimd::batch<double, Arch>;
        const B one (1.0f), minusOne (-1.0f);
        // Zeroing NaN first keeps it out of the gain, the clamp and the cubic, so a NaN sample
        // leaves as silence.
        v = xsimd::select (xsimd::isnan (v), B (0.0f), v);
        v = xsimd::max (xsimd::min (v * B (gain), one), minusOne);

        alignas (Arch::alignment()) float values[size];
        v.store_aligned (values);
        // The cubic works on doubles, and a batch of doubles holds half as many lanes; e.g. with 8
        // floats (AVX2) it runs twice, on values 0-3 and 4-7.
        for (int half = 0; half < size; half += (int) D::size)
            cubicSoftClip (D::load_aligned (values + half)).store_aligned (values + half);
        return xsimd::max (xsimd::min (B::load_aligned (values), one), minusOne);
    }

    static constexpr Kernels kernels (const char* name) noexcept
    {
        return { name, size, &colour, &applyGain, &applyGainLaw, &softClip };
    }
};
} // namespace
} // namespace quorvane::dsp::wide
