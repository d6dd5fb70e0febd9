#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorvane::dsp
{
/** A fixed delay of d + f samples (d whole, 0 <= f < 1) over blocks, linearly
    interpolated as the framework's delay line does: x[n - d] + f (x[n - d - 1]
    - x[n - d]). The history sits in front of each block in one long buffer,
    so a block is read without wrapping; the history moves back to the front
    only when the buffer is full. */
class FixedDelay
{
public:
    /** Room for blocks of up to maxBlockSize samples. Allocates. */
    void prepare (float delaySamples, int maxBlockSize)
    {
        whole = juce::jmax (0, (int) delaySamples);
        fraction = delaySamples - (float) whole;
        history = whole + 1;
        capacity = maxBlockSize;
        buffer.assign ((size_t) (history + juce::jmax (maxBlockSize, roomForBlocks)), 0.0f);
        reset();
    }

    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        writePosition = history;
    }

    /** Writes the delayed input to `out`; the same length as `in`. */
    void process (const float* in, float* out, int numSamples) noexcept
    {
        jassert (numSamples <= capacity);
        if (writePosition + numSamples > (int) buffer.size())
        {
            std::copy (buffer.begin() + (writePosition - history), buffer.begin() + writePosition, buffer.begin());
            writePosition = history;
        }

        // Sample n sits at data[history + n]: n - d at data[n + 1], n - d - 1 at data[n].
        auto* data = buffer.data() + (writePosition - history);
        std::copy (in, in + numSamples, data + history);
        for (int n = 0; n < numSamples; ++n)
        {
            const auto newer = data[n + 1], older = data[n];
            out[n] = newer + fraction * (older - newer);
        }
        writePosition += numSamples;
    }

private:
    static constexpr int roomForBlocks = 4096;

    std::vector<float> buffer;
    int whole = 0, history = 1, capacity = 0, writePosition = 1;
    float fraction = 0.0f;
};
} // namespace quorvane::dsp
