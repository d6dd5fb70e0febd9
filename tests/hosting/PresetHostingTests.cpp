// Every factory preset loaded from the built preset files the way hosts load
// them: VST3 preset files through the framework's VST3 hosting, the bundle's
// LV2 presets through the framework's LV2 hosting and through our lilv host.
// After each load the plug-in must report exactly that preset's values.
#include "PresetFiles.h"

#include <gtest/gtest.h>

#include <map>

using namespace quorvane::presets;

namespace
{
const juce::String lv2Uri = JucePlugin_LV2URI;

juce::File lv2Folder() { return juce::File (QUORVANE_LV2_BUNDLE).getParentDirectory(); }

std::unique_ptr<juce::AudioPluginInstance> loadPlugin (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, identifier);
    if (found.size() != 1)
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

/** The catalogue's parameters as the host sees them, found by their names. */
std::vector<juce::AudioProcessorParameter*> hostedInCatalogueOrder (juce::AudioPluginInstance& instance)
{
    std::map<juce::String, juce::AudioProcessorParameter*> byName;
    for (auto* p : instance.getParameters())
        byName[p->getName (256)] = p;
    std::vector<juce::AudioProcessorParameter*> ordered;
    for (const auto& spec : quorvane::parameterSpecs())
    {
        const auto it = byName.find (spec.name);
        EXPECT_NE (it, byName.end()) << spec.name;
        ordered.push_back (it == byName.end() ? nullptr : it->second);
    }
    return ordered;
}

/** Well inside half a step: the value is the preset's, not a neighbour. */
float toleranceFor (const quorvane::ParameterSpec& spec) { return 0.05f * quorvane::rangeSpecFor (spec.kind).interval; }

/** Checks values in the parameters' own units against the preset's. */
void expectPresetValues (const Preset& preset, const std::function<float (size_t)>& valueAt)
{
    for (size_t i = 0; i < preset.values.size(); ++i)
    {
        const auto& spec = quorvane::parameterSpecs()[i];
        EXPECT_NEAR (valueAt (i), preset.values[i], toleranceFor (spec)) << preset.name << ": " << spec.id;
    }
}

/** Presets in reverse order, so that the clean one comes after all the others
    and shows that every load sets all values, not only the changed ones. */
std::vector<const Preset*> presetsInLoadOrder()
{
    std::vector<const Preset*> order;
    for (auto it = factoryPresets().rbegin(); it != factoryPresets().rend(); ++it)
        order.push_back (&*it);
    return order;
}

/** Loads a .vstpreset through the hosted VST3's preset extension. */
bool loadVst3Preset (juce::AudioPluginInstance& instance, const juce::MemoryBlock& bytes)
{
    struct Loader : juce::ExtensionsVisitor
    {
        explicit Loader (const juce::MemoryBlock& b) : bytes (b) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (bytes); }
        const juce::MemoryBlock& bytes;
        bool loaded = false;
    } loader (bytes);
    instance.getExtensions (loader);
    return loader.loaded;
}

void runOneBlock (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    juce::MidiBuffer midi;
    instance.processBlock (block, midi);
}
} // namespace

TEST (PresetHosting, EveryVst3PresetFileLoadsThroughTheFrameworksVst3Hosting)
{
    juce::VST3PluginFormat format;
    // The library sits in Quorvane.vst3/Contents/<architecture>-linux/.
    const auto bundle = juce::File (QUORVANE_VST3_LIBRARY).getParentDirectory().getParentDirectory().getParentDirectory();
    auto instance = loadPlugin (format, bundle.getFullPathName());
    ASSERT_NE (instance, nullptr);
    TWQuorvaneMidSideProcessorAudioProcessor reference;
    const auto hosted = hostedInCatalogueOrder (*instance);

    const auto folder = juce::File (QUORVANE_VST3_PRESETS_DIR).getChildFile (vst3PresetSubfolder());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.vstpreset"), (int) factoryPresets().size());

    for (const auto* preset : presetsInLoadOrder())
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (folder.getChildFile (preset->name + ".vstpreset").loadFileAsData (bytes)) << preset->name;
        ASSERT_TRUE (loadVst3Preset (*instance, bytes)) << preset->name;
        expectPresetValues (*preset, [&] (size_t i)
        {
            auto* own = reference.parameters.getParameter (quorvane::parameterSpecs()[i].id);
            return own->convertFrom0to1 (hosted[i]->getValue());
        });
    }
}

TEST (PresetHosting, EveryLv2PresetIsAProgramOfTheFrameworksLv2Hosting)
{
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins (juce::FileSearchPath (lv2Folder().getFullPathName()), false, false);
    auto instance = loadPlugin (format, lv2Uri);
    ASSERT_NE (instance, nullptr);
    const auto hosted = hostedInCatalogueOrder (*instance);

    // Exactly the factory presets, each with its name: no unnamed entry.
    juce::StringArray listed, expected;
    for (int i = 0; i < instance->getNumPrograms(); ++i)
        listed.add (instance->getProgramName (i));
    for (const auto& preset : factoryPresets())
        expected.add (preset.name);
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected);

    instance->enableAllBuses();
    instance->setPlayConfigDetails (2, 2, 48000.0, 64);
    instance->prepareToPlay (48000.0, 64);
    for (const auto* preset : presetsInLoadOrder())
    {
        const auto program = [&]
        {
            for (int i = 0; i < instance->getNumPrograms(); ++i)
                if (instance->getProgramName (i) == preset->name)
                    return i;
            return -1;
        }();
        ASSERT_GE (program, 0) << preset->name;
        instance->setCurrentProgram (program);
        // The plug-in tells an LV2 host its new values along with the next audio.
        runOneBlock (*instance);
        expectPresetValues (*preset, [&] (size_t i)
        {
            const auto range = quorvane::rangeSpecFor (quorvane::parameterSpecs()[i].kind);
            return range.start + hosted[i]->getValue() * (range.end - range.start);
        });
    }
    instance->releaseResources();
}

TEST (PresetHosting, EveryLv2PresetRestoresThroughLilvStateInOurLilvHost)
{
    const auto work = juce::File::createTempFile ("presets");
    ASSERT_TRUE (work.createDirectory());
    const auto input = work.getChildFile ("in.wav");
    {
        juce::AudioBuffer<float> noise (2, 4800);
        juce::Random random (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < noise.getNumSamples(); ++n)
                noise.setSample (ch, n, 0.3f * (random.nextFloat() * 2.0f - 1.0f));
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (input);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (noise, 0, noise.getNumSamples()));
    }
    setenv ("LV2_PATH", lv2Folder().getFullPathName().toRawUTF8(), 1);

    for (const auto* preset : presetsInLoadOrder())
    {
        SCOPED_TRACE (preset->name);
        const auto saved = work.getChildFile ("saved.txt");
        saved.deleteFile();
        juce::ChildProcess host;
        ASSERT_TRUE (host.start (juce::StringArray { QUORVANE_LV2_HOST, lv2Uri, input.getFullPathName(),
                                                     work.getChildFile ("out.wav").getFullPathName(), "--preset", preset->name,
                                                     "--save-state", saved.getFullPathName() }));
        const auto output = host.readAllProcessOutput();
        ASSERT_EQ (host.getExitCode(), 0u) << output;

        // The plug-in's own saved state after the restore: its text encoding of
        // the state bytes, under its state-string key.
        juce::String encoded;
        for (const auto& line : juce::StringArray::fromLines (saved.loadFileAsString()))
            if (line.startsWith (lv2Uri + ":StateString\t"))
                encoded = line.fromFirstOccurrenceOf ("\t", false, false);
        ASSERT_TRUE (encoded.isNotEmpty()) << saved.loadFileAsString();
        juce::MemoryBlock state;
        ASSERT_TRUE (state.fromBase64Encoding (encoded));

        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), quorvane::numParameters);

        TWQuorvaneMidSideProcessorAudioProcessor reader;
        reader.setStateInformation (state.getData(), (int) state.getSize());
        expectPresetValues (*preset, [&] (size_t i)
        { return reader.parameters.getRawParameterValue (quorvane::parameterSpecs()[i].id)->load(); });
    }
    work.deleteRecursively();
}
