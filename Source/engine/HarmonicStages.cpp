#include "engine/HarmonicStages.h"

namespace quorvane
{
namespace
{
using Vec = lanes::Vec;

/** The delay of a stage's way up and down, in host samples: the shift of a
    smooth pulse's centre, which is the delay at low frequencies. */
double measureRoundTrip (FrameOversampler& stage, int maxBlockSize)
{
    constexpr int length = 1024, pulseStart = 64, pulseLength = 64;
    std::vector<Vec> pulse (length, lanes::splat (0.0f));
    for (int n = 0; n < pulseLength; ++n)
        pulse[(size_t) (pulseStart + n)] =
            lanes::splat (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) n / pulseLength));

    const auto centreOf = [&pulse]
    {
        double moment = 0.0, sum = 0.0;
        for (int n = 0; n < length; ++n)
        {
            moment += n * (double) lanes::lane (pulse[(size_t) n], 0);
            sum += lanes::lane (pulse[(size_t) n], 0);
        }
        return moment / sum;
    };
    const auto centreIn = centreOf();

    for (int start = 0; start < length; start += maxBlockSize)
    {
        const auto numSamples = juce::jmin (maxBlockSize, length - start);
        stage.upsample (pulse.data() + start, numSamples);
        stage.downsample (pulse.data() + start, numSamples);
    }
    stage.reset();
    return centreOf() - centreIn;
}

/** The input and output stages' soft clip, in float at the higher rate. */
Vec softClip (Vec x, Vec gain) noexcept
{
    const auto one = lanes::splat (1.0f);
    x = lanes::max (lanes::min (x * gain, one), -one);
    const auto y = x * (lanes::splat (1.5f) - lanes::splat (0.5f) * (x * x));
    return lanes::max (lanes::min (y, one), -one);
}

/** NaN becomes silence and anything beyond a million is limited to it, far
    above what the input clip lets through but low enough that no filter's
    memory can overflow: the IIR filters would otherwise keep an infinity or
    NaN for ever. */
float safeForFilters (float x) noexcept
{
    constexpr float limit = 1.0e6f;
    return std::isnan (x) ? 0.0f : juce::jlimit (-limit, limit, x);
}
} // namespace

void HarmonicStages::prepare (int factor, OversamplingMode mode, double hostRate, int blockSize)
{
    // The colours' scratch holds the engine's sub-blocks at the highest factor.
    jassert (blockSize <= HarmonicStages::maxBlockSize);
    const auto blockCapacity = juce::jlimit (1, HarmonicStages::maxBlockSize, blockSize);
    // The clips and the dry signal are stereo; the colours have three chains.
    constexpr auto stereo = FrameOversampler::Signals::two;
    inputStage.prepare (factor, mode, blockCapacity, hostRate, stereo);
    colourStage.prepare (factor, mode, blockCapacity, hostRate);
    outputStage.prepare (factor, mode, blockCapacity, hostRate, stereo);
    dryStage.prepare (factor, mode, blockCapacity, hostRate, stereo);
    frames.assign ((size_t) blockCapacity, lanes::splat (0.0f));

    // Every stage has the same design, so the path's delay is three round
    // trips. The output makes it whole at the higher rate; a fraction of a
    // sample takes at least half a sample more, the allpass's best range.
    const auto pathDelay = 3.0 * measureRoundTrip (colourStage, blockCapacity) * factor; // at the higher rate
    const auto fractional = std::abs (pathDelay - std::round (pathDelay)) > 1.0e-3;
    const auto wholeDelay = (double) factor * std::ceil ((pathDelay + (fractional ? 0.5 : 0.0)) / factor - 1.0e-6);
    latency = juce::roundToInt (wholeDelay / factor);
    latencyDelay.prepare (wholeDelay - pathDelay);
    reset();
}

void HarmonicStages::reset() noexcept
{
    inputStage.reset();
    colourStage.reset();
    outputStage.reset();
    dryStage.reset();
    latencyDelay.reset();
    dryPaused = false;
}

void HarmonicStages::clipInput (float* const* channels, int numChannels, int numSamples, float gain) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < numSamples; ++n)
            channels[ch][n] = safeForFilters (channels[ch][n]);
    clip (inputStage, channels, numChannels, numSamples, gain, false);
}

void HarmonicStages::clipOutput (float* const* channels, int numChannels, int numSamples, float gain) noexcept
{
    clip (outputStage, channels, numChannels, numSamples, gain, true);
}

void HarmonicStages::clip (FrameOversampler& stage, float* const* channels, int numChannels, int numSamples,
                           float gain, bool wholeLatency) noexcept
{
    numChannels = juce::jmin (numChannels, 2);
    toFrames (channels, numChannels, frames.data(), numSamples);
    auto* up = stage.upsample (frames.data(), numSamples);
    const auto upSamples = numSamples * stage.getFactor();
    const auto g = lanes::splat (gain);
    for (int n = 0; n < upSamples; ++n)
        up[n] = softClip (up[n], g);
    if (wholeLatency)
        latencyDelay.process (up, upSamples);
    stage.downsample (frames.data(), numSamples);
    fromFrames (frames.data(), channels, numChannels, numSamples);
}

void HarmonicStages::alignDry (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (dryPaused)
    {
        dryStage.reset();
        dryPaused = false;
    }
    numChannels = juce::jmin (numChannels, 2);
    toFrames (channels, numChannels, frames.data(), numSamples);
    dryStage.upsample (frames.data(), numSamples);
    dryStage.downsample (frames.data(), numSamples);
    fromFrames (frames.data(), channels, numChannels, numSamples);
}

// Four samples of each signal become four frames at a time by a transpose,
// the rest one by one.

void HarmonicStages::toFrames (const float* const* signals, int numSignals, Vec* frames, int numSamples) noexcept
{
    jassert (numSignals <= 3);
    const auto silence = lanes::splat (0.0f);
    int n = 0;
    for (; n + lanes::count <= numSamples; n += lanes::count)
    {
        Vec rows[lanes::count] = { silence, silence, silence, silence };
        for (int s = 0; s < numSignals; ++s)
            rows[s] = lanes::loadUnaligned (signals[s] + n);
        lanes::transpose (rows[0], rows[1], rows[2], rows[3]);
        std::copy (rows, rows + lanes::count, frames + n);
    }
    alignas (16) float frame[lanes::count] {};
    for (; n < numSamples; ++n)
    {
        for (int s = 0; s < numSignals; ++s)
            frame[s] = signals[s][n];
        frames[n] = lanes::load (frame);
    }
}

void HarmonicStages::fromFrames (const Vec* frames, float* const* signals, int numSignals, int numSamples) noexcept
{
    int n = 0;
    for (; n + lanes::count <= numSamples; n += lanes::count)
    {
        Vec rows[lanes::count];
        std::copy (frames + n, frames + n + lanes::count, rows);
        lanes::transpose (rows[0], rows[1], rows[2], rows[3]);
        for (int s = 0; s < numSignals; ++s)
            lanes::storeUnaligned (signals[s] + n, rows[s]);
    }
    alignas (16) float frame[lanes::count];
    for (; n < numSamples; ++n)
    {
        lanes::store (frame, frames[n]);
        for (int s = 0; s < numSignals; ++s)
            signals[s][n] = frame[s];
    }
}
} // namespace quorvane
