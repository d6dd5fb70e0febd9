#pragma once

#include "dsp/HalfBandFir.h"
#include "dsp/IirOversampler.h"
#include "engine/Oversampling.h"

#include <juce_dsp/juce_dsp.h>

namespace quorvane
{
/** Raises the rate of up to four signals carried side by side in the lanes of
    a vector (one frame per sample) by 2, 4 or 8 and brings it back, in either
    mode: IIR half-bands, or linear-phase FIR half-bands with the framework's
    equiripple designs at its maximum quality (the filters of its
    juce::dsp::Oversampling), run in polyphase form on the frames. Memory is
    allocated in prepare() only. */
class FrameOversampler
{
public:
    using Vec = lanes::Vec;

    /** How many signals the frames carry: with two (in lanes 0 and 1), the
        IIR half-bands run both paths of each in the four lanes at once. */
    enum class Signals
    {
        upToFour,
        two
    };

    void prepare (int factor, OversamplingMode newMode, int maxBlockSize, double hostRate,
                  Signals signals = Signals::upToFour)
    {
        mode = newMode;
        const auto linear = mode == OversamplingMode::linearPhase;
        paired = signals == Signals::two;
        iir.prepare (linear || paired ? 1 : factor, maxBlockSize, hostRate);
        pairedIir.prepare (linear || ! paired ? 1 : factor, maxBlockSize, hostRate);
        fir.prepare (linear ? factor : 1, maxBlockSize,
                     [] (dsp::HalfBandFir<Vec>& up, dsp::HalfBandFir<Vec>& down, int stage)
                     {
                         // The framework's maximum-quality choice for each stage.
                         const auto first = stage == 0 ? 0.5f : 1.0f;
                         setDesign (up, 0.10f * first, -90.0f + 10.0f * (float) stage);
                         setDesign (down, 0.12f * first, -75.0f + 10.0f * (float) stage);
                     });
    }

    void reset() noexcept
    {
        iir.reset();
        pairedIir.reset();
        fir.reset();
    }

    int getFactor() const noexcept { return std::max ({ iir.getFactor(), pairedIir.getFactor(), fir.getFactor() }); }
    OversamplingMode getMode() const noexcept { return mode; }

    /** numSamples frames (at most the prepared block size) in; the factor
        times as many out, in storage owned here until the next call. */
    Vec* upsample (const Vec* in, int numSamples) noexcept
    {
        if (mode == OversamplingMode::linearPhase)
            return fir.upsample (in, numSamples);
        return paired ? pairedIir.upsample (in, numSamples) : iir.upsample (in, numSamples);
    }

    /** Brings the frames upsample() returned, processed in place, back to
        numSamples frames at the host's rate. */
    void downsample (Vec* out, int numSamples) noexcept
    {
        if (mode == OversamplingMode::linearPhase)
            fir.downsample (out, numSamples);
        else if (paired)
            pairedIir.downsample (out, numSamples);
        else
            iir.downsample (out, numSamples);
    }

private:
    static void setDesign (dsp::HalfBandFir<Vec>& stage, float transitionWidth, float stopBandDb)
    {
        const auto design =
            juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopBandDb);
        stage.setCoefficients (design->getRawCoefficients(), (int) design->getFilterOrder() + 1);
    }

    OversamplingMode mode = OversamplingMode::minimumPhase;
    bool paired = false;
    dsp::IirOversampler<Vec> iir;
    dsp::IirOversampler<Vec, dsp::PairedHalfBand> pairedIir;
    dsp::HalfBandCascade<Vec, dsp::HalfBandFir<Vec>> fir;
};
} // namespace quorvane
