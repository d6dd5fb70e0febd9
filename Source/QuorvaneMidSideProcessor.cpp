#include "QuorvaneMidSideProcessor.h"

//==============================================================================
namespace quorvane
{
namespace
{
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
    laneChains.prepare (spec);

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
    laneChains.reset();
    widthDelay.reset();
    forceRefresh();
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::setProcessingPath (Path newPath, lanes::MathMode newMode) noexcept
{
    path = newPath;
    mathMode = lanes::hasFastMath() ? newMode : lanes::MathMode::exact;
    laneChains.setMath ({ mathMode });
    forceRefresh(); // only the chains in use follow the settings
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::setHarmonicStages (HarmonicStages* stages) noexcept
{
    if (stages == harmonicStages)
        return;
    harmonicStages = stages;
    forceRefresh(); // the lanes may take over from the scalar chains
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
        if (usesLanes())
            laneChains.set ((int) i, chainSettings);
        else
            chains[i].set (0, chainSettings);
        laneColours.setColour ((int) i, chainSettings.colour);
        laneColours.setDriveDecibels ((int) i, chainSettings.driveDb);
    }

    widthFactor = settings.width.load() / 100.0f;
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    if (! prepared || numSamples <= 0 || block.getNumChannels() == 0)
        return;

    for (int start = 0; start < numSamples; start += subBlockSize)
        processSubBlock (block, start, juce::jmin (subBlockSize, numSamples - start));
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::processSubBlock (juce::dsp::AudioBlock<SampleType>& block, int start,
                                                            int numSamples) noexcept
{
    refreshIfSettingsChanged();
    splitAndRoute (block, start, numSamples);
    runChains (numSamples);
    recombine (block, start, numSamples);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::splitAndRoute (const juce::dsp::AudioBlock<SampleType>& block, int start,
                                                          int numSamples) noexcept
{
    const auto numChannels = (int) block.getNumChannels();
    const auto divisor = static_cast<SampleType> (numChannels);

    for (int i = 0; i < numSamples; ++i)
    {
        // Even channels make the left signal, odd channels the right.
        SampleType evenSum = 0, oddSum = 0;
        for (int ch = 0; ch < numChannels; ch += 2)
            evenSum += block.getSample (ch, start + i);
        for (int ch = 1; ch < numChannels; ch += 2)
            oddSum += block.getSample (ch, start + i);

        const auto left = evenSum / divisor, right = oddSum / divisor;
        const auto mid = (left + right) * static_cast<SampleType> (0.5);
        const auto side = (left - right) * static_cast<SampleType> (0.5);

        const auto routed = strip.process (side, mid, side);
        chainBuffers[0][(size_t) i] = routed.midBus;
        chainBuffers[1][(size_t) i] = routed.leftChainInput;
        chainBuffers[2][(size_t) i] = routed.rightChainInput;
    }
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::runChains (int numSamples) noexcept
{
    const std::array<float*, 3> buffers { chainBuffers[0].data(), chainBuffers[1].data(), chainBuffers[2].data() };
    if (harmonicStages != nullptr)
    {
        laneChains.process (buffers, numSamples,
                            [this] (const std::array<float*, 3>& equalised, int n)
                            { harmonicStages->colour (equalised, n, laneColours, { mathMode }); });
        return;
    }
    if (path == Path::lanes)
    {
        laneChains.process (buffers, numSamples);
        return;
    }

    for (size_t chain = 0; chain < chains.size(); ++chain)
        for (int i = 0; i < numSamples; ++i)
            chainBuffers[chain][(size_t) i] = chains[chain].processSample (chainBuffers[chain][(size_t) i]);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::recombine (juce::dsp::AudioBlock<SampleType>& block, int start,
                                                      int numSamples) noexcept
{
    const auto numChannels = (int) block.getNumChannels();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto mid = chainBuffers[0][(size_t) i], left = chainBuffers[1][(size_t) i],
                   right = chainBuffers[2][(size_t) i];

        widthDelay.pushSample (0, mid);
        const auto widthTerm = widthFactor * widthDelay.popSample (0);

        const auto even = outputMatrixGain * ((left + mid) + widthTerm);
        const auto odd = outputMatrixGain * ((mid - right) - widthTerm);

        for (int ch = 0; ch < numChannels; ++ch)
            block.setSample (ch, start + i, (ch % 2 == 0) ? even : odd);
    }
}

template class QuorvaneMidSideProcessor<float>;
