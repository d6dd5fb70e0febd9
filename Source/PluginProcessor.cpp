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
    engine.changeSettings ([this] (EngineSettings& settings)
                           {
                               size_t index = 0;
                               settings.forEachInParameterOrder ([this, &index] (RelaxedFloat& value)
                                                                 { value = rawValues[index++]->load (std::memory_order_relaxed); });
                               jassert (index == quorvane::numParameters);
                           });
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto channels = getTotalNumOutputChannels();
    // The wet copy holds at least 64 samples; longer blocks than announced are
    // processed in pieces.
    const auto capacity = juce::jmax (samplesPerBlock, 64);
    engine.prepare ({ sampleRate, (juce::uint32) capacity, (juce::uint32) juce::jmax (0, channels) });
    wetBuffer.setSize (juce::jmax (2, channels), capacity);
    wetBuffer.clear();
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
    const auto capacity = wetBuffer.getNumSamples();
    if (channels < 1 || capacity < 1)
        return;

    auto* const* data = buffer.getArrayOfWritePointers();
    std::array<float*, 2> chunk {};
    jassert (channels <= (int) chunk.size());

    for (int start = 0; start < numSamples; start += capacity)
    {
        for (int ch = 0; ch < channels && ch < (int) chunk.size(); ++ch)
            chunk[(size_t) ch] = data[ch] + start;
        _processChunk (chunk.data(), juce::jmin (channels, (int) chunk.size()), juce::jmin (capacity, numSamples - start));
    }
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
    const auto state = parameters.copyState();
    const auto xml = state.createXml();
    destData.reset();
    if (xml != nullptr)
        copyXmlToBinary (*xml, destData);
}

void TWQuorvaneMidSideProcessorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto currentValue = [this] (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); };
    if (auto state = quorvane::state::readState (data, sizeInBytes, parameters.state.getType(), currentValue))
        parameters.replaceState (*state);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TWQuorvaneMidSideProcessorAudioProcessor();
}
