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

void softClipPair (float& first, float& second, float gain) noexcept
{
#if QUORVANE_LANES_SSE2
    // The same steps as softClipStage, both samples in one register.
    auto x = _mm_setr_ps (first, second, 0.0f, 0.0f);
    x = _mm_and_ps (x, _mm_cmpord_ps (x, x)); // NaN becomes silence
    x = _mm_mul_ps (x, _mm_set1_ps (gain));
    x = _mm_max_ps (_mm_min_ps (x, _mm_set1_ps (1.0f)), _mm_set1_ps (-1.0f));

    const auto xd = _mm_cvtps_pd (x);
    const auto cube = _mm_mul_pd (_mm_mul_pd (xd, xd), xd);
    const auto yd = _mm_sub_pd (_mm_mul_pd (_mm_set1_pd (1.5), xd), _mm_mul_pd (_mm_set1_pd (0.5), cube));

    auto y = _mm_cvtpd_ps (yd);
    y = _mm_max_ps (_mm_min_ps (y, _mm_set1_ps (1.0f)), _mm_set1_ps (-1.0f));

    alignas (16) float out[4];
    _mm_store_ps (out, y);
    first = out[0];
    second = out[1];
#else
    first = softClipStage (first, gain);
    second = softClipStage (second, gain);
#endif
}

namespace
{
// The colour functions, written once for plain floats and for lanes: `m`
// supplies tanh, exp, sin, abs and the sign, `T` is float or lanes::Vec.
struct ScalarMath
{
    float tanh (float x) const noexcept { return std::tanh (x); }
    float exp (float x) const noexcept { return std::exp (x); }
    float sin (float x) const noexcept { return std::sin (x); }
    float abs (float x) const noexcept { return std::abs (x); }
    float sign (float x) const noexcept { return x >= 0.0f ? 1.0f : -1.0f; }
};

template <typename T, typename Math>
T warm (T x, const Math& m) noexcept
{
    return m.tanh (x) * (0.5f * m.abs (x / (m.abs (x) + 1.0f)) + 0.5f);
}

template <typename T, typename Math>
T tube (T x, const Math& m) noexcept
{
    return m.tanh ((x * 0.2f) * x + m.sign (x) * (1.0f - m.exp (-m.abs (x))));
}

template <typename T, typename Math>
T tape (T x, const Math& m) noexcept
{
    const T t = m.tanh ((x - m.tanh (0.3f * x)) * 0.1f + x);
    const T sine = m.sin ((x + x) * juce::MathConstants<float>::pi);
    const T b = ((0.05f * sine + t) + x) * 0.5f;
    return (b - m.tanh (0.2f * b)) * -0.05f + b;
}

template <typename T, typename Math>
T amp (T x, const Math& m) noexcept
{
    const T u = m.tanh (0.7f * x);
    const T v = m.sign (u) * (1.0f - m.exp (-m.abs (u)));
    const T w = m.tanh ((m.tanh (0.5f * v) * -0.1f + v) * 1.5f);
    return ((w * -0.3f) * w + 1.0f) * w;
}

template <typename T, typename Math>
T destroy (T x, const Math& m) noexcept
{
    return m.tanh (m.sin (x) * 0.2f + m.sin (x + x) * 0.8f);
}

template <typename T, typename Math>
T shapeColour (DistortionColour colour, T x, const Math& m) noexcept
{
    switch (colour)
    {
        case DistortionColour::tube:    return tube (x, m);
        case DistortionColour::tape:    return tape (x, m);
        case DistortionColour::amp:     return amp (x, m);
        case DistortionColour::destroy: return destroy (x, m);
        case DistortionColour::warm:    break;
    }
    return warm (x, m);
}

struct LaneMath
{
    lanes::MathMode mode;
    lanes::Vec tanh (lanes::Vec x) const noexcept { return lanes::tanh (x, mode); }
    lanes::Vec exp (lanes::Vec x) const noexcept { return lanes::exp (x, mode); }
    lanes::Vec sin (lanes::Vec x) const noexcept { return lanes::sin (x, mode); }
    lanes::Vec abs (lanes::Vec x) const noexcept { return lanes::abs (x); }
    lanes::Vec sign (lanes::Vec x) const noexcept { return lanes::signOf (x); }
};

} // namespace

float applyDistortion (DistortionColour colour, float x) noexcept
{
    return shapeColour (colour, x, ScalarMath {});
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
    compressorSampleRate = newSampleRate;
    laneState = {};
    laneParams = {};
    laneCharacters.fill (-1);
    for (int lane = 0; lane < quorvane::lanes::count; ++lane)
        laneParams.threshold[lane] = 1.0f;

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
    for (size_t i = 0; i < chains.size(); ++i)
    {
        _refreshChain (chains[i], false);
        _writeLaneParams ((int) i, chains[i]);
    }
    _summariseLanes();
    widthFactor = settings.width.load() / 100.0f;
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::setProcessingPath (Path newPath, lanes::MathMode newMode) noexcept
{
    path = newPath;
    mathMode = lanes::hasFastMath() ? newMode : lanes::MathMode::exact;
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_writeLaneParams (int lane, Chain& chain)
{
    auto& p = laneParams;
    const auto& cache = chain.cache;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto* c = chain.filters[(size_t) slot].coefficients->getRawCoefficients();
        p.b0[slot][lane] = c[0];
        p.b1[slot][lane] = c[1];
        p.b2[slot][lane] = c[2];
        p.a1[slot][lane] = c[3];
        p.a2[slot][lane] = c[4];
    }

    const bool slotRuns[numSlots] = { cache.bandOn[0] && ! cache.shelf1, cache.bandOn[0] && cache.shelf1,
                                      cache.bandOn[1],                    cache.bandOn[2],
                                      cache.bandOn[3] && ! cache.shelf4, cache.bandOn[3] && cache.shelf4 };
    for (int slot = 0; slot < numSlots; ++slot)
        p.slotActive[slot][lane] = slotRuns[slot] ? 0xffffffffu : 0u;

    p.drive[lane] = cache.driveGain;
    p.compressorGain[lane] = cache.compressorGain;
    for (int colour = 0; colour < 5; ++colour)
        p.colourMask[colour][lane] = (int) cache.colour == colour ? 0xffffffffu : 0u;

    if (laneCharacters[(size_t) lane] == cache.characterIndex)
        return;
    laneCharacters[(size_t) lane] = cache.characterIndex;

    // The same derived values the framework's compressor computes for its settings.
    const auto& character = compressorCharacterFromValue ((float) cache.characterIndex);
    const auto expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / compressorSampleRate;
    const auto cte = [expFactor] (float timeMs)
    { return timeMs < 1.0e-3f ? 0.0f : static_cast<float> (std::exp (expFactor / timeMs)); };

    p.threshold[lane] = juce::Decibels::decibelsToGain (character.thresholdDb, -200.0f);
    p.thresholdInverse[lane] = 1.0f / p.threshold[lane];
    p.gainExponent[lane] = 1.0f / character.ratio - 1.0f;
    p.attackCte[lane] = cte (character.attackMs);
    p.releaseCte[lane] = cte (character.releaseMs);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_summariseLanes() noexcept
{
    auto& p = laneParams;
    for (int slot = 0; slot < numSlots; ++slot)
        p.slotAnyActive[slot] = (p.slotActive[slot][0] | p.slotActive[slot][1] | p.slotActive[slot][2]) != 0;

    const auto colourOf = [this] (int lane) { return (int) chains[(size_t) lane].cache.colour; };
    p.singleColour = colourOf (0) == colourOf (1) && colourOf (1) == colourOf (2) ? colourOf (0) : -1;
}

template <typename SampleType>
lanes::Vec QuorvaneMidSideProcessor<SampleType>::_biquadLanes (int slot, lanes::Vec x) noexcept
{
    // Transposed direct form II, in the framework filter's operation order.
    using namespace lanes;
    const auto& p = laneParams;
    auto& st = laneState;

    const auto s1 = load (st.s1[slot]), s2 = load (st.s2[slot]);
    const auto out = load (p.b0[slot]) * x + s1;
    const auto next1 = (load (p.b1[slot]) * x - load (p.a1[slot]) * out) + s2;
    const auto next2 = load (p.b2[slot]) * x - load (p.a2[slot]) * out;

    // A lane whose slot does not run keeps its state.
    const auto active = loadMask (p.slotActive[slot]);
    store (st.s1[slot], select (active, next1, s1));
    store (st.s2[slot], select (active, next2, s2));
    return out;
}

template <typename SampleType>
lanes::Vec QuorvaneMidSideProcessor<SampleType>::_equaliseLanes (lanes::Vec x) noexcept
{
    using namespace lanes;
    const auto& p = laneParams;

    // Bands 1 and 4 each choose one of two slots per lane.
    const auto bandWithTwoSlots = [&] (int first, Vec in)
    {
        if (! (p.slotAnyActive[first] || p.slotAnyActive[first + 1]))
            return in;
        const auto a = p.slotAnyActive[first] ? _biquadLanes (first, in) : in;
        const auto b = p.slotAnyActive[first + 1] ? _biquadLanes (first + 1, in) : in;
        return select (loadMask (p.slotActive[first]), a, select (loadMask (p.slotActive[first + 1]), b, in));
    };
    const auto band = [&] (int slot, Vec in)
    { return p.slotAnyActive[slot] ? select (loadMask (p.slotActive[slot]), _biquadLanes (slot, in), in) : in; };

    x = bandWithTwoSlots (0, x);
    x = band (2, x);
    x = band (3, x);
    return bandWithTwoSlots (4, x);
}

template <typename SampleType>
lanes::Vec QuorvaneMidSideProcessor<SampleType>::_distortLanes (lanes::Vec x) const noexcept
{
    using namespace lanes;
    const LaneMath math { mathMode };
    const auto& p = laneParams;

    if (p.singleColour >= 0)
        return shapeColour ((DistortionColour) p.singleColour, x, math);

    auto y = splat (0.0f);
    for (int colour = 0; colour < 5; ++colour)
    {
        const auto mask = loadMask (p.colourMask[colour]);
        if (any (mask))
            y = select (mask, shapeColour ((DistortionColour) colour, x, math), y);
    }
    return y;
}

template <typename SampleType>
lanes::Vec QuorvaneMidSideProcessor<SampleType>::_compressLanes (lanes::Vec c) noexcept
{
    // Peak envelope and gain law of the framework's compressor, per lane.
    using namespace lanes;
    const auto& p = laneParams;

    const auto level = abs (c);
    const auto previous = load (laneState.envelope);
    const auto cte = select (greaterThan (level, previous), load (p.attackCte), load (p.releaseCte));
    const auto envelope = level + cte * (previous - level);
    store (laneState.envelope, envelope);

    const auto compressing = greaterOrEqual (envelope, load (p.threshold));
    if (! any (compressing))
        return c;

    // Lanes below their threshold (and the unused lane) take base 1, so the
    // vector library never meets a zero base and its slow special-case path.
    const auto one = splat (1.0f);
    const auto base = select (compressing, envelope * load (p.thresholdInverse), one);
    return select (compressing, pow (base, load (p.gainExponent), mathMode), one) * c;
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

    cache.bandOn = { isBandOn (v.FilterFreq1), isBandOn (v.FilterFreq2), isBandOn (v.FilterFreq3), isBandOn (v.FilterFreq4) };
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
typename QuorvaneMidSideProcessor<SampleType>::ChainOutputs
    QuorvaneMidSideProcessor<SampleType>::_runChainsOneByOne (const RoutedInputs& in) noexcept
{
    return { _runChain (midChain(), in.midBus), _runChain (leftChain(), in.leftChainInput),
             _runChain (rightChain(), in.rightChainInput) };
}

template <typename SampleType>
typename QuorvaneMidSideProcessor<SampleType>::ChainOutputs
    QuorvaneMidSideProcessor<SampleType>::_runChainsInLanes (const RoutedInputs& in) noexcept
{
    const auto packed = lanes::make (in.midBus, in.leftChainInput, in.rightChainInput, 0.0f);
    const auto distorted = _distortLanes (_equaliseLanes (packed) * lanes::load (laneParams.drive));
    const auto compressed = _compressLanes (distorted * lanes::load (laneParams.compressorGain));

    alignas (16) float results[lanes::count];
    lanes::store (results, compressed);
    return { results[0], results[1], results[2] };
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

        const auto chainOut = path == Path::lanes ? _runChainsInLanes (routed) : _runChainsOneByOne (routed);
        const auto midOut = chainOut.mid, leftOut = chainOut.left, rightOut = chainOut.right;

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
