#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Parameter values as text on the command line: read the way the editor reads
// what is typed into a caption ("2.5 kHz", "Tube", "-3 dB"), and the catalogue
// listed for --list-parameters.
namespace quorvane::render
{
struct TypedValue
{
    std::optional<float> value; // in the parameter's own unit
    juce::String error;         // one line when value is empty
};

/** The value a text stands for, for the parameter of that ID (which must exist):
    a plain number, a number followed by the unit the editor shows ("dB", "%",
    "Hz", "kHz"), or a colour or character name. */
TypedValue readParameterValue (const juce::String& parameterID, const juce::String& text);

/** One line per parameter, in creation order: ID, name, range, default and unit,
    separated by tabs. */
juce::String parameterListing();
} // namespace quorvane::render
