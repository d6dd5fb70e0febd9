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
    // Field order is parameter order, so the raw values are taken in turn.
    size_t index = 0;
    auto& settings = engine.settings;

#define QUORVANE_COPY_COLUMN_FIELD(col, Col, Word, name, kind, def) \
    settings.col##Word = rawValues[index++]->load (std::memory_order_relaxed);
#define QUORVANE_COPY_GLOBAL_FIELD(id, name, kind, def) \
    settings.id = rawValues[index++]->load (std::memory_order_relaxed);
    QUORVANE_ALL_PARAMETERS (QUORVANE_COPY_COLUMN_FIELD, QUORVANE_COPY_GLOBAL_FIELD)
#undef QUORVANE_COPY_COLUMN_FIELD
#undef QUORVANE_COPY_GLOBAL_FIELD

    jassert (index == quorvane::numParameters);
    engine.settingsChanged();
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto channels = getTotalNumOutputChannels();
    engine.prepare (sampleRate, samplesPerBlock, channels);
    wetBuffer.setSize (juce::jmax (2, channels), engine.getBlockCapacity());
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
    const auto capacity = engine.getBlockCapacity();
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

void TWQuorvaneMidSideProcessorAudioProcessor::softClipFrame (float* const* channels, int numChannels, int n, float gain) noexcept
{
    if (numChannels == 2)
        quorvane::softClipPair (channels[0][n], channels[1][n], gain);
    else
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][n] = quorvane::softClipStage (channels[ch][n], gain);
}

void TWQuorvaneMidSideProcessorAudioProcessor::_processChunk (float* const* channels, int numChannels, int numSamples)
{
    auto& settings = engine.settings;

    // Input stage on the dry block.
    for (int n = 0; n < numSamples; ++n)
        softClipFrame (channels, numChannels, n, inputGain (settings.input.load()));

    // The wet copy, a view into preallocated storage.
    juce::AudioBuffer<float> wet (wetBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        juce::FloatVectorOperations::copy (wet.getWritePointer (ch), channels[ch], numSamples);

    engine.process (wet);

    // Mix and output stage.
    for (int n = 0; n < numSamples; ++n)
    {
        const auto wetShare = settings.mix.load() / 100.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][n] = (1.0f - wetShare) * channels[ch][n] + wetShare * wet.getSample (ch, n);
        softClipFrame (channels, numChannels, n, outputGain (settings.output.load()));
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
