#include "PluginProcessor.h"
#include "PluginEditor.h"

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
    EngineSettings settings;
    size_t index = 0;
    settings.forEachInParameterOrder ([this, &index] (RelaxedFloat& value)
                                      { value = rawValues[index++]->load (std::memory_order_relaxed); });
    jassert (index == quorvane::numParameters);
    engine.setSettings (settings);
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
    if (data == nullptr || sizeInBytes <= 8 || ! _isSafeToParse (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    _dropValuesThatAreNotNumbers (state);
    _appendMissingParameters (state);
    parameters.replaceState (state);
}

bool TWQuorvaneMidSideProcessorAudioProcessor::_isSafeToParse (const void* data, int sizeInBytes)
{
    // The framework's XML reader trusts its input more than a saved state from
    // a host's project deserves, so the bytes it would read (see
    // getXmlFromBinary: the declared length, cut to the data, up to a zero byte)
    // are checked first, and a state failing any check is ignored like any
    // other malformed state:
    // - the text must be well-formed UTF-8: the reader decodes a lead byte's
    //   sequence without looking for the end of the text, reading past it;
    // - the nesting must stay shallow: the reader descends one call per level,
    //   so a few hundred kilobytes of nested tags overflow the calling thread's
    //   stack. A saved state is two levels deep;
    // - a processing instruction may only be the leading declaration: after text
    //   inside an element, one sends the reader into an endless loop.
    constexpr int maximumDepth = 64;
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (sizeInBytes <= 8)
        return true;

    const auto declared = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return true;

    const auto* text = bytes + 8;
    auto length = (size_t) juce::jmin (declared, sizeInBytes - 8);
    for (size_t i = 0; i < length; ++i)
        if (text[i] == 0)
            length = i;

    // UTF-8 structure: each lead byte followed by its continuation bytes.
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];
        const size_t extra = lead < 0x80 ? 0 : (lead >= 0xc2 && lead <= 0xdf) ? 1 : (lead >= 0xe0 && lead <= 0xef) ? 2
                                                   : (lead >= 0xf0 && lead <= 0xf4) ? 3 : 99;
        if (extra == 99 || i + extra >= length)
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }

    // Nesting: every start tag that is not an empty element opens a level, every
    // end tag closes one. To count as the reader would, a tag must be plain: its
    // quoted values closed before the tag ends and no '<' inside it; comments,
    // CDATA and document types (never in a saved state, and able to hide end
    // tags from this count) make the state foreign.
    size_t start = 0;
    while (start < length && juce::CharacterFunctions::isWhitespace ((char) text[start]))
        ++start;

    int depth = 0;
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] != '<')
            continue;

        const auto next = text[i + 1];
        if (next == '/')
        {
            depth = juce::jmax (0, depth - 1);
            continue;
        }
        if (next == '!' || (next == '?' && i != start))
            return false;

        unsigned char quote = 0;
        size_t end = i + 1;
        for (; end < length; ++end)
        {
            const auto c = text[end];
            if (c == '<')
                return false;
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }
        }
        if (end >= length)
            break;

        const auto isEmptyElement = text[end - 1] == '/' || next == '?';
        if (! isEmptyElement && ++depth > maximumDepth)
            return false;
        i = end;
    }
    return true;
}

void TWQuorvaneMidSideProcessorAudioProcessor::_limitExponentDigits (juce::ValueTree& child, const juce::Identifier& property)
{
    // The framework's number reader gathers the digits of an exponent in an int,
    // which overflows (undefined behaviour) past nine significant digits. Any
    // exponent of seven or more significant digits already gives an infinity or
    // zero, so it is written as 999999 with its sign: the same value, read safely.
    const auto& value = child.getProperty (property);
    if (! value.isString())
        return;

    const auto text = value.toString();
    const auto e = text.indexOfAnyOf ("eE");
    if (e < 0)
        return;

    auto digitsStart = e + 1;
    if (text[digitsStart] == '+' || text[digitsStart] == '-')
        ++digitsStart;
    auto significant = digitsStart;
    while (text[significant] == '0')
        ++significant;
    auto digitsEnd = significant;
    while (juce::CharacterFunctions::isDigit (text[digitsEnd]))
        ++digitsEnd;

    if (digitsEnd - significant > 6)
        child.setProperty (property, text.substring (0, digitsStart) + "999999" + text.substring (digitsEnd), nullptr);
}

void TWQuorvaneMidSideProcessorAudioProcessor::_dropValuesThatAreNotNumbers (juce::ValueTree& state)
{
    // "nan" reads as a NaN, which limiting to a range would let through into the
    // parameter and the engine. Such a child counts as one without a value, so
    // its parameter takes its default. Infinities are limited like any other
    // value beyond the range.
    // An element read from XML can hold the same attribute twice; removing the
    // first brings the next one into view, so this repeats until none is left
    // that reads as NaN.
    static const juce::Identifier valueProperty ("value");
    for (auto child : state)
    {
        _limitExponentDigits (child, valueProperty);
        while (child.hasProperty (valueProperty) && std::isnan ((double) child.getProperty (valueProperty)))
        {
            child.removeProperty (valueProperty, nullptr);
            _limitExponentDigits (child, valueProperty);
        }
    }
}

void TWQuorvaneMidSideProcessorAudioProcessor::_appendMissingParameters (juce::ValueTree& state) const
{
    // A parameter the saved tree does not mention keeps its current value:
    // give it a child holding that value, so installing the tree leaves it alone.
    std::vector<std::string> missing;
    for (const auto& spec : quorvane::parameterSpecs())
        if (! state.getChildWithProperty ("id", spec.id).isValid())
            missing.push_back (spec.id.toStdString());

    std::sort (missing.begin(), missing.end());

    for (const auto& id : missing)
    {
        const auto paramId = juce::String (id);
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", paramId, nullptr);
        child.setProperty ("value", parameters.getRawParameterValue (paramId)->load(), nullptr);
        state.appendChild (child, nullptr);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TWQuorvaneMidSideProcessorAudioProcessor();
}
