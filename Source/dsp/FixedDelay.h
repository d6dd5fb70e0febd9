#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorvane::dsp
{
/** A fixed delay of d + f samples (d whole, 0 <= f < 1) over blocks, linearly
    interpolated as the framework's delay line does: x[n - d] + f (x[n - d - 1]
    - x[n - d]). The history sits in front of each block in one buffer, so a
    block is read without wrapping. */
class FixedDelay
{
public:
    /** Room for blocks of up to maxBlockSize samples. Allocates. */
    void prepare (float delaySamples, int maxBlockSize)
    {
        whole = juce::jmax (0, (int) delaySamples);
        fraction = delaySamples - (float) whole;
        history = whole + 1;
        buffer.assign ((size_t) (history + maxBlockSize), 0.0f);
        capacity = maxBlockSize;
        reset();
    }

    void reset() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    /** Writes the delayed input to `out`; the same length as `in`. */
    void process (const float* in, float* out, int numSamples) noexcept
    {
        jassert (numSamples <= capacity);
        auto* data = buffer.data();
        std::copy (in, in + numSamples, data + history);
        // Sample n sits at data[history + n]: n - d at data[n + 1], n - d - 1 at data[n].
        for (int n = 0; n < numSamples; ++n)
        {
            const auto newer = data[n + 1], older = data[n];
            out[n] = newer + fraction * (older - newer);
        }
        std::copy (data + numSamples, data + numSamples + history, data);
    }

private:
    std::vector<float> buffer;
    int whole = 0, history = 1, capacity = 0;
    float fraction = 0.0f;
};
} // namespace quorvane::dsp
