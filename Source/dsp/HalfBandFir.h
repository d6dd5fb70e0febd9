#pragma once

#include "SampleOps.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorvane::dsp
{
/** One linear-phase FIR half-band stage, doubling (`upsample`) or halving
    (`downsample`) the rate, in polyphase form: of the two phases of a
    half-band filter one is a single tap (the centre, a pure delay), so only
    the other is convolved, at the lower rate, through a history kept twice
    over so that every window is contiguous. One object per direction; with
    lanes, each lane is an independent signal. Memory is allocated in
    setCoefficients() only. */
template <typename T>
class HalfBandFir
{
public:
    /** The taps of an odd-length linear-phase half-band lowpass at the higher
        rate: mirrored about the centre, every second tap from it zero. */
    void setCoefficients (const float* taps, int numTaps)
    {
        jassert (numTaps % 2 == 1);
        const auto centre = (numTaps - 1) / 2;
        centreIsEven = centre % 2 == 0;

        // The other phase's taps sit at consecutive delays; a linear-phase
        // design mirrors them about the centre (an even number of them, as
        // their distances from it are odd), so each pair shares one gain.
        const auto first = centre % 2 == 0 ? 1 : 0;
        const auto numDense = (numTaps - first + 1) / 2;
        jassert (numDense % 2 == 0);
        pairGains.clear();
        for (int j = 0; j < numDense / 2; ++j)
        {
            jassert (taps[first + 2 * j] == taps[numTaps - 1 - first - 2 * j]);
            pairGains.push_back (splat<T> (taps[first + 2 * j]));
        }
        windowLength = numDense;
        newestDelay = centreIsEven ? (first + 1) / 2 : first / 2; // as downsampling reads them

        centreDelay = centreIsEven ? centre / 2 : (centre + 1) / 2;
        centreGain = splat<T> (taps[centre]);
        length = juce::jmax (centreDelay, newestDelay + numDense - 1) + 1;
        dense.assign ((size_t) (2 * length), splat<T> (0.0f));
        single.assign ((size_t) (2 * length), splat<T> (0.0f));
        reset();
    }

    void reset() noexcept
    {
        std::fill (dense.begin(), dense.end(), splat<T> (0.0f));
        std::fill (single.begin(), single.end(), splat<T> (0.0f));
        position = 0;
    }

    /** numSamples in, 2 * numSamples out; `in` and `out` may not overlap. */
    void upsample (const T* in, T* out, int numSamples) noexcept
    {
        const auto two = splat<T> (2.0f);
        const auto denseSlot = centreIsEven ? 1 : 0;
        for (int n = 0; n < numSamples; ++n)
        {
            push (dense, in[n]);
            // Upsampling reads the dense taps one step later when the
            // centre is even.
            out[2 * n + denseSlot] = two * convolve (centreIsEven ? 1 : 0);
            out[2 * n + 1 - denseSlot] = two * centreGain * recent (dense, centreUpDelay());
            advance();
        }
    }

    /** 2 * numSamples in, numSamples out; `out` may be `in`. */
    void downsample (const T* in, T* out, int numSamples) noexcept
    {
        for (int n = 0; n < numSamples; ++n)
        {
            // The dense phase takes the odd input samples when the centre is
            // even, the even ones otherwise.
            const auto even = in[2 * n], odd = in[2 * n + 1];
            push (dense, centreIsEven ? odd : even);
            push (single, centreIsEven ? even : odd);
            out[n] = convolve (0) + centreGain * recent (single, centreDelay);
            advance();
        }
    }

private:
    // Upsampling: the single tap passes x delayed by half the centre, rounded
    // down.
    int centreUpDelay() const noexcept { return centreIsEven ? centreDelay : centreDelay - 1; }

    void push (std::vector<T>& history, T x) noexcept
    {
        history[(size_t) position] = x;
        history[(size_t) (position + length)] = x;
    }

    // The sample `delay` steps before the newest; the newest is at position.
    T recent (const std::vector<T>& history, int delay) const noexcept
    {
        return history[(size_t) (position + length - delay)];
    }

    T convolve (int shift) const noexcept
    {
        // The window from its oldest sample; tap j and tap `windowLength - 1
        // - j` are added before their shared gain multiplies them. Four
        // running sums, so that the additions do not wait on each other.
        const auto* oldest = dense.data() + position + length + shift - newestDelay - (windowLength - 1);
        const auto* newest = oldest + windowLength - 1;
        const auto zero = splat<T> (0.0f);
        T sums[4] = { zero, zero, zero, zero };
        const auto count = pairGains.size();
        size_t j = 0;
        for (; j + 4 <= count; j += 4)
            for (size_t k = 0; k < 4; ++k)
                sums[k] = sums[k] + pairGains[j + k] * (oldest[j + k] + newest[-(std::ptrdiff_t) (j + k)]);
        for (; j < count; ++j)
            sums[0] = sums[0] + pairGains[j] * (oldest[j] + newest[-(std::ptrdiff_t) j]);
        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    void advance() noexcept { position = position + 1 == length ? 0 : position + 1; }

    std::vector<T> pairGains; // from the outermost pair inwards
    std::vector<T> dense, single;
    T centreGain = splat<T> (0.5f);
    int length = 1, position = 0, centreDelay = 0, newestDelay = 0, windowLength = 0;
    bool centreIsEven = true;
};
} // namespace quorvane::dsp
