/*
 * Tests the preset data. parsePresets turns a JSON text either into presets or into a single error
 * line with no presets; each preset carries a value for every parameter in spec order and the IDs
 * it set. factoryPresets is the shipped list, led by Init at the defaults, and stateFor gives a
 * state that a fresh processor restores. The README's table must list every preset with its
 * description. oneValue and indexOf build a minimal document and find a parameter's slot in the
 * value vector.
 */
#include "FactoryPresets.h"

#include <gtest/gtest.h>

using namespace quorvane::presets;

namespace
{
// Wraps a fragment of "id": value pairs in a one-preset document with a valid description, so each
// case varies only the values or the name.
juce::String oneValue (const juce::String& values, const juce::String& name = "Test Preset")
{
    return R"({ "presets": [ { "name": ")" + name + R"(", "description": "One line.", "values": { )" + values
           + " } } ] }";
}

// A parameter's position in parameterSpecs is also its position in a preset's values. An unknown
// ID records a failure and returns slot 0, so the test goes on rather than reading out of range.
size_t indexOf (const juce::String& id)
{
    for (size_t i = 0; i < quorvane::parameterSpecs().size(); ++i)
        if (quorvane::parameterSpecs()[i].id == id)
            return i;
    ADD_FAILURE() << id;
    return 0;
}
} // namespace

TEST (PresetData, ValuesOnTheParametersStepsAndRangesAreAccepted)
{
    // Several values sit on range ends: 0.1 is the bottom of Q, -24 the bottom of output, and 4
    // the top colour.
    const auto parsed = parsePresets (oneValue (R"("leftFilterFreq1": 120, "midFilterQ2": 0.71, "width": 12.5,
                                                    "midDistColor": 4, "output": -24, "leftFilterQ1": 0.1)"));
    ASSERT_EQ (parsed.error, "");
    ASSERT_EQ (parsed.presets.size(), 1u);
    const auto& preset = parsed.presets[0];
    // changedIds keeps the order the JSON gives, not the catalogue's order.
    EXPECT_EQ (preset.changedIds, juce::StringArray ({ "leftFilterFreq1", "midFilterQ2", "width", "midDistColor", "output", "leftFilterQ1" }));
    EXPECT_EQ (preset.values[indexOf ("leftFilterFreq1")], 120.0f);
    EXPECT_EQ (preset.values[indexOf ("midFilterQ2")], 0.71f);
    // Everything the preset leaves out is at the catalogue's default.
    EXPECT_EQ (preset.values[indexOf ("rightPan")], 100.0f);
    EXPECT_EQ (preset.values[indexOf ("mix")], 100.0f);
    EXPECT_EQ (preset.values[indexOf ("rightFilterShelf4")], 1.0f);
}

TEST (PresetData, EveryBadEntryIsOneLineNamingThePresetAndTheValue)
{
    // An entry with a usable name is named in quotes; otherwise it is named by its 1-based place,
    // as the name and unknown-field cases show. A step error quotes the step and the start it
    // counts from, so 120.5 is off a step of 1 from 19. Names clash when they match ignoring case,
    // and the later one is reported.
    const std::pair<juce::String, juce::String> cases[] = {
        { oneValue (R"("midVolume": 3)"), R"(preset "Test Preset": unknown parameter ID "midVolume")" },
        { oneValue (R"("midVol": 30)"), R"(preset "Test Preset": midVol = 30 is outside -24 to 24)" },
        { oneValue (R"("leftFilterFreq1": 18)"), R"(preset "Test Preset": leftFilterFreq1 = 18 is outside 19 to 20000)" },
        { oneValue (R"("leftFilterFreq1": 120.5)"), R"(preset "Test Preset": leftFilterFreq1 = 120.5 is off its step of 1 from 19)" },
        { oneValue (R"("midFilterQ1": 0.705)"), R"(preset "Test Preset": midFilterQ1 = 0.705 is off its step of 0.01 from 0.1)" },
        { oneValue (R"("midDistColor": 1.5)"), R"(preset "Test Preset": midDistColor = 1.5 is off its step of 1 from 0)" },
        { oneValue (R"("width": "wide")"), R"(preset "Test Preset": width = wide is not a number)" },
        { oneValue ("", "Bad/Name"), "preset 1 needs a name of letters, digits, blanks and hyphens, up to 32 characters" },
        { R"({ "presets": [ { "name": "A", "description": "two\nlines", "values": {} } ] })",
          R"(preset "A" needs a one-line description of up to 120 characters)" },
        { R"({ "presets": [ { "name": "A", "description": "x", "value": {} } ] })", R"(preset 1 has an unknown field "value")" },
        { R"({ "presets": [ { "name": "A", "description": "x" } ] })", R"(preset "A" needs "values": an object of parameter IDs and values)" },
        { R"({ "presets": [ { "name": "A b", "description": "x", "values": {} }, { "name": "a B", "description": "y", "values": {} } ] })",
          R"(preset "a B" has the name of an earlier preset)" },
        { R"({ "presets": [] })", R"(the presets need a non-empty "presets" list)" },
    };
    for (const auto& [json, message] : cases)
    {
        const auto parsed = parsePresets (json);
        EXPECT_EQ (parsed.error, message) << json;
        // Any error leaves no presets at all, not even the ones before the bad entry.
        EXPECT_TRUE (parsed.presets.empty());
    }
    // Only the prefix is fixed, because the rest of the message comes from the JSON parser.
    EXPECT_TRUE (parsePresets ("{ \"presets\": [ ").error.startsWith ("the presets are not valid JSON: "));
}

TEST (PresetData, FactoryPresetsAreNamedDescribedAndDistinct)
{
    const auto& presets = factoryPresets();
    ASSERT_GE (presets.size(), 12u);

    // The first is the clean start: the defaults, nothing else.
    EXPECT_EQ (presets.front().name, "Init");
    EXPECT_EQ (presets.front().values, defaultValues());

    // Every preset after Init must differ from the defaults and from each earlier preset.
    // findPreset must find it by its name in capitals, so names match ignoring case.
    for (size_t i = 1; i < presets.size(); ++i)
    {
        SCOPED_TRACE (presets[i].name);
        EXPECT_NE (presets[i].values, defaultValues());
        EXPECT_TRUE (presets[i].description.isNotEmpty());
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE (presets[i].values, presets[j].values) << "same values as " << presets[j].name;
        EXPECT_EQ (findPreset (presets, presets[i].name.toUpperCase()), &presets[i]);
    }
    EXPECT_EQ (findPreset (presets, "No Such Preset"), nullptr);
}

TEST (PresetData, AStateFromAPresetRestoresItsValues)
{
    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        const auto state = stateFor (preset);
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        processor.setStateInformation (state.getData(), (int) state.getSize());
        for (size_t i = 0; i < preset.values.size(); ++i)
        {
            const auto& id = quorvane::parameterSpecs()[i].id;
            // The tolerance is relative to the value's size: 1e-6 for values up to 1, and 0.02 for
            // 20000 Hz.
            EXPECT_NEAR (processor.parameters.getRawParameterValue (id)->load(), preset.values[i],
                         1.0e-6f * std::max (1.0f, std::abs (preset.values[i])))
                << id;
        }
    }
}

TEST (PresetData, TheReadmeTableListsEveryPresetAsTheDataDescribesIt)
{
    // Reads the README from the path the QUORVANE_README macro gives.
    const auto readme = juce::File (QUORVANE_README).loadFileAsString();
    int rows = 0;
    for (const auto& line : juce::StringArray::fromLines (readme))
        rows += line.startsWith ("| ") && findPreset (factoryPresets(), line.fromFirstOccurrenceOf ("| ", false, false).upToFirstOccurrenceOf (" |", false, false)) != nullptr;
    EXPECT_EQ (rows, (int) factoryPresets().size());
    for (const auto& preset : factoryPresets())
        EXPECT_TRUE (readme.contains ("| " + preset.name + " | " + preset.description + " |")) << preset.name;
}
