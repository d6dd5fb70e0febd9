/*
 * Hosts the mid/side engine as a plugin: it builds one float parameter per catalogue spec, indexes
 * each parameter's ID string, and turns every parameter change into a "moved" mark in an inbox
 * that the engine reads before each sub-block. The oversampling factor and mode are atomics that
 * any thread may set. The audio thread compares them with its own active copies at the start of
 * each block and hands the engine the matching pre-prepared harmonic stage set. prepareToPlay must
 * run before audio is processed. Saved state carries the parameter tree plus the oversampling
 * setting, which is restored through the setters rather than the tree.
 */
#include "PluginProcessor.h"
#include "PluginEditor.h"
#include "state/SavedState.h"

//==============================================================================
static_assert (quorvane::ParameterIdIndex::capacity >= quorvane::numParameters);

// The tree is built from createParameterLayout before the body runs, so every spec's parameter
// exists by the time the loop looks it up.
TWQuorvaneMidSideProcessorAudioProcessor::TWQuorvaneMidSideProcessorAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("PARAMETERS"), createParameterLayout())
{
    const auto& specs = quorvane::parameterSpecs();
    // Slot i holds the live value of catalogue entry i; the inbox reads values by that same index.
    std::array<std::atomic<float>*, quorvane::numParameters> rawValues {};
    for (size_t i = 0; i < specs.size(); ++i)
    {
        rawValues[i] = parameters.getRawParameterValue (specs[i].id);
        jassert (rawValues[i] != nullptr);
        auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters.getParameter (specs[i].id));
        // This ties the catalogue order to the host's parameter order; both the inbox and
        // stage::byParameter in the engine are indexed in that order.
        jassert (parameter != nullptr && parameter->getParameterIndex() == (int) i);
        // The key is the address of the parameter's own ID text, which is what parameterChanged
        // later receives, so most lookups avoid comparing strings.
        const auto added = idIndex.add (parameter->paramID.getCharPointer().getAddress(), (int) i);
        jassert (added);
        juce::ignoreUnused (added);
    }
    // The inbox must be connected before the engine listens to it, since from then on the engine
    // reads values through it.
    inbox.connect (rawValues);
    engine.listenTo (inbox);

    // Listeners are registered only after the index and inbox are ready, because parameterChanged
    // depends on both.
    for (const auto& spec : specs)
        parameters.addParameterListener (spec.id, this);

    // Prepared here for a common rate so that the latency of every factor and
    // mode is known before the first prepareToPlay.
    prepareHarmonicStages (48000.0);
}

TWQuorvaneMidSideProcessorAudioProcessor::~TWQuorvaneMidSideProcessorAudioProcessor()
{
    for (const auto& spec : quorvane::parameterSpecs())
        parameters.removeParameterListener (spec.id, this);
}

// One AudioParameterFloat per spec, in catalogue order, each with ID version 1; the constructor's
// assertion relies on this order.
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

// Mono or stereo only, and the input must match the output: mono in with stereo out is rejected,
// as is any surround set.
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

// Resolves an ID to its catalogue index: first by the text's address, then by comparing the text
// against each spec in turn, and finally -1 when no spec matches.
int TWQuorvaneMidSideProcessorAudioProcessor::_indexOf (const juce::String& parameterID) const
{
    // The value-tree state passes each parameter's own ID string, so its text
    // is found by address; the catalogue order is the engine's.
    if (const auto index = idIndex.find (parameterID.getCharPointer().getAddress()); index >= 0)
        return index;

    const auto& specs = quorvane::parameterSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].id == parameterID)
            return (int) i;
    return -1;
}

//==============================================================================
quorvane::HarmonicStages* TWQuorvaneMidSideProcessorAudioProcessor::stagesFor (int factor,
                                                                              quorvane::OversamplingMode mode) noexcept
{
    // Factor 1 has no stage set, so it returns nullptr, which the engine takes to mean no
    // oversampling.
    for (auto& stages : harmonicStages)
        if (stages.getFactor() == factor && stages.getMode() == mode)
            return &stages;
    return nullptr;
}

// Fills the array mode by mode, minimum phase first, with one set for each factor above 1; a list
// holding 1 and three higher factors gives 3 sets per mode, 6 in all.
void TWQuorvaneMidSideProcessorAudioProcessor::prepareHarmonicStages (double sampleRate)
{
    // The engine hands them one sub-block at a time.
    constexpr auto capacity = quorvane::dsp::LaneChains::maxBlockSize;
    size_t i = 0;
    for (auto mode : { quorvane::OversamplingMode::minimumPhase, quorvane::OversamplingMode::linearPhase })
        for (auto factor : quorvane::oversamplingFactors)
            if (factor > 1)
                harmonicStages[i++].prepare (factor, mode, sampleRate, capacity);
    // The count must equal numStageSets, or stagesFor could return a set that was never prepared.
    jassert (i == harmonicStages.size());
}

// Latency follows the requested setting, not the one active on the audio thread, so the host
// learns of it before the switch takes effect; with no oversampling it is 0.
void TWQuorvaneMidSideProcessorAudioProcessor::reportLatency()
{
    const auto* stages = stagesFor (getOversamplingFactor(), getOversamplingMode());
    setLatencySamples (stages != nullptr ? stages->getLatency() : 0);
}

void TWQuorvaneMidSideProcessorAudioProcessor::setOversamplingFactor (int factor)
{
    // Any value outside the allowed factors, 3 or 0 for example, turns oversampling off.
    if (! quorvane::isOversamplingFactor (factor))
        factor = 1;
    requestedFactor.store (factor, std::memory_order_relaxed);
    reportLatency();
}

void TWQuorvaneMidSideProcessorAudioProcessor::setOversamplingMode (quorvane::OversamplingMode mode)
{
    // Any mode value other than linearPhase is stored as minimumPhase.
    if (mode != quorvane::OversamplingMode::linearPhase)
        mode = quorvane::OversamplingMode::minimumPhase;
    requestedMode.store ((int) mode, std::memory_order_relaxed);
    reportLatency();
}

// Audio thread only: when nothing has changed it returns at once; otherwise it swaps in the new
// stage set, which may be nullptr, without allocating.
void TWQuorvaneMidSideProcessorAudioProcessor::switchToRequestedOversampling() noexcept
{
    const auto factor = requestedFactor.load (std::memory_order_relaxed);
    const auto mode = requestedMode.load (std::memory_order_relaxed);
    if (factor == activeFactor && mode == activeMode)
        return;

    // Newly used stages start from silence, as after prepareToPlay; the one
    // engine runs on at the host's rate with its values.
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
    // The engine is prepared for blocks of at least 64 samples, and a negative channel count is
    // raised to 0.
    engine.prepare ({ sampleRate, (juce::uint32) juce::jmax (samplesPerBlock, 64), (juce::uint32) juce::jmax (0, channels) });
    prepared = true;

    // Stages are prepared again at the real rate, which replaces the 48 kHz preparation done in
    // the constructor.
    prepareHarmonicStages (sampleRate);
    // Copying the requested setting into the active one means the first processBlock sees no
    // change and does not reset the stages a second time.
    activeFactor = requestedFactor.load (std::memory_order_relaxed);
    activeMode = requestedMode.load (std::memory_order_relaxed);
    activeStages = stagesFor (activeFactor, (quorvane::OversamplingMode) activeMode);
    engine.setHarmonicStages (activeStages);
    reportLatency();
    metering.prepare (sampleRate);

    // Processing starts from the parameters' current values.
    engine.applyMovedValues();
}

void TWQuorvaneMidSideProcessorAudioProcessor::releaseResources() {}

void TWQuorvaneMidSideProcessorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto totalIn = getTotalNumInputChannels();
    const auto totalOut = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    // Output channels that have no input are cleared before anything else, even for empty or
    // unprepared blocks.
    for (auto ch = totalIn; ch < totalOut; ++ch)
        buffer.clear (ch, 0, numSamples);

    if (numSamples < 1)
        return;

    juce::ScopedNoDenormals noDenormals;

    // Only the channels prepared for are processed; the engine takes a block
    // of any length in sub-blocks of its own.
    const auto channels = juce::jmin (totalOut, buffer.getNumChannels(), 2);
    if (channels < 1 || ! prepared)
        return;

    // The switch happens before the engine runs, so a whole block always uses one stage set.
    switchToRequestedOversampling();
    auto* const* data = buffer.getArrayOfWritePointers();

    // Closed meter panel: the one load in beginBlock is all metering costs.
    const auto metered = metering.beginBlock();
    // A null pointer tells the engine to skip its per-column metering for this block.
    engine.setMetering (metered ? &metering : nullptr);
    if (metered)
        metering.measureInput (data, channels, numSamples);

    // The block wraps the host's buffer, so the engine works in place on up to two channels.
    juce::dsp::AudioBlock<float> block (data, (size_t) channels, (size_t) numSamples);
    engine.process (juce::dsp::ProcessContextReplacing<float> (block));

    if (metered)
        metering.measureOutput (data, channels, numSamples);

    // The listen matrix runs last, so the meters see the full stereo output rather than the mid or
    // side chosen for listening.
    listen.process (data, channels, numSamples);
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The oversampling values go only into this copy of the tree; the live tree keeps the
    // parameters alone.
    auto state = parameters.copyState();
    quorvane::state::writeOversamplingFactor (state, getOversamplingFactor());
    quorvane::state::writeOversamplingMode (state, getOversamplingMode());
    const auto xml = state.createXml();
    destData.reset();
    // If the XML cannot be made, destData stays empty after reset.
    if (xml != nullptr)
        copyXmlToBinary (*xml, destData);
}

void TWQuorvaneMidSideProcessorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // readState receives this lookup of each parameter's current value, read through its raw
    // atomic.
    const auto currentValue = [this] (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); };
    if (auto state = quorvane::state::readState (data, sizeInBytes, parameters.state.getType(), currentValue))
    {
        // The oversampling setting lives in the processor; the tree keeps the
        // parameters.
        const auto factor = quorvane::state::readOversamplingFactor (*state);
        const auto mode = quorvane::state::readOversamplingMode (*state);
        // The tree is given fixed neutral values here, so only the processor's atomics carry the
        // loaded setting.
        quorvane::state::writeOversamplingFactor (*state, 1);
        quorvane::state::writeOversamplingMode (*state, quorvane::OversamplingMode::minimumPhase);
        parameters.replaceState (*state);
        // Mode is set before factor, and each setter reports latency, so the second call reports
        // the latency of the final pair.
        setOversamplingMode (mode);
        setOversamplingFactor (factor);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TWQuorvaneMidSideProcessorAudioProcessor();
}
