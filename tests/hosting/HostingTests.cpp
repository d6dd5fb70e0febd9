// Loads the built plug-in bundles through the framework's own hosting code, as a
// host application would, and checks what such a host sees. The in-process
// processor is used only as the reference for audio and value texts.
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

namespace
{
const juce::String expectedName = "Quorvane Mid Side Processor";
const juce::String lv2Uri = "http://quorvane.audio/plugins/midside";

struct FormatCase
{
    const char* name;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> makeFormat;
    // What the format's findAllTypesForFile takes: the VST3 bundle's path or the
    // LV2 plug-in's URI, found after searching searchDirectory when one is given.
    juce::String identifier;
    juce::String searchDirectory;
    // How the format names a parameter with the given processor ID.
    std::function<juce::String (const juce::String&)> hostedId;
    // Whether the format can offer a layout other than the bundle's declared ports.
    bool offersMono;
    // Whether the host maps a value to 0..1 linearly over the parameter's range
    // (LV2 carries plain values) rather than through the plug-in's own mapping.
    bool linearNormalisation;
};

juce::String vst3Id (const juce::String& id)
{
    // The VST3 client numbers parameters by the hash of their ID, top bit cleared.
    auto hash = static_cast<juce::uint32> (id.hashCode());
    hash &= ~(static_cast<juce::uint32> (1) << 31);
    return juce::String (hash);
}

juce::String vst3Bundle()
{
    // The library sits in Quorvane.vst3/Contents/<architecture>-linux/.
    return juce::File (QUORVANE_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

std::vector<FormatCase> formatCases()
{
    return {
        { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, vst3Bundle(), {}, vst3Id, true, false },
        // The framework names a patch parameter "des:" and its property URI.
        { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, lv2Uri,
          juce::File (QUORVANE_LV2_BUNDLE).getParentDirectory().getFullPathName(),
          [] (const juce::String& id) { return "des:" + lv2Uri + ":" + id; }, false, true },
    };
}

void PrintTo (const FormatCase& c, std::ostream* os) { *os << c.name; }

class HostedPlugin : public ::testing::TestWithParam<FormatCase>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        const auto& c = GetParam();
        auto& format = *formats.add (c.makeFormat());
        if (c.searchDirectory.isNotEmpty())
        {
            const auto listed = format.searchPathsForPlugins (juce::FileSearchPath (c.searchDirectory), false, false);
            EXPECT_TRUE (listed.contains (c.identifier)) << listed.joinIntoString (", ");
        }
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, c.identifier);
        EXPECT_EQ (found.size(), 1) << c.identifier;
        if (found.isEmpty())
            return nullptr;

        description = *found[0];
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** The hosted parameters by host-side ID, without the format's own bypass. */
    static std::map<juce::String, juce::AudioProcessorParameter*> parametersById (juce::AudioPluginInstance& instance)
    {
        std::map<juce::String, juce::AudioProcessorParameter*> result;
        for (auto* p : instance.getParameters())
        {
            if (p == instance.getBypassParameter())
                continue;
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                result[hosted->getParameterID()] = p;
        }
        return result;
    }

    static int countNonBypassParameters (juce::AudioPluginInstance& instance)
    {
        int n = 0;
        for (auto* p : instance.getParameters())
            if (p != instance.getBypassParameter())
                ++n;
        return n;
    }

    juce::PluginDescription description;
    // Formats outlive the instances they made.
    juce::OwnedArray<juce::AudioPluginFormat> formats;
};

/** Parameter values chosen to make every stage audible. */
const std::vector<std::pair<juce::String, float>> busySettings {
    { "midFilterGain2", 9.0f }, { "midFilterFreq2", 900.0f }, { "leftDistColor", 2.0f },
    { "leftDistGain", 12.0f }, { "rightCompressType", 3.0f }, { "rightCompressGain", 10.0f },
    { "width", 60.0f }, { "midPan", -30.0f }, { "output", -3.0f },
};

/** The normalised value the host uses for a value in the parameter's own units. */
float normalisedFor (TWQuorvaneMidSideProcessorAudioProcessor& reference, const juce::String& id, float value, bool linear)
{
    auto* p = reference.parameters.getParameter (id);
    if (! linear)
        return p->convertTo0to1 (value);
    const auto& range = p->getNormalisableRange();
    return (value - range.start) / (range.end - range.start);
}

void setNormalised (juce::AudioProcessorParameter& p, float normalised)
{
    p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    p.endChangeGesture();
}

juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            buffer.setSample (ch, n, 0.6f * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

/** The same noise through a hosted instance and through the processor, block
    by block; the hosted instance is released afterwards. */
struct SideBySide
{
    juce::AudioBuffer<float> input, viaHost, direct;
    double worstDifference = 0.0;
};

SideBySide runSideBySide (juce::AudioProcessor& hosted, juce::AudioProcessor& reference, int blockSize, int blocks,
                          juce::int64 seed)
{
    SideBySide run;
    run.input = noise (2, blockSize * blocks, seed);
    run.viaHost.makeCopyOf (run.input);
    run.direct.makeCopyOf (run.input);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> h (run.viaHost.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        juce::AudioBuffer<float> d (run.direct.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
        hosted.processBlock (h, midi);
        reference.processBlock (d, midi);
        midi.clear();
    }
    hosted.releaseResources();

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < run.input.getNumSamples(); ++n)
            run.worstDifference = std::max (run.worstDifference,
                                            (double) std::abs (run.viaHost.getSample (ch, n) - run.direct.getSample (ch, n)));
    return run;
}

/** The plug-in's own state inside a state the host saved through a wrapper,
    changed by `edit`: VST3 keeps it in an XML element and LV2 as a Turtle
    string, both as the framework's base64 text. */
juce::MemoryBlock editOwnState (const juce::MemoryBlock& hosted, bool isVst3, const std::function<void (juce::MemoryBlock&)>& edit)
{
    const auto editBase64 = [&edit] (const juce::String& text)
    {
        juce::MemoryBlock own;
        EXPECT_TRUE (own.fromBase64Encoding (text));
        edit (own);
        return own.toBase64Encoding();
    };

    juce::MemoryBlock result;
    if (isVst3)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
        auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
        EXPECT_NE (component, nullptr);
        if (component == nullptr)
            return hosted;
        const auto text = editBase64 (component->getAllSubText().trim());
        component->deleteAllTextElements();
        component->addTextElement (text);
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    const auto turtle = hosted.toString();
    std::smatch match;
    const auto source = turtle.toStdString();
    const bool found = std::regex_search (source, match, std::regex (R"re("([0-9]+\.[A-Za-z0-9.+]+)")re"));
    EXPECT_TRUE (found);
    if (! found)
        return hosted;
    const auto edited = match.prefix().str() + "\"" + editBase64 (match[1].str()).toStdString() + "\"" + match.suffix().str();
    result.append (edited.data(), edited.size());
    return result;
}

/** The XML text of the plug-in's own state, from its binary wrapper. */
juce::String ownStateText (const juce::MemoryBlock& own)
{
    const auto* bytes = static_cast<const char*> (own.getData());
    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    return juce::String::fromUTF8 (bytes + 8, (int) strnlen (bytes + 8, (size_t) length));
}

/** The same state with the oversampling factor written into its root. */
void writeOversamplingFactor (juce::MemoryBlock& own, int factor)
{
    const auto* bytes = static_cast<const char*> (own.getData());
    const auto oldLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto oldText = ownStateText (own);
    const auto oldSize = (int) oldText.getNumBytesAsUTF8();
    const auto newText = oldText.replace ("<PARAMETERS>", "<PARAMETERS oversampling=\"" + juce::String (factor) + "\">");
    const auto newSize = (int) newText.getNumBytesAsUTF8();

    juce::MemoryBlock edited;
    juce::MemoryOutputStream out (edited, false);
    out.write (bytes, 4);
    out.writeInt (oldLength + newSize - oldSize);
    out.write (newText.toRawUTF8(), (size_t) newSize);
    out.write (bytes + 8 + oldSize, own.getSize() - 8 - (size_t) oldSize); // the zero and anything after it
    out.flush();
    own = edited;
}
} // namespace

TEST_P (HostedPlugin, ShowsNameMidiTailProgramsAndEditor)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (description.name, expectedName);
    EXPECT_EQ (instance->getName(), expectedName);
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    // The processor's single unnamed program: a VST3 host offers at most that
    // one entry. An LV2 host lists the bundle's presets instead (the factory
    // presets, tested on their own), and none of them without a name.
    if (juce::String (GetParam().name) == "VST3")
    {
        EXPECT_LE (instance->getNumPrograms(), 1);
    }
    else
    {
        for (int i = 0; i < instance->getNumPrograms(); ++i)
            EXPECT_TRUE (instance->getProgramName (i).isNotEmpty()) << i;
    }
    EXPECT_EQ (instance->getCurrentProgram(), 0);
    EXPECT_TRUE (instance->hasEditor());
}

TEST_P (HostedPlugin, CreatesAndDestroysItsEditor)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << round;
        EXPECT_GT (editor->getWidth(), 0);
        EXPECT_GT (editor->getHeight(), 0);
        editor.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}

TEST_P (HostedPlugin, Offers76ParametersWithIdsNamesDefaultsAndTexts)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);
    TWQuorvaneMidSideProcessorAudioProcessor reference;

    EXPECT_EQ (countNonBypassParameters (*instance), quorvane::numParameters);
    const auto hosted = parametersById (*instance);
    EXPECT_EQ ((int) hosted.size(), quorvane::numParameters);

    for (const auto& spec : quorvane::parameterSpecs())
    {
        SCOPED_TRACE (spec.id.toStdString());
        const auto it = hosted.find (GetParam().hostedId (spec.id));
        ASSERT_NE (it, hosted.end()) << "hosted IDs look like " << (hosted.empty() ? juce::String() : hosted.begin()->first);
        auto* p = it->second;
        auto* own = reference.parameters.getParameter (spec.id);

        EXPECT_EQ (p->getName (256), spec.name);
        const auto expectedDefault = normalisedFor (reference, spec.id, spec.defaultValue, GetParam().linearNormalisation);
        EXPECT_NEAR (p->getDefaultValue(), expectedDefault, 1e-4f);
        EXPECT_NEAR (p->getValue(), expectedDefault, 1e-4f);
        EXPECT_TRUE (p->isAutomatable());

        if (juce::String (GetParam().name) == "VST3")
        {
            // The host asks the plug-in for its value texts.
            for (float v : { 0.0f, 0.3f, 0.5f, 0.8f, 1.0f })
                EXPECT_EQ (p->getText (v, 128), own->getText (v, 128)) << v;
        }
        else
        {
            // LV2 carries values in the parameter's own units: the host shows them
            // as numbers, which must span the plug-in's range.
            const auto& range = own->getNormalisableRange();
            for (float v : { 0.0f, 0.5f, 1.0f })
            {
                const auto expected = range.start + v * (range.end - range.start);
                EXPECT_NEAR (p->getText (v, 128).getFloatValue(), expected, 1e-3f * juce::jmax (1.0f, std::abs (expected))) << v;
            }
        }
    }
}

TEST_P (HostedPlugin, AcceptsStereoAndMonoAndRefusesOtherLayouts)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    auto layout = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    using S = juce::AudioChannelSet;
    struct Case { juce::AudioProcessor::BusesLayout layout; bool accepted; const char* what; };
    const std::vector<Case> cases {
        { layout (S::stereo(), S::stereo()), true, "stereo" },
        { layout (S::mono(), S::mono()), GetParam().offersMono, "mono" },
        { layout (S::mono(), S::stereo()), false, "mono to stereo" },
        { layout (S::stereo(), S::mono()), false, "stereo to mono" },
        { layout (S::create5point1(), S::create5point1()), false, "5.1" },
        { layout (S::quadraphonic(), S::quadraphonic()), false, "quadraphonic" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (instance->checkBusesLayoutSupported (c.layout), c.accepted);
        EXPECT_EQ (instance->setBusesLayout (c.layout), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ (instance->getMainBusNumInputChannels(), c.layout.getMainInputChannels());
            EXPECT_EQ (instance->getMainBusNumOutputChannels(), c.layout.getMainOutputChannels());
        }
    }
    EXPECT_TRUE (instance->setBusesLayout (layout (S::stereo(), S::stereo())));
}

TEST_P (HostedPlugin, ProcessesAudioAsTheProcessorDoes)
{
    constexpr int blockSize = 256, blocks = 12;
    auto instance = load (48000.0, blockSize);
    ASSERT_NE (instance, nullptr);
    TWQuorvaneMidSideProcessorAudioProcessor reference;

    const auto hosted = parametersById (*instance);
    for (const auto& [id, value] : busySettings)
    {
        auto* own = reference.parameters.getParameter (id);
        own->setValueNotifyingHost (own->convertTo0to1 (value));
        const auto it = hosted.find (GetParam().hostedId (id));
        ASSERT_NE (it, hosted.end()) << id;
        setNormalised (*it->second, normalisedFor (reference, id, value, GetParam().linearNormalisation));
    }

    instance->enableAllBuses();
    instance->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    instance->prepareToPlay (48000.0, blockSize);
    reference.prepareToPlay (48000.0, blockSize);

    const auto run = runSideBySide (*instance, reference, blockSize, blocks, 11);
    double changed = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < run.input.getNumSamples(); ++n)
            changed = std::max (changed, (double) std::abs (run.direct.getSample (ch, n) - run.input.getSample (ch, n)));
    EXPECT_GT (changed, 0.05) << "the settings should change the audio";
    EXPECT_LT (run.worstDifference, 1e-5) << "the hosted plug-in differs from the processor";
}

TEST_P (HostedPlugin, StateSavedThroughTheWrapperRestoresInASecondInstance)
{
    TWQuorvaneMidSideProcessorAudioProcessor reference;
    juce::MemoryBlock saved;
    std::vector<float> expected;
    {
        auto first = load();
        ASSERT_NE (first, nullptr);
        const auto hosted = parametersById (*first);
        for (const auto& [id, value] : busySettings)
        {
            setNormalised (*hosted.at (GetParam().hostedId (id)), normalisedFor (reference, id, value, GetParam().linearNormalisation));
            auto* own = reference.parameters.getParameter (id);
            own->setValueNotifyingHost (own->convertTo0to1 (value));
        }
        // A host runs audio between automating and saving; a format that sends
        // parameter changes along with the audio (LV2) delivers them then.
        first->enableAllBuses();
        first->setPlayConfigDetails (2, 2, 48000.0, 64);
        first->prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        juce::MidiBuffer none;
        first->processBlock (block, none);
        first->releaseResources();
        first->getStateInformation (saved);
        for (const auto& spec : quorvane::parameterSpecs())
            expected.push_back (hosted.at (GetParam().hostedId (spec.id))->getValue());
    }
    ASSERT_GT (saved.getSize(), 0u);

    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    // The restored instance sounds like the processor with those settings.
    constexpr int blockSize = 128, blocks = 8;
    second->enableAllBuses();
    second->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    second->prepareToPlay (48000.0, blockSize);
    reference.prepareToPlay (48000.0, blockSize);
    const auto run = runSideBySide (*second, reference, blockSize, blocks, 5);
    EXPECT_LT (run.worstDifference, 1e-5) << "the restored instance does not sound like the saved settings";

    // Saving again gives the same state back.
    juce::MemoryBlock savedAgain;
    second->getStateInformation (savedAgain);
    EXPECT_TRUE (savedAgain == saved) << savedAgain.toString().substring (0, 400) << "\n---\n" << saved.toString().substring (0, 400);

    // The host's view of every parameter matches the first instance's (LV2 hosts
    // learn it from the plug-in's messages during the audio run above).
    const auto hosted = parametersById (*second);
    size_t index = 0;
    for (const auto& spec : quorvane::parameterSpecs())
        EXPECT_NEAR (hosted.at (GetParam().hostedId (spec.id))->getValue(), expected[index++], 1e-5f) << spec.id;
}

TEST_P (HostedPlugin, OversamplingSurvivesASaveAndRestoreThroughTheWrapper)
{
    // Not a parameter: it reaches the wrapper only inside the saved state.
    constexpr int factor = 4;
    const auto isVst3 = juce::String (GetParam().name) == "VST3";
    TWQuorvaneMidSideProcessorAudioProcessor reference;
    reference.setOversamplingFactor (factor);

    juce::MemoryBlock saved;
    {
        auto first = load();
        ASSERT_NE (first, nullptr);
        juce::MemoryBlock fresh;
        first->getStateInformation (fresh);
        const auto withFactor = editOwnState (fresh, isVst3, [] (juce::MemoryBlock& own) { writeOversamplingFactor (own, factor); });
        first->setStateInformation (withFactor.getData(), (int) withFactor.getSize());
        first->getStateInformation (saved);
    }
    juce::String savedText;
    editOwnState (saved, isVst3, [&savedText] (juce::MemoryBlock& own) { savedText = ownStateText (own); });
    EXPECT_TRUE (savedText.contains ("<PARAMETERS oversampling=\"4\">")) << savedText.substring (0, 200);

    // A second instance restored from it sounds like the processor at 4x.
    auto second = load();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (saved.getData(), (int) saved.getSize());
    constexpr int blockSize = 128, blocks = 8;
    second->enableAllBuses();
    second->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    second->prepareToPlay (48000.0, blockSize);
    reference.prepareToPlay (48000.0, blockSize);
    if (isVst3)
        EXPECT_EQ (second->getLatencySamples(), reference.getLatencySamples());

    const auto run = runSideBySide (*second, reference, blockSize, blocks, 8);
    EXPECT_LT (run.worstDifference, 1e-5) << "the restored instance does not oversample";
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::ValuesIn (formatCases()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
