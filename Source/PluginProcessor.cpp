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
    for (size_t i = 0; i < specs.size(); ++i)
    {
        rawValues[i] = parameters.getRawParameterValue (specs[i].id);
        jassert (rawValues[i] != nullptr);
    }

    levels = { parameters.getRawParameterValue (inputID), parameters.getRawParameterValue (mixID),
               parameters.getRawParameterValue (outputID) };

    for (const auto& spec : specs)
        parameters.addParameterListener (spec.id, this);

    // Prepared here for a common rate so that the latency of every factor is
    // known before the first prepareToPlay.
    prepareHarmonicStages (48000.0, 512);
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
void TWQuorvaneMidSideProcessorAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateParameters();
}

void TWQuorvaneMidSideProcessorAudioProcessor::updateParameters()
{
    // The settings visit their values in parameter order, as the raw values are kept.
    const auto copyValues = [this] (EngineSettings& settings)
    {
        size_t index = 0;
        settings.forEachInParameterOrder ([this, &index] (RelaxedFloat& value)
                                          { value = rawValues[index++]->load (std::memory_order_relaxed); });
        jassert (index == quorvane::numParameters);
    };
    engine.changeSettings (copyValues);
}

//==============================================================================
quorvane::HarmonicStages* TWQuorvaneMidSideProcessorAudioProcessor::stagesFor (int factor,
                                                                              quorvane::OversamplingMode mode) noexcept
{
    for (auto& stages : harmonicStages)
        if (stages.getFactor() == factor && stages.getMode() == mode)
            return &stages;
    return nullptr;
}

void TWQuorvaneMidSideProcessorAudioProcessor::prepareHarmonicStages (double sampleRate, int capacity)
{
    size_t i = 0;
    for (auto mode : { quorvane::OversamplingMode::minimumPhase, quorvane::OversamplingMode::linearPhase })
        for (auto factor : quorvane::oversamplingFactors)
            if (factor > 1)
                harmonicStages[i++].prepare (factor, mode, sampleRate, capacity);
    jassert (i == harmonicStages.size());
}

void TWQuorvaneMidSideProcessorAudioProcessor::reportLatency()
{
    const auto* stages = stagesFor (getOversamplingFactor(), getOversamplingMode());
    setLatencySamples (stages != nullptr ? stages->getLatency() : 0);
}

void TWQuorvaneMidSideProcessorAudioProcessor::setOversamplingFactor (int factor)
{
    if (! quorvane::isOversamplingFactor (factor))
        factor = 1;
    requestedFactor.store (factor, std::memory_order_relaxed);
    reportLatency();
}

void TWQuorvaneMidSideProcessorAudioProcessor::setOversamplingMode (quorvane::OversamplingMode mode)
{
    if (mode != quorvane::OversamplingMode::linearPhase)
        mode = quorvane::OversamplingMode::minimumPhase;
    requestedMode.store ((int) mode, std::memory_order_relaxed);
    reportLatency();
}

void TWQuorvaneMidSideProcessorAudioProcessor::switchToRequestedOversampling() noexcept
{
    const auto factor = requestedFactor.load (std::memory_order_relaxed);
    const auto mode = requestedMode.load (std::memory_order_relaxed);
    if (factor == activeFactor && mode == activeMode)
        return;

    // Newly used stages start from silence, as after prepareToPlay; the engine
    // runs on at the host's rate.
    activeStages = stagesFor (factor, (quorvane::OversamplingMode) mode);
    if (activeStages != nullptr)
        activeStages->reset();
    engine.setHarmonicStages (activeStages);
    activeFactor = factor;
    activeMode = mode;
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto channels = getTotalNumOutputChannels();
    // The wet copy holds at least 64 samples; longer blocks than announced are
    // processed in pieces.
    const auto capacity = juce::jmax (samplesPerBlock, 64);
    chunkCapacity = capacity;
    engine.prepare ({ sampleRate, (juce::uint32) capacity, (juce::uint32) juce::jmax (0, channels) });
    wetBuffer.setSize (juce::jmax (2, channels), capacity);
    wetBuffer.clear();

    prepareHarmonicStages (sampleRate, capacity);
    activeFactor = requestedFactor.load (std::memory_order_relaxed);
    activeMode = requestedMode.load (std::memory_order_relaxed);
    activeStages = stagesFor (activeFactor, (quorvane::OversamplingMode) activeMode);
    engine.setHarmonicStages (activeStages);
    reportLatency();
    updateParameters();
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
    const auto channels = juce::jmin (totalOut, buffer.getNumChannels(), wetBuffer.getNumChannels());
    const auto capacity = chunkCapacity;
    if (channels < 1 || capacity < 1)
        return;

    switchToRequestedOversampling();

    auto* const* data = buffer.getArrayOfWritePointers();
    std::array<float*, 2> chunk {};
    jassert (channels <= (int) chunk.size());

    for (int start = 0; start < numSamples; start += capacity)
    {
        for (int ch = 0; ch < channels && ch < (int) chunk.size(); ++ch)
            chunk[(size_t) ch] = data[ch] + start;
        const auto chunkChannels = juce::jmin (channels, (int) chunk.size());
        const auto chunkSamples = juce::jmin (capacity, numSamples - start);
        if (activeStages != nullptr)
            processOversampledChunk (*activeStages, chunk.data(), chunkChannels, chunkSamples);
        else
            _processChunk (chunk.data(), chunkChannels, chunkSamples);
    }
}

void TWQuorvaneMidSideProcessorAudioProcessor::processOversampledChunk (quorvane::HarmonicStages& stages,
                                                                        float* const* channels, int numChannels,
                                                                        int numSamples) noexcept
{
    // The levels are read once per chunk here: a change takes effect at the
    // next chunk.
    const auto gainOf = [] (const std::atomic<float>* decibels)
    { return quorvane::gainFromDecibels (decibels->load (std::memory_order_relaxed)); };

    stages.clipInput (channels, numChannels, numSamples, gainOf (levels.input));

    juce::AudioBuffer<float> wet (wetBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (wet.getWritePointer (ch), channels[ch], numSamples);
    juce::dsp::AudioBlock<float> wetBlock (wet);
    engine.process (juce::dsp::ProcessContextReplacing<float> (wetBlock));

    // The dry signal waits for the colours' resampling, then both are mixed.
    const auto wetShare = levels.mix->load (std::memory_order_relaxed) / 100.0f;
    if (wetShare < 1.0f)
        stages.alignDry (channels, numChannels, numSamples);
    else
        stages.skipDry();
    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < numSamples; ++n)
            channels[ch][n] = (1.0f - wetShare) * channels[ch][n] + wetShare * wet.getSample (ch, n);

    // The output stage's limit to full scale holds at the higher rate; the
    // downsampler may ring a little beyond it, as any band-limited signal
    // does. Clipping again here would bring the aliasing back.
    stages.clipOutput (channels, numChannels, numSamples, gainOf (levels.output));
}

void TWQuorvaneMidSideProcessorAudioProcessor::_processChunk (float* const* channels, int numChannels, int numSamples)
{
    // Input stage on the dry block.
    for (int n = 0; n < numSamples; ++n)
    {
        inputStage.setGainDecibels (levels.input->load (std::memory_order_relaxed));
        inputStage.processFrame (channels, numChannels, n);
    }

    // The wet copy, a view into preallocated storage.
    juce::AudioBuffer<float> wet (wetBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (wet.getWritePointer (ch), channels[ch], numSamples);

    juce::dsp::AudioBlock<float> wetBlock (wet);
    engine.process (juce::dsp::ProcessContextReplacing<float> (wetBlock));

    // Mix and output stage.
    for (int n = 0; n < numSamples; ++n)
    {
        const auto wetShare = levels.mix->load (std::memory_order_relaxed) / 100.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][n] = (1.0f - wetShare) * channels[ch][n] + wetShare * wet.getSample (ch, n);
        outputStage.setGainDecibels (levels.output->load (std::memory_order_relaxed));
        outputStage.processFrame (channels, numChannels, n);
    }
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    quorvane::state::writeOversamplingFactor (state, getOversamplingFactor());
    quorvane::state::writeOversamplingMode (state, getOversamplingMode());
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
        // The oversampling setting lives in the processor; the tree keeps the
        // parameters.
        const auto factor = quorvane::state::readOversamplingFactor (*state);
        const auto mode = quorvane::state::readOversamplingMode (*state);
        quorvane::state::writeOversamplingFactor (*state, 1);
        quorvane::state::writeOversamplingMode (*state, quorvane::OversamplingMode::minimumPhase);
        parameters.replaceState (*state);
        setOversamplingMode (mode);
        setOversamplingFactor (factor);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TWQuorvaneMidSideProcessorAudioProcessor();
}
