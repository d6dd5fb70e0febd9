#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "state/SavedState.h"

//==============================================================================
TWQuorvaneMidSideProcessorAudioProcessor::TWQuorvaneMidSideProcessorAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout())
{
    const auto& specs = quorvane::parameterSpecs();
    std::array<std::atomic<float>*, quorvane::numParameters> rawValues {};
    for (size_t i = 0; i < specs.size(); ++i)
    {
        rawValues[i] = parameters.getRawParameterValue (specs[i].id);
        jassert (rawValues[i] != nullptr);
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters.getParameter (specs[i].id));
        jassert (parameter != nullptr && parameter->getParameterIndex() == (int) i);
        idTexts[i] = parameter->paramID.getCharPointer().getAddress();
    }
    inbox.connect (rawValues);
    engine.listenTo (inbox);
    for (auto& path : oversampled)
        path.engine.listenTo (inbox);

    for (const auto& spec : specs)
        parameters.addParameterListener (spec.id, this);

    // Made here for the default layout so that the latency of every factor is
    // known before the first prepareToPlay.
    makeResamplers (2);
}

TWQuorvaneMidSideProcessorAudioProcessor::~TWQuorvaneMidSideProcessorAudioProcessor()
{
    for (const auto& spec : quorvane::parameterSpecs())
        parameters.removeParameterListener (spec.id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout TWQuorvaneMidSideProcessorAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    list.reserve (quorvane::numParameters);

    for (const auto& spec : quorvane::parameterSpecs())
        list.push_back (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { spec.id, 1 },
                                                                     spec.name,
                                                                     quorvane::makeRange (spec.kind),
                                                                     spec.defaultValue));

    return { list.begin(), list.end() };
}

//==============================================================================
const juce::String TWQuorvaneMidSideProcessorAudioProcessor::getName() const
{
    return "Quorvane Mid Side Processor";
}

double TWQuorvaneMidSideProcessorAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TWQuorvaneMidSideProcessorAudioProcessor::acceptsMidi() const { return false; }
bool TWQuorvaneMidSideProcessorAudioProcessor::producesMidi() const { return false; }
bool TWQuorvaneMidSideProcessorAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TWQuorvaneMidSideProcessorAudioProcessor::createEditor()
{
    return new TWQuorvaneMidSideProcessorAudioProcessorEditor (*this, parameters);
}

bool TWQuorvaneMidSideProcessorAudioProcessor::hasEditor() const { return true; }

int TWQuorvaneMidSideProcessorAudioProcessor::getNumPrograms() { return 1; }
int TWQuorvaneMidSideProcessorAudioProcessor::getCurrentProgram() { return 0; }
void TWQuorvaneMidSideProcessorAudioProcessor::setCurrentProgram (int) {}
const juce::String TWQuorvaneMidSideProcessorAudioProcessor::getProgramName (int) { return {}; }
void TWQuorvaneMidSideProcessorAudioProcessor::changeProgramName (int, const juce::String&) {}

bool TWQuorvaneMidSideProcessorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out;
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    inbox.markMoved (_indexOf (parameterID));
}

int TWQuorvaneMidSideProcessorAudioProcessor::_indexOf (const juce::String& parameterID) const
{
    // The value-tree state passes each parameter's own ID string, so its text
    // is found by address; the catalogue order is the engine's.
    const auto* text = parameterID.getCharPointer().getAddress();
    for (size_t i = 0; i < idTexts.size(); ++i)
        if (idTexts[i] == text)
            return (int) i;

    const auto& specs = quorvane::parameterSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].id == parameterID)
            return (int) i;
    return -1;
}

//==============================================================================
TWQuorvaneMidSideProcessorAudioProcessor::OversampledPath*
    TWQuorvaneMidSideProcessorAudioProcessor::pathFor (int factor) noexcept
{
    for (size_t i = 0; i < oversampled.size(); ++i)
        if (quorvane::oversamplingFactors[i + 1] == factor)
            return &oversampled[i];
    return nullptr;
}

namespace
{
/** The delay of a resampler's way up and down, in host samples, measured as
    the shift of a smooth pulse's centre. The framework's figure for its
    whole-sample mode is one sample short at some factors (its fractional
    compensation delays one sample more than it reports). */
int measureDelay (juce::dsp::Oversampling<float>& resampler, int numChannels)
{
    constexpr int length = 512, pulseStart = 64, pulseLength = 64;
    juce::AudioBuffer<float> pulse (numChannels, length);
    pulse.clear();
    for (int n = 0; n < pulseLength; ++n)
        pulse.setSample (0, pulseStart + n, 1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) n / pulseLength));
    const auto centreOf = [&pulse]
    {
        double moment = 0.0, sum = 0.0;
        for (int n = 0; n < length; ++n)
        {
            moment += n * (double) pulse.getSample (0, n);
            sum += pulse.getSample (0, n);
        }
        return moment / sum;
    };
    const auto centreIn = centreOf();

    resampler.initProcessing ((size_t) length);
    juce::dsp::AudioBlock<float> block (pulse);
    resampler.processSamplesUp (block);
    resampler.processSamplesDown (block);
    resampler.reset();
    return juce::roundToInt (centreOf() - centreIn);
}
} // namespace

void TWQuorvaneMidSideProcessorAudioProcessor::makeResamplers (int numChannels)
{
    if (numChannels == resamplerChannels)
        return;

    // Linear-phase half-band filters with a whole number of samples of latency,
    // so the host can compensate it exactly.
    for (size_t i = 0; i < oversampled.size(); ++i)
    {
        auto& path = oversampled[i];
        path.resampler = std::make_unique<juce::dsp::Oversampling<float>> (
            (size_t) numChannels, (size_t) quorvane::oversamplingStages (quorvane::oversamplingFactors[i + 1]),
            juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, true);
        path.latency = measureDelay (*path.resampler, numChannels);
    }
    resamplerChannels = numChannels;
}

void TWQuorvaneMidSideProcessorAudioProcessor::setOversamplingFactor (int factor)
{
    if (! quorvane::isOversamplingFactor (factor))
        factor = 1;
    requestedFactor.store (factor, std::memory_order_relaxed);
    const auto* path = pathFor (factor);
    setLatencySamples (path != nullptr ? path->latency : 0);
}

void TWQuorvaneMidSideProcessorAudioProcessor::switchToRequestedFactor() noexcept
{
    const auto factor = requestedFactor.load (std::memory_order_relaxed);
    if (factor == activeFactor)
        return;

    // The newly used path starts from silence, as after prepareToPlay, and
    // reads every value afresh.
    if (auto* path = pathFor (factor))
    {
        path->resampler->reset();
        path->engine.reset();
    }
    else
    {
        engine.reset();
    }
    activeFactor = factor;
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto channels = getTotalNumOutputChannels();
    // The resamplers take at most this many samples at once; longer blocks
    // than announced are processed in pieces.
    const auto capacity = juce::jmax (samplesPerBlock, 64);
    chunkCapacity = capacity;
    engine.prepare ({ sampleRate, (juce::uint32) capacity, (juce::uint32) juce::jmax (0, channels) });

    makeResamplers (juce::jlimit (1, 2, channels));
    for (size_t i = 0; i < oversampled.size(); ++i)
    {
        const auto factor = quorvane::oversamplingFactors[i + 1];
        auto& path = oversampled[i];
        path.resampler->initProcessing ((size_t) capacity);
        path.resampler->reset();
        path.engine.prepare ({ sampleRate * factor, (juce::uint32) (capacity * factor),
                               (juce::uint32) juce::jmax (0, channels) });
    }
    activeFactor = requestedFactor.load (std::memory_order_relaxed);
    setOversamplingFactor (activeFactor);
    metering.prepare (sampleRate);

    // Processing starts from the parameters' current values.
    auto* path = pathFor (activeFactor);
    (path != nullptr ? path->engine : engine).applyMovedValues();
}

void TWQuorvaneMidSideProcessorAudioProcessor::releaseResources() {}

void TWQuorvaneMidSideProcessorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto totalIn = getTotalNumInputChannels();
    const auto totalOut = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    for (auto ch = totalIn; ch < totalOut; ++ch)
        buffer.clear (ch, 0, numSamples);

    if (numSamples < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    // Only the channels prepared for are processed; a block longer than
    // announced is handled in pieces rather than by allocating here.
    const auto channels = juce::jmin (totalOut, buffer.getNumChannels(), 2);
    const auto capacity = chunkCapacity;
    if (channels < 1 || capacity < 1)
        return;

    switchToRequestedFactor();
    auto* path = pathFor (activeFactor);
    auto* const* data = buffer.getArrayOfWritePointers();

    // Closed meter panel: the one load in beginBlock is all metering costs.
    const auto metered = metering.beginBlock();
    (path != nullptr ? path->engine : engine).setMetering (metered ? &metering : nullptr);
    if (metered)
        metering.measureInput (data, channels, numSamples);

    if (path == nullptr)
    {
        juce::dsp::AudioBlock<float> block (data, (size_t) channels, (size_t) numSamples);
        engine.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    else
    {
        std::array<float*, 2> chunk {};
        for (int start = 0; start < numSamples; start += capacity)
        {
            for (int ch = 0; ch < channels; ++ch)
                chunk[(size_t) ch] = data[ch] + start;
            processOversampledChunk (*path, chunk.data(), juce::jmin (channels, resamplerChannels),
                                     juce::jmin (capacity, numSamples - start));
        }
    }

    if (metered)
        metering.measureOutput (data, channels, numSamples);

    listen.process (data, channels, numSamples);
}

void TWQuorvaneMidSideProcessorAudioProcessor::processOversampledChunk (OversampledPath& path, float* const* channels,
                                                                        int numChannels, int numSamples) noexcept
{
    // The input stage turns NaN into silence and limits infinities to full
    // scale; here they would reach the upsampler's filter first and stay in
    // its memory, so they are replaced before it.
    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < numSamples; ++n)
            if (auto& x = channels[ch][n]; ! std::isfinite (x))
                x = std::isnan (x) ? 0.0f : std::copysign (1.0f, x);

    juce::dsp::AudioBlock<float> block (channels, (size_t) numChannels, (size_t) numSamples);
    auto up = path.resampler->processSamplesUp (block);

    path.engine.process (juce::dsp::ProcessContextReplacing<float> (up));

    // The output stage's limit to full scale holds at the higher rate; the
    // downsampler may ring a little beyond it, as any band-limited signal
    // does. Clipping again here would bring the aliasing back.
    path.resampler->processSamplesDown (block);
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    quorvane::state::writeOversamplingFactor (state, getOversamplingFactor());
    const auto xml = state.createXml();
    destData.reset();
    if (xml != nullptr)
        copyXmlToBinary (*xml, destData);
}

void TWQuorvaneMidSideProcessorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto currentValue = [this] (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); };
    if (auto state = quorvane::state::readState (data, sizeInBytes, parameters.state.getType(), currentValue))
    {
        // The factor lives in the processor; the tree keeps the parameters.
        const auto factor = quorvane::state::readOversamplingFactor (*state);
        quorvane::state::writeOversamplingFactor (*state, 1);
        parameters.replaceState (*state);
        setOversamplingFactor (factor);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TWQuorvaneMidSideProcessorAudioProcessor();
}
