/*
 * Turns command-line text into parameter values and lists the parameter catalogue. Each
 * parameter's display format is looked up in the editor's knob and slider tables, and that format
 * decides which names and units a value may carry. readParameterValue first checks that the text
 * is wholly a number, a number with one of those units, or a name; only then does it hand the text
 * to the editor's own conversion. parameterListing prints each spec's range and default, with the
 * unit derived from the same format.
 */
#include "ParameterText.h"

#include "Parameters.h"
#include "RenderOptions.h"
#include "editor/ControlTable.h"

namespace quorvane::render
{
namespace
{
using editor::ValueFormat;

/** How the editor shows and reads a parameter: from its knob tables; switches
    and selectors without a knob are plain numbers. */
ValueFormat formatOf (const juce::String& id)
{
    // Checked in order: the width knob, the bottom sliders, then every column's knob rows. An ID
    // found in none of them falls back to plain.
    if (id == *editor::widthKnobRow.id)
        return editor::widthKnobRow.format;
    for (const auto& row : editor::bottomSliderRows)
        if (id == *row.id)
            return row.format;
    for (auto column : columns)
        for (const auto& row : editor::knobRows)
            if (hasParameter (column, row.word) && id == parameterID (column, row.word))
                return row.format;
    return ValueFormat::plain;
}

const std::array<const char*, 5>* namesOf (ValueFormat format)
{
    if (format == ValueFormat::colourName)
        return &colourNames;
    if (format == ValueFormat::characterName)
        return &characterNames;
    return nullptr;
}

// Name formats list their names joined by "|". Switches and band selectors are described by their
// kind before the format's unit is consulted, and a Q kind with no unit gets "Q".
juce::String unitOf (const ParameterSpec& spec)
{
    const auto format = formatOf (spec.id);
    if (const auto* names = namesOf (format))
        return juce::StringArray (names->data(), (int) names->size()).joinIntoString ("|");
    if (spec.kind == RangeKind::Switch)
        return "0 off|1 on";
    if (spec.kind == RangeKind::BandSelector)
        return "band shown";
    switch (format)
    {
        case ValueFormat::percent: return "%";
        case ValueFormat::decibel: return "dB";
        case ValueFormat::frequency: return "Hz";
        case ValueFormat::plain:
        case ValueFormat::colourName:
        case ValueFormat::characterName: break;
    }
    return spec.kind == RangeKind::Q ? "Q" : "";
}

/** The units the editor writes after a number of this format. */
juce::StringArray unitsFor (ValueFormat format)
{
    switch (format)
    {
        case ValueFormat::percent: return { "%" };
        case ValueFormat::decibel: return { "dB" };
        // Hz is tried before kHz, yet the longer unit still wins: stripping just "Hz" from "2.5
        // kHz" leaves "2.5 k", which parseNumber refuses.
        case ValueFormat::frequency: return { "Hz", "kHz" };
        case ValueFormat::plain:
        case ValueFormat::colourName:
        case ValueFormat::characterName: break;
    }
    return {};
}

/** A number alone or followed by one of the format's units: what the editor
    would read without guessing (it takes "3x" as 3 and "loud" as 0). */
bool isWholeValueText (ValueFormat format, const juce::String& text)
{
    // The suffix match ignores case, and parseNumber trims, so the "2.5 " left after dropping
    // "kHz" still reads as 2.5.
    if (parseNumber (text))
        return true;
    for (const auto& unit : unitsFor (format))
        if (text.endsWithIgnoreCase (unit) && parseNumber (text.dropLastCharacters (unit.length())))
            return true;
    return false;
}

bool isName (ValueFormat format, const juce::String& text)
{
    if (const auto* names = namesOf (format))
        for (const auto* name : *names)
            if (text.equalsIgnoreCase (name))
                return true;
    return false;
}

juce::String plainNumber (float value) { return juce::String (value, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); }
} // namespace

TypedValue readParameterValue (const juce::String& parameterID, const juce::String& rawText)
{
    const auto text = rawText.trim();
    const auto format = formatOf (parameterID);
    // Only text that passes these checks reaches editor::typedValue, so a command-line value is
    // never read as 0 the way the editor reads "loud".
    if (! isName (format, text) && ! isWholeValueText (format, text))
    {
        juce::String expected = "a number";
        if (const auto* names = namesOf (format))
            expected += " or one of " + juce::StringArray (names->data(), (int) names->size()).joinIntoString (", ");
        else if (const auto units = unitsFor (format); ! units.isEmpty())
            expected += " (such as 2" + juce::String (units.size() > 1 ? "500" : "") + " or "
                        + (units.size() > 1 ? "2.5 kHz" : "2 " + units[0]) + ")";
        return { std::nullopt, "bad value for " + parameterID + ": '" + rawText + "' is not " + expected };
    }
    return { (float) editor::typedValue (format, text), {} };
}

juce::String parameterListing()
{
    juce::StringArray lines;
    for (const auto& spec : parameterSpecs())
    {
        // The range comes from the kind's range spec, not from the parameter spec itself. The
        // listing ends with a newline after its last line.
        const auto range = rangeSpecFor (spec.kind);
        lines.add (spec.id + "\t" + spec.name + "\t" + plainNumber (range.start) + " to " + plainNumber (range.end) + "\t"
                   + plainNumber (spec.defaultValue) + "\t" + unitOf (spec));
    }
    return lines.joinIntoString ("\n") + "\n";
}
} // namespace quorvane::render
