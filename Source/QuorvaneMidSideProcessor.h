#pragma once

#include "engine/EngineSettings.h"
#include "engine/HarmonicStages.h"
#include "dsp/Chain.h"
#include "dsp/LaneChains.h"
#include "dsp/ChannelStrip.h"
#include "dsp/SoftClip.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

namespace quorvane
{
constexpr float outputMatrixGain = 1.99526231496888f; // 10^0.3, +6 dB
} // namespace quorvane

//==============================================================================
/** The mid/side engine: splits the wet signal into mid and side, runs the three
    column strips and chains (equaliser, distortion, compressor) sample by
    sample and recombines them with the width term.

    The chains run side by side in the lanes of one vector (the default), or one
    after the other as three float chains: the same stage code either way.
    Parameter-derived values are recomputed only when their inputs change, and
    nothing allocates or locks while processing. */
template <typename SampleType>
class QuorvaneMidSideProcessor
{
public:
    QuorvaneMidSideProcessor();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    /** Processes the wet signal in place, picking up new settings every 64
        samples. Does nothing before prepare(). */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept;

    /** Hands the engine new parameter values. Safe from any thread; the
        engine picks them up at its next sample. */
    void setSettings (const EngineSettings& newSettings) noexcept
    {
        changeSettings ([&newSettings] (EngineSettings& s) { s = newSettings; });
    }

    /** Lets `write` change the values in place, then tells the audio thread.
        Safe from any thread. */
    template <typename Write>
    void changeSettings (Write&& write) noexcept
    {
        write (settings);
        settingsGeneration.fetch_add (1, std::memory_order_release);
    }

    /** The values the engine is working from. */
    const EngineSettings& getSettings() const noexcept { return settings; }

    /** How the three chains are computed. Both give the same result with exact
        math; fast math uses vector versions of tanh, exp, sin and pow. Change
        only while not processing. */
    enum class Path
    {
        scalar,
        lanes
    };

    void setProcessingPath (Path newPath, quorvane::lanes::MathMode newMode) noexcept;

    /** Runs the colours through `stages` at their higher rate (in the lanes,
        whichever path is set), or at the engine's own rate for nullptr.
        Audio thread only; the stages must outlive their use here. */
    void setHarmonicStages (quorvane::HarmonicStages* stages) noexcept;
    quorvane::HarmonicStages* getHarmonicStages() const noexcept { return harmonicStages; }

    /** The colours as the lanes run them at a higher rate: the Mid, Left and
        Right chains in lanes 0, 1 and 2. */
    const quorvane::dsp::Distortion<quorvane::lanes::Vec>& getLaneColours() const noexcept { return laneColours; }
    Path getProcessingPath() const noexcept { return path; }
    quorvane::lanes::MathMode getMathMode() const noexcept { return mathMode; }

private:
    // Settings are picked up between sub-blocks of this many samples.
    static constexpr int subBlockSize = quorvane::dsp::LaneChains::maxBlockSize;

    void refreshIfSettingsChanged() noexcept;
    void refreshColumns() noexcept;
    void forceRefresh() noexcept;
    void processSubBlock (juce::dsp::AudioBlock<SampleType>& block, int start, int numSamples) noexcept;
    void splitAndRoute (const juce::dsp::AudioBlock<SampleType>& block, int start, int numSamples) noexcept;
    void runChains (int numSamples) noexcept;
    void recombine (juce::dsp::AudioBlock<SampleType>& block, int start, int numSamples) noexcept;

    EngineSettings settings;
    std::atomic<juce::uint32> settingsGeneration { 0 };
    juce::uint32 seenGeneration = 0;

    quorvane::dsp::ChannelStrip<SampleType> strip;
    std::array<quorvane::dsp::Chain<SampleType>, 3> chains; // mid, left, right
    quorvane::dsp::LaneChains laneChains;                     // the same three, side by side

    // The chain inputs of a sub-block, processed in place into the chain outputs.
    alignas (16) std::array<std::array<SampleType, subBlockSize>, 3> chainBuffers {};

    juce::dsp::DelayLine<SampleType, juce::dsp::DelayLineInterpolationTypes::Linear> widthDelay;
    static constexpr float widthDelaySeconds = 0.008f;
    float widthFactor = 0.0f;
    bool prepared = false;

    quorvane::HarmonicStages* harmonicStages = nullptr;
    quorvane::dsp::Distortion<quorvane::lanes::Vec> laneColours;
    bool usesLanes() const noexcept { return path == Path::lanes || harmonicStages != nullptr; }

    Path path = Path::lanes;
    quorvane::lanes::MathMode mathMode = quorvane::lanes::hasFastMath() ? quorvane::lanes::MathMode::fast
                                                                        : quorvane::lanes::MathMode::exact;

    JUCE_DECLARE_NON_COPYABLE (QuorvaneMidSideProcessor)
};
