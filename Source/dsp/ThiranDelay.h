#pragma once

#include "SampleOps.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

namespace quorvane::dsp
{
/** A fixed delay of any length of at least half a sample: whole samples
    through a ring, and what is left (0.5 to 1.5 samples, its best range)
    through a first-order Thiran allpass, flat in magnitude. A whole delay
    uses the ring alone. With lanes, each lane is an independent signal.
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
        ring.assign ((size_t) wholeSamples, splat<T> (0.0f));
        usesAllpass = fractional;
        coefficient = splat<T> ((float) ((1.0 - rest) / (1.0 + rest)));
        reset();
    }

    void reset() noexcept
    {
        std::fill (ring.begin(), ring.end(), splat<T> (0.0f));
        ringWrite = 0;
        allpassIn = allpassOut = splat<T> (0.0f);
    }

    /** In place. */
    void process (T* x, int numSamples) noexcept
    {
        if (! ring.empty())
            delayWholeSamples (x, numSamples);
        if (usesAllpass)
            delayFraction (x, numSamples);
    }

private:
    void delayWholeSamples (T* x, int numSamples) noexcept
    {
        // The ring holds the last `size` inputs; the slot written next holds
        // the oldest, `size` samples before the one now written.
        const auto size = (int) ring.size();
        auto write = ringWrite;
        for (int n = 0; n < numSamples; ++n)
        {
            const auto delayed = ring[(size_t) write];
            ring[(size_t) write] = x[n];
            x[n] = delayed;
            write = write + 1 == size ? 0 : write + 1;
        }
        ringWrite = write;
    }

    void delayFraction (T* x, int numSamples) noexcept
    {
        // y = a x + x1 - a y1: only the last product waits on the previous
        // output. The state lives in locals so it stays in registers.
        const auto a = coefficient;
        auto x1 = allpassIn, y1 = allpassOut;
        for (int n = 0; n < numSamples; ++n)
        {
            const auto input = x[n];
            y1 = (a * input + x1) - a * y1;
            x1 = input;
            x[n] = y1;
        }
        allpassIn = x1;
        allpassOut = y1;
    }

    std::vector<T> ring;
    int ringWrite = 0;
    T coefficient = splat<T> (0.0f), allpassIn = splat<T> (0.0f), allpassOut = splat<T> (0.0f);
    bool usesAllpass = false;
};
} // namespace quorvane::dsp
