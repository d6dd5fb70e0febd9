#pragma once

#include "engine/EngineSettings.h"
#include "engine/Metering.h"
#include "engine/HarmonicStages.h"
#include "engine/ParameterInbox.h"
#include "engine/StageMap.h"
#include "dsp/ChannelStrip.h"
#include "dsp/FixedDelay.h"
#include "dsp/LaneChains.h"
#include "dsp/SoftClip.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace quorvane
{
constexpr float outputMatrixGain = 1.99526231496888f; // 10^0.3, +6 dB
} // namespace quorvane

//==============================================================================
/** The mid/side engine, the whole signal path from the input stage to the
    output stage: input level and soft clip, the split into mid and side, the
    column strips, the three chains (equaliser bank, colours, compressors), the
    width term and output matrix, the dry/wet mix, output level and soft clip.

    It works in sub-blocks of 64 samples. Before each, it takes the parameters
    that moved from its inbox, reads only their values and updates only the
    stages they feed; an engine that takes over is refreshed whole. Nothing
    allocates, locks or waits while processing. */
template <typename SampleType>
class QuorvaneMidSideProcessor
{
public:
    QuorvaneMidSideProcessor();

    /** Allocates the width delay for the rate; starts from silence. */
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** Processes the block in place. Does nothing before prepare(). */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    //==============================================================================
    /** The inbox this engine takes moved parameter values from (not while processing). */
    void listenTo (quorvane::ParameterInbox& source) noexcept;

    /** Reads every value at the next sub-block: for an engine taking over. */
    void refreshWhole() noexcept { wholeRefreshPending = true; }

    /** The audio thread's step before each sub-block, also for callers that
        want the values applied now (not while processing). */
    void applyMovedValues() noexcept;

    /** Replaces every value at once, for use without an inbox (not while processing). */
    void setSettings (const EngineSettings& newSettings) noexcept;

    /** The values the stages were last set from. */
    const EngineSettings& getSettings() const noexcept { return settings; }

    /** Where the next process() calls publish each column's level after its
        chain and its compressor's gain reduction; nullptr: nowhere. Set by
        the audio thread before process(). */
    void setMetering (quorvane::Metering* newMetering) noexcept { metering = newMetering; }

    /** Exact math evaluates each lane with the C library (bit-identical to the
        plain per-sample computation); fast math uses the lanes' own functions. */
    void setMathMode (quorvane::lanes::MathMode mode) noexcept { chains.setMath ({ mode }); }

    /** Runs the stages that make harmonics (input clip, colours, output clip)
        through `stages` at their higher rate, or at the engine's own rate for
        nullptr; the rest stays at the engine's rate. Audio thread only; the
        stages must outlive their use here. */
    void setHarmonicStages (quorvane::HarmonicStages* stages) noexcept { harmonicStages = stages; }

    /** The vector width of the colours and the gain law (4, 8 or 16 floats;
        the widest the processor offers unless set). Returns false, changing
        nothing, if the processor lacks it. Not while processing. */
    bool setVectorWidth (int width) noexcept { return chains.setVectorWidth (width); }
    const char* getInstructionSet() const noexcept { return chains.getKernels().name; }

private:
    static constexpr int subBlockSize = quorvane::dsp::LaneChains::maxBlockSize;
    static_assert (subBlockSize <= quorvane::HarmonicStages::maxBlockSize);
    using Block = juce::dsp::AudioBlock<SampleType>;

    void _applyStages (quorvane::StageSet stages) noexcept;
    void _applyColumn (quorvane::Column column, quorvane::StageSet stages) noexcept;

    // The steps of a sub-block, in signal order.
    void _processSubBlock (Block& block, int start, int numSamples) noexcept;
    void _inputStage (Block& block, int start, int numSamples) noexcept;
    void _splitAndStrip (const Block& block, int start, int numSamples) noexcept;
    void _runChains (int numSamples) noexcept;
    void _recombine (int numSamples) noexcept;
    void _meterColumns (int numSamples) noexcept;
    void _publishColumns() noexcept;
    void _mixAndOutputStage (Block& block, int start, int numSamples) noexcept;
    void _mixAndOutputStageAtHigherRate (Block& block, int start, int numSamples) noexcept;
    void _mixWet (SampleType* x, const SampleType* wet, int numSamples) const noexcept;

    EngineSettings settings;
    const std::array<RelaxedFloat*, quorvane::numParameters> fields; // of settings, in parameter order
    quorvane::ParameterInbox* inbox = nullptr;
    bool wholeRefreshPending = true;

    quorvane::dsp::SoftClip inputStage, outputStage;
    quorvane::HarmonicStages* harmonicStages = nullptr; // or the stages at the engine's rate
    using Strip = quorvane::dsp::ChannelStrip<quorvane::lanes::Vec>;
    Strip strip;
    quorvane::dsp::LaneChains chains; // mid, left, right
    quorvane::dsp::FixedDelay widthDelay;
    static constexpr float widthDelaySeconds = 0.008f;
    float widthFactor = 0.0f, wetShare = 1.0f;
    bool prepared = false;
    double rate = 44100.0; // for the meters
    quorvane::Metering* metering = nullptr;

    // The chain buffers of a sub-block, processed in place; then the wet
    // signal of the even and the odd channels.
    alignas (64) std::array<std::array<SampleType, subBlockSize>, 3> chainBuffers {};
    alignas (64) std::array<SampleType, subBlockSize> delayedMid {}, wetEven {}, wetOdd {};
    // The left and right input of a sub-block, zero past its end up to a whole vector.
    alignas (64) std::array<SampleType, subBlockSize> leftInput {}, rightInput {};

    JUCE_DECLARE_NON_COPYABLE (QuorvaneMidSideProcessor)
};
