#pragma once

#include "SampleOps.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvane::dsp
{
/** A fixed delay of any length of at least half a sample: whole samples
    moved block by block, and what is left (0.5 to 1.5 samples, its best range)
    through a first-order Thiran allpass, flat in magnitude. A whole delay
    moves whole samples alone. With lanes, each lane is an independent signal.
    Memory is allocated in prepare() only. */
template <typename T>
class ThiranDelay
{
public:
    void prepare (double delaySamples)
    {
        jassert (delaySamples >= 0.0);
        const auto fractional = std::abs (delaySamples - std::round (delaySamples)) > 1.0e-3;
        const auto wholeSamples =
            fractional ? juce::jmax (0, (int) std::floor (delaySamples - 0.5)) : juce::roundToInt (delaySamples);
        const auto rest = delaySamples - wholeSamples; // in [0.5, 1.5)
        held.assign ((size_t) wholeSamples, splat<T> (0.0f));
        spare = held;
        usesAllpass = fractional;
        coefficient = splat<T> ((float) ((1.0 - rest) / (1.0 + rest)));
        reset();
    }

    void reset() noexcept
    {
        std::fill (held.begin(), held.end(), splat<T> (0.0f));
        allpassIn = allpassOut = splat<T> (0.0f);
    }

    /** In place. */
    void process (T* x, int numSamples) noexcept
    {
        if (! held.empty())
            delayWholeSamples (x, numSamples);
        if (usesAllpass)
            delayFraction (x, numSamples);
    }

private:
    void delayWholeSamples (T* x, int numSamples) noexcept
    {
        // Block moves: the block shifts later by the delay, the held samples
        // go in front of it, and its last ones are held for the next block.
        const auto delay = (int) held.size();
        const auto kept = juce::jmin (delay, numSamples);
        std::copy (x + numSamples - kept, x + numSamples, spare.begin() + (delay - kept));
        std::copy (held.begin() + kept, held.end(), spare.begin());
        std::copy_backward (x, x + numSamples - kept, x + numSamples);
        std::copy (held.begin(), held.begin() + kept, x);
        std::swap (held, spare);
    }

    void delayFraction (T* x, int numSamples) noexcept
    {
        // y[n] = u[n] - a y[n-1] with u[n] = a x[n] + x[n-1], two samples at
        // a time: y[n+1] = (u[n+1] - a u[n]) + a^2 y[n-1], so both wait on
        // y[n-1] alone and the recursion takes one product and one addition
        // per pair. The state lives in locals so it stays in registers.
        const auto a = coefficient, aSquared = coefficient * coefficient;
        auto x1 = allpassIn, y1 = allpassOut;
        int n = 0;
        for (; n + 2 <= numSamples; n += 2)
        {
            const auto u0 = a * x[n] + x1, u1 = a * x[n + 1] + x[n];
            const auto ahead = u1 - a * u0;
            x1 = x[n + 1];
            x[n] = u0 - a * y1;
            y1 = ahead + aSquared * y1;
            x[n + 1] = y1;
        }
        for (; n < numSamples; ++n)
        {
            const auto input = x[n];
            y1 = (a * input + x1) - a * y1;
            x1 = input;
            x[n] = y1;
        }
        allpassIn = x1;
        allpassOut = y1;
    }

    std::vector<T> held, spare; // the last whole-delay's worth of input; room to swap
    T coefficient = splat<T> (0.0f), allpassIn = splat<T> (0.0f), allpassOut = splat<T> (0.0f);
    bool usesAllpass = false;
};
} // namespace quorvane::dsp
