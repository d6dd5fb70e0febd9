#pragma once

#include <JuceHeader.h>

namespace quorvane::editor
{
/** A parameter's plain value, read from the parameter itself: while a change is being
    delivered to listeners the parameter already holds it, but the value-tree state's
    raw value may follow later (a toggle's attachment is told before it, and clicks
    the toggle). */
inline float plainValueOf (const juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
{
    const auto* parameter = state.getParameter (parameterID);
    return parameter->convertFrom0to1 (parameter->getValue());
}

/** Sets a parameter to a plain value, limited to its range, with host notification and
    no change gesture. */
inline void setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                           float plainValue)
{
    auto* parameter = state.getParameter (parameterID);
    const auto& range = state.getParameterRange (parameterID);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (range.snapToLegalValue (plainValue)));
}
} // namespace quorvane::editor
