#pragma once

#include "dsp/LaneChains.h"
#include "dsp/ThiranDelay.h"
#include "engine/FrameOversampler.h"

#include <vector>

namespace quorvane
{
/** The stages that make harmonics, run at a higher rate so that what they make
    above the host's band is filtered out instead of folding back: the input
    clip, the three chains' colours and the output clip, each between its own
    upsampler and downsampler. Everything else stays at the host's rate; the
    dry signal is delayed as the colours delay the chains, and the output is
    delayed to a whole number of samples, the latency the host is told.
    For one factor and mode; memory is allocated in prepare() only. */
class HarmonicStages
{
public:
    using Vec = lanes::Vec;

    void prepare (int factor, OversamplingMode mode, double hostRate, int blockSize);
    void reset() noexcept;

    int getFactor() const noexcept { return colourStage.getFactor(); }
    OversamplingMode getMode() const noexcept { return colourStage.getMode(); }

    /** The delay of the whole path, dry and wet alike, in host samples. */
    int getLatency() const noexcept { return latency; }

    /** The input stage: gain and soft clip at the higher rate, on one or two
        channels in place. NaN becomes silence and huge or infinite samples a
        large finite value first, so they never reach a filter's memory. */
    void clipInput (float* const* channels, int numChannels, int numSamples, float gain) noexcept;

    /** The output stage, likewise, followed by the delay that makes the
        path's latency whole. */
    void clipOutput (float* const* channels, int numChannels, int numSamples, float gain) noexcept;

    /** The colours of the Mid, Left and Right chains, in place:
        `colourChain (chain, samples, numSamples)` colours one chain's samples
        at the higher rate (at most maxBlockSize times the factor, a whole
        number of the widest vectors, 64-byte aligned). */
    template <typename ColourChain>
    void colour (const std::array<float*, 3>& chains, int numSamples, ColourChain&& colourChain) noexcept
    {
        toFrames (chains.data(), 3, frames.data(), numSamples);
        auto* up = colourStage.upsample (frames.data(), numSamples);
        const auto upSamples = numSamples * colourStage.getFactor();
        const std::array<float*, 3> highRate { highRateChains[0].data(), highRateChains[1].data(), highRateChains[2].data() };
        fromFrames (up, highRate.data(), 3, upSamples);
        for (int c = 0; c < 3; ++c)
            colourChain (c, highRate[(size_t) c], upSamples);
        toFrames (highRate.data(), 3, up, upSamples);
        colourStage.downsample (frames.data(), numSamples);
        fromFrames (frames.data(), chains.data(), 3, numSamples);
    }

    static constexpr int maxBlockSize = dsp::LaneChains::maxBlockSize; // the engine's sub-blocks

    /** Delays the dry signal by what colour() adds to the chains' path. */
    void alignDry (float* const* channels, int numChannels, int numSamples) noexcept;

    /** Saves alignDry()'s work while the mix is all wet; the next alignDry()
        starts from silence, as the dry signal fades in from nothing. */
    void skipDry() noexcept { dryPaused = true; }

private:
    void clip (FrameOversampler& stage, float* const* channels, int numChannels, int numSamples, float gain,
               bool wholeLatency) noexcept;
    // Up to three signals become frames (one signal per lane, the other lanes
    // silent), and back.
    static void toFrames (const float* const* signals, int numSignals, Vec* frames, int numSamples) noexcept;
    static void fromFrames (const Vec* frames, float* const* signals, int numSignals, int numSamples) noexcept;

    FrameOversampler inputStage, colourStage, outputStage, dryStage;
    std::vector<Vec> frames;
    // The three chains at the higher rate, one after the other, for the
    // colours' widest vectors.
    alignas (64) std::array<std::array<float, maxBlockSize * dsp::IirOversampler<Vec>::maxFactor>, 3> highRateChains {};

    // The output's extra delay at the higher rate, which makes the latency whole.
    dsp::ThiranDelay<Vec> latencyDelay;
    bool dryPaused = false;

    int latency = 0;
};
} // namespace quorvane
