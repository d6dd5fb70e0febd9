#pragma once

#include <atomic>

namespace quorvane
{
/** What the plug-in sends out: its stereo output, or only the mid or the side
    of it on both channels, for hearing one of them alone. Not a host parameter
    and not saved: a project never reopens soloed. */
enum class ListenMode
{
    stereo,
    mid,
    side
};

namespace dsp
{
/** The last stage of the output: mid = (L + R) / 2 or side = (L - R) / 2 on
    both channels. Stereo leaves the block untouched. A mono output is its own
    mid and has no side. The mode may be set from any thread; the audio thread
    reads it once per block. */
class ListenMatrix
{
public:
    void setMode (ListenMode newMode) noexcept { mode.store (newMode, std::memory_order_relaxed); }
    ListenMode getMode() const noexcept { return mode.load (std::memory_order_relaxed); }

    void process (float* const* channels, int numChannels, int numSamples) const noexcept
    {
        const auto current = getMode();

        if (current == ListenMode::stereo || numChannels < 1)
            return;

        if (numChannels == 1)
        {
            if (current == ListenMode::side)
                for (int n = 0; n < numSamples; ++n)
                    channels[0][n] = 0.0f;
            return;
        }

        auto* left = channels[0];
        auto* right = channels[1];

        for (int n = 0; n < numSamples; ++n)
        {
            const auto l = left[n], r = right[n];
            const auto value = current == ListenMode::mid ? (l + r) * 0.5f : (l - r) * 0.5f;
            left[n] = value;
            right[n] = value;
        }
    }

private:
    std::atomic<ListenMode> mode { ListenMode::stereo };
};
} // namespace dsp
} // namespace quorvane
