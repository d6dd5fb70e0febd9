#pragma once

#include "dsp/IirOversampler.h"
#include "engine/Oversampling.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace quorvane
{
/** Raises the rate of up to four signals carried side by side in the lanes of
    a vector (one frame per sample) by 2, 4 or 8 and brings it back, in either
    mode: IIR half-bands working on the frames directly, or the framework's
    linear-phase FIR half-bands on each signal, the frames taken apart and put
    together around them. Memory is allocated in prepare() only. */
class FrameOversampler
{
public:
    using Vec = lanes::Vec;

    void prepare (int factor, OversamplingMode newMode, int signals, int maxBlockSize, double hostRate)
    {
        mode = newMode;
        numSignals = juce::jlimit (1, lanes::count, signals);
        capacity = juce::jmax (1, maxBlockSize);
        iir.prepare (mode == OversamplingMode::minimumPhase ? factor : 1, capacity, hostRate);
        fir.reset();
        if (mode == OversamplingMode::linearPhase)
        {
            // Whole-sample latency, so that a host can compensate it exactly.
            fir = std::make_unique<juce::dsp::Oversampling<float>> (
                (size_t) numSignals, (size_t) oversamplingStages (factor),
                juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
            fir->initProcessing ((size_t) capacity);
            planar.setSize (numSignals, capacity);
            highRate.assign ((size_t) (capacity * factor), lanes::splat (0.0f));
        }
        reset();
    }

    void reset() noexcept
    {
        iir.reset();
        if (fir != nullptr)
            fir->reset();
    }

    int getFactor() const noexcept { return fir != nullptr ? (int) fir->getOversamplingFactor() : iir.getFactor(); }
    OversamplingMode getMode() const noexcept { return mode; }

    /** numSamples frames (at most the prepared block size) in; the factor
        times as many out, in storage owned here until the next call. */
    Vec* upsample (const Vec* in, int numSamples) noexcept
    {
        if (fir == nullptr)
            return iir.upsample (in, numSamples);

        takeApart (in, planar.getArrayOfWritePointers(), numSamples);
        upBlock = fir->processSamplesUp (juce::dsp::AudioBlock<const float> (planar).getSubBlock (0, (size_t) numSamples));
        putTogether (upBlock, highRate.data());
        return highRate.data();
    }

    /** Brings the frames upsample() returned, processed in place, back to
        numSamples frames at the host's rate. */
    void downsample (Vec* out, int numSamples) noexcept
    {
        if (fir == nullptr)
        {
            iir.downsample (out, numSamples);
            return;
        }

        takeApart (highRate.data(), upBlock);
        juce::dsp::AudioBlock<float> block (planar);
        auto target = block.getSubBlock (0, (size_t) numSamples);
        fir->processSamplesDown (target);
        alignas (16) float frame[lanes::count] {};
        for (int n = 0; n < numSamples; ++n)
        {
            for (int s = 0; s < numSignals; ++s)
                frame[s] = planar.getSample (s, n);
            out[n] = lanes::load (frame);
        }
    }

private:
    void takeApart (const Vec* frames, float* const* channels, int numSamples) const noexcept
    {
        alignas (16) float frame[lanes::count];
        for (int n = 0; n < numSamples; ++n)
        {
            lanes::store (frame, frames[n]);
            for (int s = 0; s < numSignals; ++s)
                channels[s][n] = frame[s];
        }
    }

    void takeApart (const Vec* frames, juce::dsp::AudioBlock<float>& block) const noexcept
    {
        std::array<float*, lanes::count> channels {};
        for (int s = 0; s < numSignals; ++s)
            channels[(size_t) s] = block.getChannelPointer ((size_t) s);
        takeApart (frames, channels.data(), (int) block.getNumSamples());
    }

    void putTogether (const juce::dsp::AudioBlock<float>& block, Vec* frames) const noexcept
    {
        alignas (16) float frame[lanes::count] {};
        for (size_t n = 0; n < block.getNumSamples(); ++n)
        {
            for (int s = 0; s < numSignals; ++s)
                frame[s] = block.getSample (s, (int) n);
            frames[n] = lanes::load (frame);
        }
    }

    OversamplingMode mode = OversamplingMode::minimumPhase;
    int numSignals = 1, capacity = 1;
    dsp::IirOversampler<Vec> iir;
    std::unique_ptr<juce::dsp::Oversampling<float>> fir;
    juce::AudioBuffer<float> planar;
    std::vector<Vec> highRate;
    juce::dsp::AudioBlock<float> upBlock;
};
} // namespace quorvane
