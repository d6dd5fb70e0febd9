#pragma once

#include <JuceHeader.h>

// What a caption shows while its knob is held, and what a typed entry means.
// Needs no display: the texts depend only on the value.
namespace quorvane::editor
{
enum class ValueFormat
{
    percent,
    decibel,
    plain,
    frequency,
    colourName,
    characterName
};

/** The text a knob's caption shows for a plain value in the parameter's unit. */
juce::String valueText (ValueFormat format, float value);

/** "OFF" for a switched-off band, kilohertz with two decimals from 1000 Hz, else whole hertz. */
juce::String frequencyText (float frequency);

/** The plain value a typed text stands for: its leading number in the parameter's own
    unit (0 if there is none), or a frequency in kilohertz ("2.5 kHz"), or a colour or
    character by its name. */
double typedValue (ValueFormat format, const juce::String& text);

/** A caption from a parameter's display name: its last word, band number dropped
    ("Mid Filter Freq 2" -> "Freq"). */
juce::String captionFor (const juce::String& parameterName);
} // namespace quorvane::editor
