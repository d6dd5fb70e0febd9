/*
 * Reads the factory presets from a JSON document embedded by the build, checks each entry strictly
 * against the parameter specs, and applies presets to a processor or turns them into saved state.
 * parsePresets stops at the first problem it meets and returns one message naming the preset and
 * the field; otherwise it returns the whole list. Each preset starts from every parameter's
 * default, and only the IDs it lists are overwritten and recorded in changedIds. Two presets may
 * not share a slug. factoryPresets parses the embedded text once, on its first call, and keeps
 * only the list.
 */
#include "FactoryPresets.h"

#include <cmath>
#include <optional>

namespace quorvane::presets
{
// The data file, embedded by the build.
extern const unsigned char factoryPresetsJson[];
extern const int factoryPresetsJsonSize;

namespace
{
constexpr int longestName = 32;
constexpr int longestDescription = 120;

// The linear search returns a position in parameterSpecs order, which is also the order of
// Preset::values.
std::optional<size_t> indexOf (const juce::String& id)
{
    const auto& specs = parameterSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
        if (specs[i].id == id)
            return i;
    return std::nullopt;
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

// Only numeric vars pass; strings and other kinds are rejected.
bool isNumber (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); }

/** Empty when the value is one the parameter can hold exactly, else why not. */
juce::String checkValue (const ParameterSpec& spec, double value)
{
    const auto range = rangeSpecFor (spec.kind);
    const auto shown = spec.id + " = " + juce::String (value);
    // Compared in the parameter's own precision, so that a range's ends typed
    // as decimals (0.1 for a Q) are inside it.
    if ((float) value < range.start || (float) value > range.end)
        return shown + " is outside " + juce::String (range.start) + " to " + juce::String (range.end);
    // The value is counted in steps from the range's start, and any fraction beyond a relative
    // tolerance is rejected. With a start of 20 and a step of 0.5, 20.75 gives 1.5 steps and
    // fails, while 21 gives 2 and passes.
    const auto steps = (value - range.start) / range.interval;
    if (std::abs (steps - std::round (steps)) > 1.0e-6 * std::max (1.0, std::abs (steps)))
        return shown + " is off its step of " + juce::String (range.interval) + " from " + juce::String (range.start);
    return {};
}

bool isPlainName (const juce::String& name)
{
    // Besides the length limit, a name may not begin or end with a blank and may not hold two
    // blanks in a row. Only ASCII letters, digits, blanks and hyphens are allowed.
    return name.isNotEmpty() && name.length() <= longestName && name.trim() == name && ! name.contains ("  ")
           && name.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -");
}

/** Reads one preset; returns the error, or empty and fills the preset. */
juce::String readPreset (const juce::var& entry, int position, Preset& preset)
{
    auto* object = entry.getDynamicObject();
    // Positions are 0-based, but the messages count from 1.
    const auto where = "preset " + juce::String (position + 1);
    if (object == nullptr)
        return where + " is not an object";

    // Any field outside the three known names is rejected before the others are checked.
    for (const auto& property : object->getProperties())
        if (! juce::StringArray { "name", "description", "values" }.contains (property.name.toString()))
            return where + " has an unknown field " + quoted (property.name.toString());

    const auto name = object->getProperty ("name");
    if (! name.isString() || ! isPlainName (name.toString()))
        return where + " needs a name of letters, digits, blanks and hyphens, up to " + juce::String (longestName)
               + " characters";
    preset.name = name.toString();

    // Once the name is known to be valid, the messages name the preset instead of giving its
    // position.
    const auto label = "preset " + quoted (preset.name);
    const auto description = object->getProperty ("description");
    if (! description.isString() || description.toString().trim().isEmpty()
        || description.toString().containsAnyOf ("\r\n\t") || description.toString().length() > longestDescription)
        return label + " needs a one-line description of up to " + juce::String (longestDescription) + " characters";
    preset.description = description.toString();

    auto* values = object->getProperty ("values").getDynamicObject();
    if (values == nullptr)
        return label + " needs \"values\": an object of parameter IDs and values";

    // Parameters the entry does not list keep their defaults.
    preset.values = defaultValues();
    for (const auto& property : values->getProperties())
    {
        const auto id = property.name.toString();
        const auto index = indexOf (id);
        if (! index)
            return label + ": unknown parameter ID " + quoted (id);
        if (! isNumber (property.value))
            return label + ": " + id + " = " + property.value.toString() + " is not a number";
        const auto value = (double) property.value;
        if (const auto problem = checkValue (parameterSpecs()[*index], value); problem.isNotEmpty())
            return label + ": " + problem;
        // The value is stored in float, the precision checkValue tested it in.
        preset.values[*index] = (float) value;
        preset.changedIds.add (id);
    }
    return {};
}
} // namespace

std::array<float, numParameters> defaultValues()
{
    // Entry i takes the default of parameterSpecs()[i].
    std::array<float, numParameters> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = parameterSpecs()[i].defaultValue;
    return values;
}

ParseResult parsePresets (const juce::String& jsonText)
{
    const auto fail = [] (const juce::String& message) { return ParseResult { {}, message }; };

    juce::var root;
    if (const auto result = juce::JSON::parse (jsonText, root); result.failed())
        return fail ("the presets are not valid JSON: " + result.getErrorMessage());
    // A root that is not an object, or that has no "presets" array, yields a null list.
    const auto* list = root.getProperty ("presets", {}).getArray();
    if (list == nullptr || list->isEmpty())
        return fail ("the presets need a non-empty \"presets\" list");

    ParseResult parsed;
    juce::StringArray slugs;
    for (int i = 0; i < list->size(); ++i)
    {
        Preset preset;
        if (const auto problem = readPreset (list->getReference (i), i, preset); problem.isNotEmpty())
            return fail (problem);
        // Names are compared by slug, so "Wide Air" and "wide air" count as the same name.
        if (slugs.contains (slugFor (preset)))
            return fail ("preset " + quoted (preset.name) + " has the name of an earlier preset");
        slugs.add (slugFor (preset));
        parsed.presets.push_back (std::move (preset));
    }
    return parsed;
}

const std::vector<Preset>& factoryPresets()
{
    // The local static is built once, on the first call. The bytes are decoded as UTF-8 with an
    // explicit size, so the data needs no terminating zero.
    static const auto presets = parsePresets (juce::String::fromUTF8 (reinterpret_cast<const char*> (factoryPresetsJson), factoryPresetsJsonSize)).presets;
    return presets;
}

const Preset* findPreset (const std::vector<Preset>& presets, const juce::String& name)
{
    for (const auto& preset : presets)
        if (preset.name.equalsIgnoreCase (name.trim()))
            return &preset;
    return nullptr;
}

void applyPreset (TWQuorvaneMidSideProcessorAudioProcessor& processor, const Preset& preset)
{
    for (size_t i = 0; i < preset.values.size(); ++i)
    {
        auto* parameter = processor.parameters.getParameter (parameterSpecs()[i].id);
        // Each plain value is converted to the parameter's 0-to-1 range and set with host
        // notification, in parameter order.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (preset.values[i]));
    }
}

juce::MemoryBlock stateFor (const Preset& preset)
{
    // A new processor is used, so the saved state holds the preset's values and the processor's
    // own defaults.
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    applyPreset (processor, preset);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

juce::String slugFor (const Preset& preset)
{
    // For example, "Wide Air" becomes "wide-air".
    return preset.name.toLowerCase().replaceCharacter (' ', '-');
}
} // namespace quorvane::presets
