#pragma once

#include "dsp/Compressor.h"
#include "dsp/Distortion.h"
#include "dsp/Equaliser.h"
#include "dsp/LaneMath.h"
#include "Parameters.h"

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

//==============================================================================
/** The engine's copy of the 76 parameter values, in their own units and in
    parameter order. Written from any thread by the processor, read by the
    audio thread. */
struct EngineSettings
{
#define QUORVANE_SETTINGS_COLUMN_FIELD(col, Col, Word, name, kind, def) RelaxedFloat col##Word;
#define QUORVANE_SETTINGS_GLOBAL_FIELD(id, name, kind, def) RelaxedFloat id;
    QUORVANE_ALL_PARAMETERS (QUORVANE_SETTINGS_COLUMN_FIELD, QUORVANE_SETTINGS_GLOBAL_FIELD)
#undef QUORVANE_SETTINGS_COLUMN_FIELD
#undef QUORVANE_SETTINGS_GLOBAL_FIELD

    EngineSettings() noexcept { resetToInitialValues(); }

    /** The engine's own starting point: bands spread over the spectrum and
        the usual pans. Replaced by the parameter values before any audio. */
    void resetToInitialValues() noexcept;
};

static_assert (sizeof (EngineSettings) == quorvane::numParameters * sizeof (float));

namespace quorvane
{
/** One column's settings as plain floats, read once per sample. The field
    names are the column template's words (Flip only matters for the side
    columns). */
struct ColumnValues
{
#define QUORVANE_COLUMN_VALUE_FIELD(col, Col, Word, name, kind, def) float Word = 0.0f;
    QUORVANE_SIDE_COLUMN_PREFIX (QUORVANE_COLUMN_VALUE_FIELD, none, None)
    QUORVANE_COLUMN_TEMPLATE (QUORVANE_COLUMN_VALUE_FIELD, none, None)
#undef QUORVANE_COLUMN_VALUE_FIELD

    bool operator== (const ColumnValues& other) const noexcept;
    bool operator!= (const ColumnValues& other) const noexcept { return ! operator== (other); }
};

enum class Column
{
    mid,
    left,
    right
};

ColumnValues readColumn (const EngineSettings& settings, Column column) noexcept;

//==============================================================================
// Stateless pieces of the signal path, shared by the engine, the processor and
// the tests.

/** True when a switch value counts as on. */
inline bool isOn (float switchValue) noexcept { return switchValue > 0.5f; }

/** Decibels to gain with the framework's -100 dB floor. */
inline float gainFromDecibels (float decibels) noexcept
{
    return juce::Decibels::decibelsToGain (decibels);
}

/** The cubic soft clip of the input and output stages: clamp, 1.5x - 0.5x^3 in
    double precision, clamp again. A NaN sample is treated as silence so that it
    can never reach the filter or compressor states. */
float softClipStage (float sample, float gain) noexcept;

/** softClipStage on two samples at once (the two channels of a frame). */
void softClipPair (float& first, float& second, float gain) noexcept;

/** The colour's waveshaper applied to an already driven sample. */
float applyDistortion (DistortionColour colour, float x) noexcept;

/** The three chain inputs after pan routing and flip. */
struct RoutedInputs
{
    float midBus, leftChainInput, rightChainInput;
};

/** Phase, mute and volume of one column. */
float stripColumn (float x, const ColumnValues& column, float volumeGain) noexcept;

/** Routes the three column signals into the mid, left and right buses by their
    pans, then lets the flips choose the side chains' inputs. */
RoutedInputs routeColumns (float left, float mid, float right,
                           const ColumnValues& leftColumn, const ColumnValues& midColumn,
                           const ColumnValues& rightColumn) noexcept;

constexpr float outputMatrixGain = 1.99526231496888f; // 10^0.3, +6 dB
} // namespace quorvane

//==============================================================================
/** The mid/side engine: splits a block into mid and side, runs the three column
    chains (channel strip, four-band EQ, distortion, compressor) sample by
    sample and recombines them with the width term.

    Parameter-derived values (filter designs, compressor settings, decibel
    conversions) are recomputed only when their inputs change; the result is
    the same as recomputing them for every sample, without any allocation on
    the audio thread. */
template <typename SampleType>
class QuorvaneMidSideProcessor
{
public:
    QuorvaneMidSideProcessor();

    void prepare (double newSampleRate, int samplesPerBlock, int numChannels);

    /** Processes the wet copy in place. The buffer must not hold more samples
        than the block size given to prepare(). */
    void process (juce::AudioBuffer<SampleType>& buffer);

    /** Number of samples the work buffers hold; larger blocks must be split. */
    int getBlockCapacity() const noexcept { return leftBuffer.getNumSamples(); }

    float sampleRate = 44100.0f;
    juce::uint32 maximumBlockSize = 0;
    juce::uint32 numChannels = 0;

    juce::AudioBuffer<SampleType> leftBuffer, rightBuffer, midBuffer, sideBuffer, leftSideBuffer,
        rightSideBuffer;

    using Filter = juce::dsp::IIR::Filter<SampleType>;
    using FilterSlots = std::array<Filter, 6>;

    FilterSlots midFilters, leftFilters, rightFilters;

    float minFrequency = quorvane::minBandFrequency;
    float maxFrequency = quorvane::maxBandFrequency;

    juce::dsp::DelayLine<SampleType, juce::dsp::DelayLineInterpolationTypes::Linear> widthDelay;
    float widthDelaySeconds = 0.008f;

    juce::dsp::Compressor<SampleType> leftCompressor, midCompressor, rightCompressor;

    /** The parameter values the engine reads. Whoever writes them calls
        settingsChanged() afterwards; the engine picks the new values up at
        its next sample. */
    EngineSettings settings;

    /** Tells the engine that settings were written. Safe from any thread. */
    void settingsChanged() noexcept { settingsGeneration.fetch_add (1, std::memory_order_release); }

    /** How the three chains are computed: one chain after the other, or side
        by side in the lanes of one vector (the default). Both give the same
        result with exact math; fast math uses the vector math library for
        tanh, exp, sin and pow. Change only while not processing. */
    enum class Path
    {
        scalar,
        lanes
    };

    void setProcessingPath (Path newPath, quorvane::lanes::MathMode newMode) noexcept;
    Path getProcessingPath() const noexcept { return path; }
    quorvane::lanes::MathMode getMathMode() const noexcept { return mathMode; }

private:
    /** Everything one column chain derives from its settings, refreshed only
        when the settings it depends on change. */
    struct ChainCache
    {
        quorvane::ColumnValues values;
        bool valid = false;

        float volumeGain = 1.0f, driveGain = 1.0f, compressorGain = 1.0f;
        quorvane::DistortionColour colour = quorvane::DistortionColour::warm;
        int characterIndex = -1;
        std::array<bool, 4> bandOn {};
        bool shelf1 = false, shelf4 = false;
    };

    /** A column chain: its filters, compressor and cache. */
    struct Chain
    {
        quorvane::Column column;
        FilterSlots& filters;
        juce::dsp::Compressor<SampleType>& compressor;
        ChainCache cache;
    };

    void _processMidSide (juce::AudioBuffer<SampleType>& buffer);

    void _refreshChain (Chain& chain, bool forceDesigns);
    void _designBand (Chain& chain, int band, const quorvane::ColumnValues& v);
    void _applyCompressorCharacter (Chain& chain, int characterIndex);

    struct ChainOutputs
    {
        SampleType mid, left, right;
    };
    ChainOutputs _runChainsOneByOne (const quorvane::RoutedInputs& in) noexcept;
    ChainOutputs _runChainsInLanes (const quorvane::RoutedInputs& in) noexcept;

    SampleType _equalise (Chain& chain, SampleType x) noexcept;
    SampleType _runChain (Chain& chain, SampleType x) noexcept;

    float _designFrequency (float frequency) const noexcept;

    void _refreshIfSettingsChanged() noexcept;

    // The lane path: lane 0 the Mid chain, 1 the Left chain, 2 the Right chain.
    static constexpr int numSlots = 6;
    // Every lane array starts on a 16-byte boundary so it loads as one vector.
    struct LaneParams
    {
        alignas (16) float b0[numSlots][4] {};
        alignas (16) float b1[numSlots][4] {};
        alignas (16) float b2[numSlots][4] {};
        alignas (16) float a1[numSlots][4] {};
        alignas (16) float a2[numSlots][4] {};
        alignas (16) juce::uint32 slotActive[numSlots][4] {};
        alignas (16) float drive[4] {};
        alignas (16) float compressorGain[4] {};
        alignas (16) juce::uint32 colourMask[5][4] {};
        alignas (16) float threshold[4] {};
        alignas (16) float thresholdInverse[4] {};
        alignas (16) float gainExponent[4] {};
        alignas (16) float attackCte[4] {};
        alignas (16) float releaseCte[4] {};
        bool slotAnyActive[numSlots] {};
        int singleColour = 0; // the one colour all chains use, or -1
    };
    struct LaneState
    {
        alignas (16) float s1[numSlots][4] {};
        alignas (16) float s2[numSlots][4] {};
        alignas (16) float envelope[4] {};
    };

    void _writeLaneParams (int laneIndex, Chain& chain);
    void _summariseLanes() noexcept;
    quorvane::lanes::Vec _biquadLanes (int slot, quorvane::lanes::Vec x) noexcept;
    quorvane::lanes::Vec _equaliseLanes (quorvane::lanes::Vec x) noexcept;
    quorvane::lanes::Vec _distortLanes (quorvane::lanes::Vec x) const noexcept;
    quorvane::lanes::Vec _compressLanes (quorvane::lanes::Vec x) noexcept;

    Path path = Path::lanes;
    quorvane::lanes::MathMode mathMode = quorvane::lanes::hasFastMath() ? quorvane::lanes::MathMode::fast
                                                                        : quorvane::lanes::MathMode::exact;
    double compressorSampleRate = 44100.0;
    LaneParams laneParams;
    LaneState laneState;
    std::array<int, 3> laneCharacters { -1, -1, -1 }; // character each lane's compressor values are for

    std::array<Chain, 3> chains; // mid, left, right
    std::atomic<juce::uint32> settingsGeneration { 0 };
    juce::uint32 seenGeneration = 0;
    float widthFactor = 0.0f;
    Chain& midChain() noexcept { return chains[0]; }
    Chain& leftChain() noexcept { return chains[1]; }
    Chain& rightChain() noexcept { return chains[2]; }

    JUCE_DECLARE_NON_COPYABLE (QuorvaneMidSideProcessor)
};
