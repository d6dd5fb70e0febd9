#include "QuorvaneMidSideProcessor.h"

#include <cmath>

//==============================================================================
namespace
{
// The engine's starting values for one column, by template word.
namespace initial
{
constexpr float Flip = 0.0f, Phase = 0.0f, Mute = 0.0f, Vol = 0.0f, Pan = 0.0f, Filter = 0.0f;
constexpr float FilterFreq1 = 100.0f, FilterFreq2 = 500.0f, FilterFreq3 = 2000.0f,
                FilterFreq4 = 12000.0f;
constexpr float FilterQ1 = 0.7f, FilterQ2 = 0.7f, FilterQ3 = 0.7f, FilterQ4 = 0.7f;
constexpr float FilterGain1 = 0.0f, FilterGain2 = 0.0f, FilterGain3 = 0.0f, FilterGain4 = 0.0f;
constexpr float FilterShelf1 = 0.0f, FilterShelf4 = 1.0f;
constexpr float DistColor = 0.0f, DistGain = 0.0f, CompressType = 0.0f, CompressGain = 0.0f;
} // namespace initial
} // namespace

void EngineSettings::resetToInitialValues() noexcept
{
#define QUORVANE_RESET_COLUMN_FIELD(col, Col, Word, name, kind, def) col##Word = initial::Word;
#define QUORVANE_RESET_GLOBAL_FIELD(id, name, kind, def) id = 0.0f;
    QUORVANE_ALL_PARAMETERS (QUORVANE_RESET_COLUMN_FIELD, QUORVANE_RESET_GLOBAL_FIELD)
#undef QUORVANE_RESET_COLUMN_FIELD
#undef QUORVANE_RESET_GLOBAL_FIELD

    leftPan = quorvane::leftPanDefault;
    rightPan = quorvane::rightPanDefault;
    sync = 1.0f;
    mix = 100.0f;
}

namespace quorvane
{
bool ColumnValues::operator== (const ColumnValues& other) const noexcept
{
    // Compared field by field as floats, so a NaN never compares equal and
    // forces a refresh.
#define QUORVANE_COMPARE_FIELD(col, Col, Word, name, kind, def) \
    if (! (Word == other.Word))                                  \
        return false;
    QUORVANE_SIDE_COLUMN_PREFIX (QUORVANE_COMPARE_FIELD, none, None)
    QUORVANE_COLUMN_TEMPLATE (QUORVANE_COMPARE_FIELD, none, None)
#undef QUORVANE_COMPARE_FIELD
    return true;
}

ColumnValues readColumn (const EngineSettings& settings, Column column) noexcept
{
    ColumnValues v;
#define QUORVANE_READ_FIELD(col, Col, Word, name, kind, def) v.Word = settings.col##Word.load();
    switch (column)
    {
        case Column::mid:   QUORVANE_MID_COLUMN (QUORVANE_READ_FIELD) break;
        case Column::left:  QUORVANE_LEFT_COLUMN (QUORVANE_READ_FIELD) break;
        case Column::right: QUORVANE_RIGHT_COLUMN (QUORVANE_READ_FIELD) break;
    }
#undef QUORVANE_READ_FIELD
    return v;
}

float softClipStage (float sample, float gain) noexcept
{
    if (std::isnan (sample))
        sample = 0.0f;

    const auto x = static_cast<double> (juce::jlimit (-1.0f, 1.0f, sample * gain));
    const auto y = 1.5 * x - 0.5 * (x * x * x);
    return juce::jlimit (-1.0f, 1.0f, static_cast<float> (y));
}

int selectorIndexFromValue (float value) noexcept
{
    // Truncation toward zero; values far outside the range (or NaN) select entry 0.
    if (! (value > -1.0f && value < 5.0f))
        return 0;
    const auto index = static_cast<int> (value);
    return index >= 1 && index <= 4 ? index : 0;
}

DistortionColour colourFromValue (float value) noexcept
{
    return static_cast<DistortionColour> (selectorIndexFromValue (value));
}

namespace
{
inline float signOf (float x) noexcept { return x >= 0.0f ? 1.0f : -1.0f; }

inline float warm (float x) noexcept
{
    return std::tanh (x) * (0.5f * std::abs (x / (std::abs (x) + 1.0f)) + 0.5f);
}

inline float tube (float x) noexcept
{
    return std::tanh ((x * 0.2f) * x + signOf (x) * (1.0f - std::exp (-std::abs (x))));
}

inline float tape (float x) noexcept
{
    const auto t = std::tanh ((x - std::tanh (0.3f * x)) * 0.1f + x);
    const auto sine = std::sin ((x + x) * juce::MathConstants<float>::pi);
    const auto b = ((0.05f * sine + t) + x) * 0.5f;
    return (b - std::tanh (0.2f * b)) * -0.05f + b;
}

inline float amp (float x) noexcept
{
    const auto u = std::tanh (0.7f * x);
    const auto v = signOf (u) * (1.0f - std::exp (-std::abs (u)));
    const auto w = std::tanh ((std::tanh (0.5f * v) * -0.1f + v) * 1.5f);
    return ((w * -0.3f) * w + 1.0f) * w;
}

inline float destroy (float x) noexcept
{
    return std::tanh (std::sin (x) * 0.2f + std::sin (x + x) * 0.8f);
}

constexpr std::array<CompressorCharacter, 5> compressorCharacters { {
    { 0.0f, 2.0f, 20.0f, 250.0f },   // Soft
    { -6.0f, 2.5f, 30.0f, 300.0f },  // Smooth
    { -6.0f, 4.0f, 10.0f, 150.0f },  // Punch
    { -9.0f, 8.0f, 5.0f, 200.0f },   // Hard
    { -9.0f, 100.0f, 0.01f, 50.0f }, // Limit
} };
} // namespace

float applyDistortion (DistortionColour colour, float x) noexcept
{
    switch (colour)
    {
        case DistortionColour::tube:    return tube (x);
        case DistortionColour::tape:    return tape (x);
        case DistortionColour::amp:     return amp (x);
        case DistortionColour::destroy: return destroy (x);
        case DistortionColour::warm:    break;
    }
    return warm (x);
}

const CompressorCharacter& compressorCharacterFromValue (float value) noexcept
{
    return compressorCharacters[(size_t) selectorIndexFromValue (value)];
}

float stripColumn (float x, const ColumnValues& column, float volumeGain) noexcept
{
    if (isOn (column.Phase))
        x = -x;
    if (isOn (column.Mute))
        x = 0.0f;
    return x * volumeGain;
}

RoutedInputs routeColumns (float left, float mid, float right,
                           const ColumnValues& leftColumn, const ColumnValues& midColumn,
                           const ColumnValues& rightColumn) noexcept
{
    float leftBus = 0.0f, rightBus = 0.0f, midBus = 0.0f;

    // Side columns keep their sign when panned left; panned right they take
    // the polarity the side signal has in the right channel.
    const auto routeSideColumn = [&] (float x, float pan)
    {
        const auto amount = std::abs (pan) / 100.0f;
        if (pan < 0.0f)
        {
            leftBus += amount * x;
            midBus += (1.0f - amount) * x;
        }
        else
        {
            rightBus += amount * x;
            midBus += -((1.0f - amount) * x);
        }
    };

    const auto routeMidColumn = [&] (float x, float pan)
    {
        const auto amount = std::abs (pan) / 100.0f;
        if (pan < 0.0f)
            leftBus += amount * x;
        else
            rightBus += -(amount * x);
        midBus += (1.0f - amount) * x;
    };

    routeSideColumn (left, leftColumn.Pan);
    routeMidColumn (mid, midColumn.Pan);
    routeSideColumn (right, rightColumn.Pan);

    const auto leftFlip = isOn (leftColumn.Flip);
    const auto rightFlip = isOn (rightColumn.Flip);

    if (leftFlip && rightFlip)
        return { midBus, rightBus, rightBus };
    if (leftFlip)
        return { midBus, leftBus, leftBus + rightBus };
    if (rightFlip)
        return { midBus, leftBus + rightBus, rightBus };
    return { midBus, leftBus, rightBus };
}
} // namespace quorvane

//==============================================================================
using namespace quorvane;

template <typename SampleType>
QuorvaneMidSideProcessor<SampleType>::QuorvaneMidSideProcessor()
    : chains { { Chain { Column::mid, midFilters, midCompressor, {} },
                 Chain { Column::left, leftFilters, leftCompressor, {} },
                 Chain { Column::right, rightFilters, rightCompressor, {} } } }
{
    widthDelay.setMaximumDelayInSamples (0);

    for (auto* compressor : { &leftCompressor, &midCompressor, &rightCompressor })
    {
        const auto& soft = compressorCharacterFromValue (0.0f);
        compressor->setThreshold (soft.thresholdDb);
        compressor->setRatio (soft.ratio);
        compressor->setAttack (soft.attackMs);
        compressor->setRelease (soft.releaseMs);
    }
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::prepare (double newSampleRate, int samplesPerBlock, int channels)
{
    sampleRate = static_cast<float> (newSampleRate);
    maximumBlockSize = static_cast<juce::uint32> (juce::jmax (0, samplesPerBlock));
    numChannels = static_cast<juce::uint32> (juce::jmax (0, channels));

    // The work buffers are sized once here; process() never resizes them.
    const auto capacity = juce::jmax (samplesPerBlock, 64);
    for (auto* work : { &leftBuffer, &rightBuffer, &midBuffer, &sideBuffer, &leftSideBuffer, &rightSideBuffer })
    {
        work->setSize (1, capacity);
        work->clear();
    }

    // Every chain gets fresh designs before its filters are reset, so the
    // filters know their order now and never resize their state while playing.
    for (auto& chain : chains)
    {
        chain.cache.valid = false;
        chain.cache.characterIndex = -1;
        _refreshChain (chain, true);
        for (auto& filter : chain.filters)
            filter.reset();
    }

    // The compressors always run on channel 1, so each gets at least two
    // channels even for a mono layout; only one envelope is ever used.
    const auto compressorChannels = juce::jmax (2, channels);
    const juce::dsp::ProcessSpec compressorSpec { newSampleRate, (juce::uint32) juce::jmax (1, samplesPerBlock),
                                                  (juce::uint32) compressorChannels };
    for (auto* chain : { &leftChain(), &midChain(), &rightChain() })
    {
        chain->compressor.prepare (compressorSpec);
        chain->cache.characterIndex = -1;
        _applyCompressorCharacter (*chain, 0);
    }

    const juce::dsp::ProcessSpec delaySpec { newSampleRate, (juce::uint32) juce::jmax (1, samplesPerBlock),
                                             (juce::uint32) juce::jmax (1, channels) };
    widthDelay.prepare (delaySpec);
    widthDelay.setMaximumDelayInSamples (juce::jmax (1, static_cast<int> (sampleRate)));
    widthDelay.setDelay (widthDelaySeconds * sampleRate);

    if (sampleRate > 0.0f)
        settings.resetToInitialValues();

    for (auto& chain : chains)
        chain.cache.valid = false;
    seenGeneration = settingsGeneration.load (std::memory_order_acquire) - 1; // refresh at the first sample
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_refreshIfSettingsChanged() noexcept
{
    const auto generation = settingsGeneration.load (std::memory_order_acquire);
    if (generation == seenGeneration)
        return;

    seenGeneration = generation;
    for (auto& chain : chains)
        _refreshChain (chain, false);
    widthFactor = settings.width.load() / 100.0f;
}

template <typename SampleType>
float QuorvaneMidSideProcessor<SampleType>::_designFrequency (float frequency) const noexcept
{
    // Bands never go past 12 kHz, and at low sample rates stay below Nyquist
    // so the designs remain stable.
    const auto top = juce::jmin (maxFrequency, sampleRate * 0.49f);
    return juce::jlimit (juce::jmin (minFrequency, top), top, frequency);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_designBand (Chain& chain, int band, const ColumnValues& v)
{
    using Designs = juce::dsp::IIR::ArrayCoefficients<SampleType>;
    const auto rate = static_cast<double> (sampleRate);
    auto& f = chain.filters;

    switch (band)
    {
        case 1:
        {
            const auto freq = _designFrequency (v.FilterFreq1);
            *f[0].coefficients = Designs::makeHighPass (rate, freq, v.FilterQ1);
            *f[1].coefficients = Designs::makeLowShelf (rate, freq, v.FilterQ1, gainFromDecibels (v.FilterGain1));
            break;
        }
        case 2:
            *f[2].coefficients = Designs::makePeakFilter (rate, _designFrequency (v.FilterFreq2), v.FilterQ2,
                                                          gainFromDecibels (v.FilterGain2));
            break;
        case 3:
            *f[3].coefficients = Designs::makePeakFilter (rate, _designFrequency (v.FilterFreq3), v.FilterQ3,
                                                          gainFromDecibels (v.FilterGain3));
            break;
        case 4:
        {
            const auto freq = _designFrequency (v.FilterFreq4);
            *f[4].coefficients = Designs::makeLowPass (rate, freq, v.FilterQ4);
            *f[5].coefficients = Designs::makeHighShelf (rate, freq, v.FilterQ4, gainFromDecibels (v.FilterGain4));
            break;
        }
        default: break;
    }
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_applyCompressorCharacter (Chain& chain, int characterIndex)
{
    if (chain.cache.characterIndex == characterIndex)
        return;

    const auto& character = compressorCharacterFromValue (static_cast<float> (characterIndex));
    chain.compressor.setThreshold (character.thresholdDb);
    chain.compressor.setRatio (character.ratio);
    chain.compressor.setAttack (character.attackMs);
    chain.compressor.setRelease (character.releaseMs);
    chain.cache.characterIndex = characterIndex;
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_refreshChain (Chain& chain, bool forceDesigns)
{
    const auto v = readColumn (settings, chain.column);
    auto& cache = chain.cache;

    if (cache.valid && ! forceDesigns && v == cache.values)
        return;

    const auto& old = cache.values;
    const auto changed = [&] (float ColumnValues::*field) { return forceDesigns || ! cache.valid || ! (v.*field == old.*field); };

    if (changed (&ColumnValues::Vol))
        cache.volumeGain = gainFromDecibels (v.Vol);
    if (changed (&ColumnValues::DistGain))
        cache.driveGain = gainFromDecibels (v.DistGain);
    if (changed (&ColumnValues::CompressGain))
        cache.compressorGain = gainFromDecibels (v.CompressGain);

    if (changed (&ColumnValues::FilterFreq1) || changed (&ColumnValues::FilterQ1) || changed (&ColumnValues::FilterGain1))
        _designBand (chain, 1, v);
    if (changed (&ColumnValues::FilterFreq2) || changed (&ColumnValues::FilterQ2) || changed (&ColumnValues::FilterGain2))
        _designBand (chain, 2, v);
    if (changed (&ColumnValues::FilterFreq3) || changed (&ColumnValues::FilterQ3) || changed (&ColumnValues::FilterGain3))
        _designBand (chain, 3, v);
    if (changed (&ColumnValues::FilterFreq4) || changed (&ColumnValues::FilterQ4) || changed (&ColumnValues::FilterGain4))
        _designBand (chain, 4, v);

    cache.bandOn = { v.FilterFreq1 > 19.5f, v.FilterFreq2 > 19.5f, v.FilterFreq3 > 19.5f, v.FilterFreq4 > 19.5f };
    cache.shelf1 = isOn (v.FilterShelf1);
    cache.shelf4 = isOn (v.FilterShelf4);
    cache.colour = colourFromValue (v.DistColor);

    _applyCompressorCharacter (chain, selectorIndexFromValue (v.CompressType));

    cache.values = v;
    cache.valid = true;
}

template <typename SampleType>
SampleType QuorvaneMidSideProcessor<SampleType>::_equalise (Chain& chain, SampleType x) noexcept
{
    const auto& cache = chain.cache;
    auto& f = chain.filters;

    if (cache.bandOn[0])
        x = f[cache.shelf1 ? 1 : 0].processSample (x);
    if (cache.bandOn[1])
        x = f[2].processSample (x);
    if (cache.bandOn[2])
        x = f[3].processSample (x);
    if (cache.bandOn[3])
        x = f[cache.shelf4 ? 5 : 4].processSample (x);
    return x;
}

template <typename SampleType>
SampleType QuorvaneMidSideProcessor<SampleType>::_runChain (Chain& chain, SampleType x) noexcept
{
    x = _equalise (chain, x);
    x = applyDistortion (chain.cache.colour, x * chain.cache.driveGain);
    return chain.compressor.processSample (1, x * chain.cache.compressorGain);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::process (juce::AudioBuffer<SampleType>& buffer)
{
    const auto numSamples = juce::jmin (buffer.getNumSamples(), getBlockCapacity());
    const auto channels = buffer.getNumChannels();
    if (numSamples <= 0 || channels <= 0)
        return;

    auto* left = leftBuffer.getWritePointer (0);
    auto* right = rightBuffer.getWritePointer (0);
    auto* mid = midBuffer.getWritePointer (0);
    auto* side = sideBuffer.getWritePointer (0);
    const auto divisor = static_cast<SampleType> (channels);

    for (int n = 0; n < numSamples; ++n)
    {
        SampleType evenSum = 0, oddSum = 0;
        for (int ch = 0; ch < channels; ch += 2)
            evenSum += buffer.getSample (ch, n);
        for (int ch = 1; ch < channels; ch += 2)
            oddSum += buffer.getSample (ch, n);

        left[n] = evenSum / divisor;
        right[n] = oddSum / divisor;
        mid[n] = (left[n] + right[n]) * static_cast<SampleType> (0.5);
        side[n] = (left[n] - right[n]) * static_cast<SampleType> (0.5);
    }

    _processMidSide (buffer);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_processMidSide (juce::AudioBuffer<SampleType>& buffer)
{
    const auto numSamples = juce::jmin (buffer.getNumSamples(), getBlockCapacity());
    if (numSamples <= 0)
        return;

    const auto channels = buffer.getNumChannels();
    leftSideBuffer.copyFrom (0, 0, sideBuffer, 0, 0, numSamples);
    rightSideBuffer.copyFrom (0, 0, sideBuffer, 0, 0, numSamples);

    const auto* midIn = midBuffer.getReadPointer (0);
    const auto* leftIn = leftSideBuffer.getReadPointer (0);
    const auto* rightIn = rightSideBuffer.getReadPointer (0);
    auto* const* out = buffer.getArrayOfWritePointers();

    for (int n = 0; n < numSamples; ++n)
    {
        _refreshIfSettingsChanged();

        const auto& left = leftChain().cache;
        const auto& mid = midChain().cache;
        const auto& right = rightChain().cache;
        const auto routed = routeColumns (stripColumn (leftIn[n], left.values, left.volumeGain),
                                          stripColumn (midIn[n], mid.values, mid.volumeGain),
                                          stripColumn (rightIn[n], right.values, right.volumeGain),
                                          left.values, mid.values, right.values);

        const auto midOut = _runChain (midChain(), routed.midBus);
        const auto leftOut = _runChain (leftChain(), routed.leftChainInput);
        const auto rightOut = _runChain (rightChain(), routed.rightChainInput);

        widthDelay.pushSample (0, midOut);
        const auto delayed = widthDelay.popSample (0);
        const auto widthTerm = widthFactor * delayed;

        const auto even = outputMatrixGain * ((leftOut + midOut) + widthTerm);
        const auto odd = outputMatrixGain * ((midOut - rightOut) - widthTerm);

        for (int ch = 0; ch < channels; ++ch)
            out[ch][n] = (ch % 2 == 0) ? even : odd;
    }
}

template class QuorvaneMidSideProcessor<float>;
