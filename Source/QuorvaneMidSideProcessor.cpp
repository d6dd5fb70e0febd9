#include "QuorvaneMidSideProcessor.h"

//==============================================================================
namespace quorvane
{
ColumnValues readColumn (const EngineSettings& settings, Column column) noexcept
{
    const auto& c = settings.column (column);
    ColumnValues v;
#define QUORVANE_READ_FIELD(col, Col, Word, name, kind, def) v.Word = c.field (ColumnWord::Word).load();
    QUORVANE_SIDE_COLUMN_PREFIX (QUORVANE_READ_FIELD, none, None)
    QUORVANE_COLUMN_TEMPLATE (QUORVANE_READ_FIELD, none, None)
#undef QUORVANE_READ_FIELD
    return v;
}

namespace
{
// The engine's starting bands: spread over the spectrum, band 4 a high shelf.
constexpr std::array<float, 4> initialBandFrequencies { 100.0f, 500.0f, 2000.0f, 12000.0f };
constexpr float initialQ = 0.7f;

void resetColumn (ColumnSettings& column, float pan) noexcept
{
    for (auto* value : { &column.flip, &column.phase, &column.mute, &column.volumeDb, &column.bandSelector,
                         &column.lowShelf, &column.colour, &column.driveDb, &column.character,
                         &column.compressorGainDb })
        *value = 0.0f;
    column.pan = pan;
    column.highShelf = 1.0f;
    for (size_t band = 0; band < column.bands.size(); ++band)
    {
        column.bands[band].frequency = initialBandFrequencies[band];
        column.bands[band].q = initialQ;
        column.bands[band].gainDb = 0.0f;
    }
}

dsp::ChainSettings chainSettingsOf (const ColumnSettings& c) noexcept
{
    dsp::ChainSettings s;
    for (size_t band = 0; band < s.bands.size(); ++band)
        s.bands[band] = { c.bands[band].frequency.load(), c.bands[band].q.load(), c.bands[band].gainDb.load() };
    s.lowShelf = isOn (c.lowShelf);
    s.highShelf = isOn (c.highShelf);
    s.colour = colourFromValue (c.colour);
    s.driveDb = c.driveDb;
    s.character = selectorIndexFromValue (c.character);
    s.compressorGainDb = c.compressorGainDb;
    return s;
}

template <typename T>
typename dsp::ChannelStrip<T>::ColumnSettings stripSettingsOf (const ColumnSettings& c) noexcept
{
    return { isOn (c.phase), isOn (c.mute), c.volumeDb.load(), c.pan.load(), isOn (c.flip) };
}
} // namespace
} // namespace quorvane

void EngineSettings::resetToInitialValues() noexcept
{
    quorvane::resetColumn (mid, quorvane::midPanDefault);
    quorvane::resetColumn (left, quorvane::leftPanDefault);
    quorvane::resetColumn (right, quorvane::rightPanDefault);
    width = 0.0f;
    sync = 1.0f;
    input = 0.0f;
    mix = 100.0f;
    output = 0.0f;
}

quorvane::ColumnSettings& EngineSettings::column (quorvane::Column c) noexcept
{
    switch (c)
    {
        case quorvane::Column::left:  return left;
        case quorvane::Column::right: return right;
        case quorvane::Column::mid:   break;
    }
    return mid;
}

const quorvane::ColumnSettings& EngineSettings::column (quorvane::Column c) const noexcept
{
    return const_cast<EngineSettings&> (*this).column (c);
}

//==============================================================================
using namespace quorvane;
namespace qdsp = quorvane::dsp;

template <typename SampleType>
QuorvaneMidSideProcessor<SampleType>::QuorvaneMidSideProcessor()
{
    setProcessingPath (path, mathMode);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto sampleRate = static_cast<float> (spec.sampleRate);

    for (auto& chain : chains)
        chain.prepare (spec);
    laneChain.prepare (spec);

    widthDelay.prepare ({ spec.sampleRate, juce::jmax (1u, spec.maximumBlockSize), juce::jmax (1u, spec.numChannels) });
    widthDelay.setMaximumDelayInSamples (juce::jmax (1, static_cast<int> (sampleRate)));
    widthDelay.setDelay (widthDelaySeconds * sampleRate);

    if (sampleRate > 0.0f)
        settings.resetToInitialValues();

    reset();
    prepared = spec.sampleRate > 0.0;
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::reset() noexcept
{
    for (auto& chain : chains)
        chain.reset();
    laneChain.reset();
    widthDelay.reset();
    forceRefresh();
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::setProcessingPath (Path newPath, lanes::MathMode newMode) noexcept
{
    path = newPath;
    mathMode = lanes::hasFastMath() ? newMode : lanes::MathMode::exact;
    laneChain.setMath ({ mathMode });
    forceRefresh(); // only the chains in use follow the settings
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::forceRefresh() noexcept
{
    seenGeneration = settingsGeneration.load (std::memory_order_acquire) - 1;
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::refreshIfSettingsChanged() noexcept
{
    const auto generation = settingsGeneration.load (std::memory_order_acquire);
    if (generation == seenGeneration)
        return;

    seenGeneration = generation;
    refreshColumns();
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::refreshColumns() noexcept
{
    using Strip = qdsp::ChannelStrip<SampleType>;
    strip.setColumn (Strip::left, stripSettingsOf<SampleType> (settings.left));
    strip.setColumn (Strip::mid, stripSettingsOf<SampleType> (settings.mid));
    strip.setColumn (Strip::right, stripSettingsOf<SampleType> (settings.right));

    const std::array<const ColumnSettings*, 3> columns { &settings.mid, &settings.left, &settings.right };
    for (size_t i = 0; i < columns.size(); ++i)
    {
        const auto chainSettings = chainSettingsOf (*columns[i]);
        if (path == Path::lanes)
            laneChain.set ((int) i, chainSettings);
        else
            chains[i].set (0, chainSettings);
    }

    widthFactor = settings.width.load() / 100.0f;
}

template <typename SampleType>
typename QuorvaneMidSideProcessor<SampleType>::ChainOutputs
    QuorvaneMidSideProcessor<SampleType>::runChainsOneByOne (const qdsp::RoutedInputs<SampleType>& in) noexcept
{
    const auto mid = chains[0].processSample (in.midBus);
    const auto left = chains[1].processSample (in.leftChainInput);
    const auto right = chains[2].processSample (in.rightChainInput);
    return { mid, left, right };
}

template <typename SampleType>
typename QuorvaneMidSideProcessor<SampleType>::ChainOutputs
    QuorvaneMidSideProcessor<SampleType>::runChainsInLanes (const qdsp::RoutedInputs<SampleType>& in) noexcept
{
    const auto out = laneChain.processSample (lanes::make (in.midBus, in.leftChainInput, in.rightChainInput, 0.0f));

    alignas (16) float results[lanes::count];
    lanes::store (results, out);
    return { results[0], results[1], results[2] };
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = (int) block.getNumChannels();
    if (! prepared || numSamples <= 0 || numChannels <= 0)
        return;

    const auto divisor = static_cast<SampleType> (numChannels);

    for (int n = 0; n < numSamples; ++n)
    {
        refreshIfSettingsChanged();

        // Even channels make the left signal, odd channels the right.
        SampleType evenSum = 0, oddSum = 0;
        for (int ch = 0; ch < numChannels; ch += 2)
            evenSum += block.getSample (ch, n);
        for (int ch = 1; ch < numChannels; ch += 2)
            oddSum += block.getSample (ch, n);

        const auto left = evenSum / divisor, right = oddSum / divisor;
        const auto mid = (left + right) * static_cast<SampleType> (0.5);
        const auto side = (left - right) * static_cast<SampleType> (0.5);

        const auto routed = strip.process (side, mid, side);
        const auto out = path == Path::lanes ? runChainsInLanes (routed) : runChainsOneByOne (routed);

        widthDelay.pushSample (0, out.mid);
        const auto widthTerm = widthFactor * widthDelay.popSample (0);

        const auto even = outputMatrixGain * ((out.left + out.mid) + widthTerm);
        const auto odd = outputMatrixGain * ((out.mid - out.right) - widthTerm);

        for (int ch = 0; ch < numChannels; ++ch)
            block.setSample (ch, n, (ch % 2 == 0) ? even : odd);
    }
}

template class QuorvaneMidSideProcessor<float>;
