#pragma once

#include "Parameters.h"
#include "dsp/Chain.h"
#include "dsp/LaneChains.h"
#include "dsp/ChannelStrip.h"
#include "dsp/SoftClip.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>

//==============================================================================
/** A float that one thread writes and another reads without a lock: every load
    and store is a relaxed atomic, so each value is always read whole. */
class RelaxedFloat
{
public:
    RelaxedFloat (float initial = 0.0f) noexcept : value (initial) {}
    RelaxedFloat (const RelaxedFloat& other) noexcept : value (other.load()) {}

    RelaxedFloat& operator= (const RelaxedFloat& other) noexcept
    {
        store (other.load());
        return *this;
    }

    RelaxedFloat& operator= (float newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator float() const noexcept { return load(); }

    float load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (float newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};

static_assert (sizeof (RelaxedFloat) == sizeof (float));
static_assert (std::atomic<float>::is_always_lock_free);

namespace quorvane
{
enum class Column
{
    mid,
    left,
    right
};

/** One equaliser band's values. */
struct BandSettings
{
    RelaxedFloat frequency, q, gainDb;
};

/** One column's values as the parameters hold them, in their own units. */
struct ColumnSettings
{
    RelaxedFloat flip, phase, mute, volumeDb, pan, bandSelector;
    std::array<BandSettings, 4> bands;
    RelaxedFloat lowShelf, highShelf;
    RelaxedFloat colour, driveDb, character, compressorGainDb;

    /** The field a word of the column template names. */
    RelaxedFloat& field (ColumnWord word) noexcept
    {
        switch (word)
        {
            case ColumnWord::Flip:         return flip;
            case ColumnWord::Phase:        return phase;
            case ColumnWord::Mute:         return mute;
            case ColumnWord::Vol:          return volumeDb;
            case ColumnWord::Pan:          return pan;
            case ColumnWord::Filter:       return bandSelector;
            case ColumnWord::FilterFreq1:  return bands[0].frequency;
            case ColumnWord::FilterQ1:     return bands[0].q;
            case ColumnWord::FilterGain1:  return bands[0].gainDb;
            case ColumnWord::FilterShelf1: return lowShelf;
            case ColumnWord::FilterFreq2:  return bands[1].frequency;
            case ColumnWord::FilterQ2:     return bands[1].q;
            case ColumnWord::FilterGain2:  return bands[1].gainDb;
            case ColumnWord::FilterFreq3:  return bands[2].frequency;
            case ColumnWord::FilterQ3:     return bands[2].q;
            case ColumnWord::FilterGain3:  return bands[2].gainDb;
            case ColumnWord::FilterFreq4:  return bands[3].frequency;
            case ColumnWord::FilterQ4:     return bands[3].q;
            case ColumnWord::FilterGain4:  return bands[3].gainDb;
            case ColumnWord::FilterShelf4: return highShelf;
            case ColumnWord::DistColor:    return colour;
            case ColumnWord::DistGain:     return driveDb;
            case ColumnWord::CompressType: return character;
            case ColumnWord::CompressGain: return compressorGainDb;
        }
        return flip;
    }

    const RelaxedFloat& field (ColumnWord word) const noexcept { return const_cast<ColumnSettings&> (*this).field (word); }
};
} // namespace quorvane

//==============================================================================
/** The engine's copy of the 76 parameter values. Written from any thread by the
    processor, read by the audio thread. */
struct EngineSettings
{
    RelaxedFloat width;
    quorvane::ColumnSettings mid, left, right;
    RelaxedFloat sync, input, mix, output;

    EngineSettings() noexcept { resetToInitialValues(); }

    /** The engine's own starting point: bands spread over the spectrum and the
        usual pans. Replaced by the parameter values before any audio. */
    void resetToInitialValues() noexcept;

    quorvane::ColumnSettings& column (quorvane::Column c) noexcept;
    const quorvane::ColumnSettings& column (quorvane::Column c) const noexcept;

    /** Visits the 76 values in parameter order. */
    template <typename Visit>
    void forEachInParameterOrder (Visit&& visit)
    {
        using quorvane::ColumnWord;
#define QUORVANE_VISIT_COLUMN_FIELD(col, Col, Word, name, kind, def) visit (col.field (ColumnWord::Word));
#define QUORVANE_VISIT_GLOBAL_FIELD(id, name, kind, def) visit (id);
        QUORVANE_ALL_PARAMETERS (QUORVANE_VISIT_COLUMN_FIELD, QUORVANE_VISIT_GLOBAL_FIELD)
#undef QUORVANE_VISIT_COLUMN_FIELD
#undef QUORVANE_VISIT_GLOBAL_FIELD
    }

    template <typename Visit>
    void forEachInParameterOrder (Visit&& visit) const
    {
        const_cast<EngineSettings&> (*this).forEachInParameterOrder (
            [&visit] (const RelaxedFloat& value) { visit (value); });
    }
};

namespace quorvane
{
/** One column's values as plain floats, named by the words of the column
    template. */
struct ColumnValues
{
#define QUORVANE_COLUMN_VALUE_FIELD(col, Col, Word, name, kind, def) float Word = 0.0f;
    QUORVANE_SIDE_COLUMN_PREFIX (QUORVANE_COLUMN_VALUE_FIELD, none, None)
    QUORVANE_COLUMN_TEMPLATE (QUORVANE_COLUMN_VALUE_FIELD, none, None)
#undef QUORVANE_COLUMN_VALUE_FIELD
};

ColumnValues readColumn (const EngineSettings& settings, Column column) noexcept;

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

    Path path = Path::lanes;
    quorvane::lanes::MathMode mathMode = quorvane::lanes::hasFastMath() ? quorvane::lanes::MathMode::fast
                                                                        : quorvane::lanes::MathMode::exact;

    JUCE_DECLARE_NON_COPYABLE (QuorvaneMidSideProcessor)
};
