/*
 * Runs the mid/side signal path. Each host block is cut into sub-blocks; before each one, moved
 * parameter values are copied from the inbox into the settings record, and only the stages those
 * parameters feed are updated. A sub-block is split into left and right means, turned into mid and
 * side, routed by the strip into three chain buffers, then equalised, coloured (through the
 * harmonic stages when oversampling is on) and compressed. Finally it is recombined with a
 * delayed-mid width term and mixed with the dry signal. prepare must run with a positive rate
 * before process does anything.
 */
#include "QuorvaneMidSideProcessor.h"

//==============================================================================
namespace quorvane
{
namespace
{
// Column values in the stages' own units.
dsp::EqualiserBand bandOf (const ColumnSettings& c, int band) noexcept
{
    // The band values are read from the settings' atomic floats at the moment the stage is
    // updated.
    const auto& b = c.bands[(size_t) band];
    return { b.frequency.load(), b.q.load(), b.gainDb.load() };
}

template <typename Strip>
typename Strip::ColumnSettings stripSettingsOf (const ColumnSettings& c) noexcept
{
    // The values are given in order, so they must match the order of Strip::ColumnSettings'
    // members.
    return { isOn (c.phase), isOn (c.mute), c.volumeDb.load(), c.pan.load(), isOn (c.flip) };
}

template <typename Strip>
typename Strip::Column stripColumnOf (Column column) noexcept
{
    // Any column that is neither left nor right maps to the strip's mid column.
    return column == Column::left ? Strip::left : column == Column::right ? Strip::right : Strip::mid;
}

/** The record's fields in parameter order, found once. */
std::array<RelaxedFloat*, numParameters> fieldsInOrder (EngineSettings& settings) noexcept
{
    // The k-th field visited goes into slot k; these slots must line up with inbox indices,
    // because applyMovedValues stores inbox value i into fields[i].
    std::array<RelaxedFloat*, numParameters> fields {};
    size_t index = 0;
    settings.forEachInParameterOrder ([&] (RelaxedFloat& value) { fields[index++] = &value; });
    return fields;
}
} // namespace
} // namespace quorvane

//==============================================================================
using namespace quorvane;

// fields is filled in the initialiser list, before the body pushes every default setting into the
// stages.
template <typename SampleType>
QuorvaneMidSideProcessor<SampleType>::QuorvaneMidSideProcessor() : fields (fieldsInOrder (settings))
{
    setMathMode (lanes::MathMode::fast);
    _applyStages (stage::all);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto sampleRate = static_cast<float> (spec.sampleRate);
    chains.prepare (spec);
    // The delay length in samples is clamped between 0 and one second of samples, and a
    // non-positive rate gives 0.
    widthDelay.prepare (juce::jlimit (0.0f, juce::jmax (0.0f, sampleRate), widthDelaySeconds * sampleRate), subBlockSize);
    reset();
    rate = spec.sampleRate;
    // A rate of 0 leaves the engine unprepared, and process then returns without touching the
    // block.
    prepared = spec.sampleRate > 0.0;
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::reset() noexcept
{
    chains.reset();
    widthDelay.reset();
    refreshWhole();
}

//==============================================================================
template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::listenTo (ParameterInbox& source) noexcept
{
    inbox = &source;
    refreshWhole();
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::setSettings (const EngineSettings& newSettings) noexcept
{
    // The whole record is replaced, bypassing the inbox, so every stage is updated.
    settings = newSettings;
    _applyStages (stage::all);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::applyMovedValues() noexcept
{
    // Without an inbox there is nothing to read, so only a pending whole refresh is applied.
    if (inbox == nullptr)
    {
        if (wholeRefreshPending)
            _applyStages (stage::all);
        wholeRefreshPending = false;
        return;
    }

    // The flags are taken even for a whole refresh, so they do not count twice.
    auto moved = inbox->takeMoved();
    if (wholeRefreshPending)
        moved = MovedSet::all();
    wholeRefreshPending = false;
    // With nothing moved the stages stay as they are, so a quiet sub-block costs only the inbox
    // check.
    if (moved.empty())
        return;

    StageSet stages = stage::none;
    // Each moved value is copied in and the stage bits it drives are ORed together, so several
    // moves that reach one stage update it once, in the single call below.
    moved.forEach ([&] (int index)
                   {
                       fields[(size_t) index]->store (inbox->read (index));
                       stages |= stage::byParameter[(size_t) index];
                   });
    _applyStages (stages);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_applyStages (StageSet stages) noexcept
{
    // Only columns with at least one stage bit set are revisited.
    for (auto column : columns)
        if ((stages & stage::columnMask (column)) != 0)
            _applyColumn (column, stages);

    if ((stages & stage::width) != 0)
        widthFactor = settings.width.load() / 100.0f;
    if ((stages & stage::input) != 0)
        inputStage.setGainDecibels (settings.input.load());
    if ((stages & stage::mix) != 0)
        wetShare = settings.mix.load() / 100.0f;
    if ((stages & stage::output) != 0)
        outputStage.setGainDecibels (settings.output.load());
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_applyColumn (Column column, StageSet stages) noexcept
{
    const auto& c = settings.column (column);
    const auto has = [&] (stage::ColumnStage s) { return (stages & stage::ofColumn (column, s)) != 0; };
    auto chain = chains.chain ((int) column);

    if (has (stage::strip))
        strip.setColumn (stripColumnOf<Strip> (column), stripSettingsOf<Strip> (c));
    // The band stages are consecutive, so band1 + band selects bands 1 to 4 for indices 0 to 3.
    for (int band = 0; band < 4; ++band)
        if (has ((stage::ColumnStage) (stage::band1 + band)))
            chain.setBand (band, bandOf (c, band));
    if (has (stage::shelves))
        chain.setShelves (isOn (c.lowShelf), isOn (c.highShelf));
    if (has (stage::colour))
        chain.setColour (colourFromValue (c.colour), c.driveDb.load());
    if (has (stage::compressor))
        chain.setCompressor (selectorIndexFromValue (c.character), c.compressorGainDb.load());
}

//==============================================================================
template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::process (const juce::dsp::ProcessContextReplacing<SampleType>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    if (! prepared || numSamples <= 0 || block.getNumChannels() == 0)
        return;

    // A 600-sample block with sub-blocks of 256 runs as 256, 256 and 88 samples.
    for (int start = 0; start < numSamples; start += subBlockSize)
        _processSubBlock (block, start, juce::jmin (subBlockSize, numSamples - start));

    // Gain reductions are published once per host block, after all its sub-blocks.
    if (metering != nullptr)
        _publishColumns();
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_processSubBlock (Block& block, int start, int numSamples) noexcept
{
    // Parameter changes take effect at sub-block boundaries, never within one.
    applyMovedValues();
    _inputStage (block, start, numSamples);
    _splitAndStrip (block, start, numSamples);
    _runChains (numSamples);
    // Metering sits between the chains and the recombination, so it sees the three processed
    // column signals.
    if (metering != nullptr)
        _meterColumns (numSamples);
    _recombine (numSamples);
    _mixAndOutputStage (block, start, numSamples);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_inputStage (Block& block, int start, int numSamples) noexcept
{
    // The block becomes the dry signal.
    if (harmonicStages != nullptr)
    {
        std::array<float*, 2> channels {};
        const auto numChannels = juce::jmin ((int) block.getNumChannels(), 2);
        for (int ch = 0; ch < numChannels; ++ch)
            channels[(size_t) ch] = block.getChannelPointer ((size_t) ch) + start;
        harmonicStages->clipInput (channels.data(), numChannels, numSamples, inputStage.getGain());
        return;
    }
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        inputStage.process (block.getChannelPointer (ch) + start, numSamples, chains.getKernels());
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_splitAndStrip (const Block& block, int start, int numSamples) noexcept
{
    // Even channels make the left signal, odd channels the right, each the
    // mean of its channels.
    const auto numChannels = (int) block.getNumChannels();
    // Both sums are divided by the total channel count: stereo gives left = L/2 and right = R/2,
    // while mono gives left = the sample and right = 0.
    const auto divisor = static_cast<SampleType> (numChannels);
    if (numChannels == 2)
    {
        const auto* even = block.getChannelPointer (0) + start;
        const auto* odd = block.getChannelPointer (1) + start;
        for (int i = 0; i < numSamples; ++i)
        {
            leftInput[(size_t) i] = even[i] / divisor;
            rightInput[(size_t) i] = odd[i] / divisor;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            SampleType evenSum = 0, oddSum = 0;
            for (int ch = 0; ch < numChannels; ch += 2)
                evenSum += block.getSample (ch, start + i);
            for (int ch = 1; ch < numChannels; ch += 2)
                oddSum += block.getSample (ch, start + i);
            leftInput[(size_t) i] = evenSum / divisor;
            rightInput[(size_t) i] = oddSum / divisor;
        }
    }
    // The tail up to a multiple of the lane count is zeroed: with 10 samples and 4 lanes, indices
    // 10 and 11 are set to 0, so the vector loop reads defined values.
    for (int i = numSamples; i % lanes::count != 0; ++i)
        leftInput[(size_t) i] = rightInput[(size_t) i] = 0;

    // Mid and side through the strips, four samples at a time.
    const auto half = lanes::splat (0.5f);
    for (int i = 0; i < numSamples; i += lanes::count)
    {
        const auto left = lanes::load (leftInput.data() + i), right = lanes::load (rightInput.data() + i);
        // Mid is (L + R) / 2 and side is (L - R) / 2; for L = 1 and R = 0 both are 0.5.
        const auto mid = (left + right) * half, side = (left - right) * half;
        const auto routed = strip.process (side, mid, side);
        // Buffer 0 carries the mid bus and buffers 1 and 2 the left and right chain inputs;
        // _recombine reads them in that order.
        lanes::store (chainBuffers[0].data() + i, routed.midBus);
        lanes::store (chainBuffers[1].data() + i, routed.leftChainInput);
        lanes::store (chainBuffers[2].data() + i, routed.rightChainInput);
    }
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_runChains (int numSamples) noexcept
{
    const dsp::LaneChains::Buffers buffers { chainBuffers[0].data(), chainBuffers[1].data(), chainBuffers[2].data() };
    // The order is always equalise, colour, compress; only the colour step is routed through the
    // harmonic stages when they are active.
    chains.equalise (buffers, numSamples);
    if (harmonicStages != nullptr)
        harmonicStages->colour (buffers, numSamples,
                                [this] (int c, float* x, int n) { chains.colour (c, x, n); });
    else
        for (int c = 0; c < dsp::LaneChains::numChains; ++c)
            chains.colour (c, buffers[(size_t) c], numSamples);
    chains.compress (buffers, numSamples);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_meterColumns (int numSamples) noexcept
{
    metering->addToColumns ({ chainBuffers[0].data(), chainBuffers[1].data(), chainBuffers[2].data() }, numSamples);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_publishColumns() noexcept
{
    std::array<float, dsp::LaneChains::numChains> reductions {};
    for (int c = 0; c < dsp::LaneChains::numChains; ++c)
        reductions[(size_t) c] = chains.gainReductionDecibels (c);
    metering->publishColumns (reductions, rate);
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_recombine (int numSamples) noexcept
{
    // The delayed copy of the processed mid feeds the width term below.
    widthDelay.process (chainBuffers[0].data(), delayedMid.data(), numSamples);

    // Whole vectors: the samples past the end are computed and dropped.
    const auto w = lanes::splat (widthFactor), gain = lanes::splat (outputMatrixGain);
    for (int i = 0; i < numSamples; i += lanes::count)
    {
        const auto mid = lanes::load (chainBuffers[0].data() + i), left = lanes::load (chainBuffers[1].data() + i),
                   right = lanes::load (chainBuffers[2].data() + i);
        const auto widthTerm = w * lanes::load (delayedMid.data() + i);
        // Even output = gain × (left + mid + w × delayedMid) and odd output = gain × (mid − right
        // − w × delayedMid); with w = 0 the width term drops out.
        lanes::store (wetEven.data() + i, gain * ((left + mid) + widthTerm));
        lanes::store (wetOdd.data() + i, gain * ((mid - right) - widthTerm));
    }
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_mixAndOutputStage (Block& block, int start, int numSamples) noexcept
{
    if (harmonicStages != nullptr)
    {
        _mixAndOutputStageAtHigherRate (block, start, numSamples);
        return;
    }

    // Even channels take the even wet signal and odd channels the odd one, so channel 2 of a
    // four-channel block mixes like channel 0.
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* x = block.getChannelPointer (ch) + start;
        _mixWet (x, (ch % 2 == 0 ? wetEven : wetOdd).data(), numSamples);
        outputStage.process (x, numSamples, chains.getKernels());
    }
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_mixWet (SampleType* x, const SampleType* wet, int numSamples) const noexcept
{
    // Each sample becomes dry × (1 − wetShare) + wet × wetShare; with wetShare 0.25, a dry 1 and a
    // wet 0 give 0.75.
    const auto wetGain = lanes::splat (wetShare), dryGain = lanes::splat (1.0f - wetShare);
    int n = 0;
    // The host pointer plus start may not be aligned, so x uses unaligned access, while wet is
    // read aligned from the start of its buffer; leftover samples are mixed one at a time.
    for (; n + lanes::count <= numSamples; n += lanes::count)
        lanes::storeUnaligned (x + n, dryGain * lanes::loadUnaligned (x + n) + wetGain * lanes::load (wet + n));
    for (; n < numSamples; ++n)
        x[n] = (1.0f - wetShare) * x[n] + wetShare * wet[n];
}

template <typename SampleType>
void QuorvaneMidSideProcessor<SampleType>::_mixAndOutputStageAtHigherRate (Block& block, int start,
                                                                           int numSamples) noexcept
{
    std::array<float*, 2> channels {};
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), 2);
    // Only the first two channels go through the higher-rate path.
    for (int ch = 0; ch < numChannels; ++ch)
        channels[(size_t) ch] = block.getChannelPointer ((size_t) ch) + start;

    // The dry signal waits for the colours' resampling (no need while the mix
    // is all wet), then both are mixed and clipped at the higher rate.
    if (wetShare < 1.0f)
        harmonicStages->alignDry (channels.data(), numChannels, numSamples);
    else
        harmonicStages->skipDry();
    for (int ch = 0; ch < numChannels; ++ch)
        _mixWet (channels[(size_t) ch], (ch % 2 == 0 ? wetEven : wetOdd).data(), numSamples);
    // The output stage's limit to full scale holds at the higher rate; the
    // downsampler may ring a little beyond it, as any band-limited signal
    // does. Clipping again here would bring the aliasing back.
    harmonicStages->clipOutput (channels.data(), numChannels, numSamples, outputStage.getGain());
}

// Only the float engine is compiled, which is what the processor uses.
template class QuorvaneMidSideProcessor<float>;
