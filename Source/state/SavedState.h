#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/Oversampling.h"

#include <functional>
#include <memory>
#include <optional>

// Reading a saved state from a host's project: the framework's binary wrapper
// around XML text, checked before the framework's reader sees it and repaired
// after, so that hostile bytes cannot crash, hang or poison the parameters.
// Pure functions: nothing here knows the processor.
namespace quorvane::state
{
/** A parameter's current value by its ID. */
using CurrentValue = std::function<float (const juce::String& parameterId)>;

/** The state tree held in the bytes, checked and repaired, or nothing when the
    bytes are not a state of the given type that is safe to read. A parameter
    the state leaves out gets a child holding its current value, so that
    installing the tree leaves it alone. */
std::optional<juce::ValueTree> readState (const void* data, int sizeInBytes, const juce::Identifier& stateType,
                                          const CurrentValue& currentValue);

//==============================================================================
// The steps of readState.

/** False when the text the wrapper holds would take the framework's XML reader
    past the end of the data (UTF-8 that is not well-formed), through the
    calling thread's stack (deep nesting) or into an endless loop (a processing
    instruction after the start). */
bool isSafeToParse (const void* data, int sizeInBytes);

/** The XML inside the framework's binary wrapper, read exactly as
    juce::AudioProcessor::getXmlFromBinary reads it. */
std::unique_ptr<juce::XmlElement> parseWrappedXml (const void* data, int sizeInBytes);

/** The number text with an exponent of seven or more significant digits
    written as 999999 with its sign (the same value); other text unchanged. */
juce::String limitExponentDigits (const juce::String& number);

/** Removes every "value" of the tree's children that reads as NaN, limiting
    exponents first so the reading is safe. */
void dropValuesThatAreNotNumbers (juce::ValueTree& state);

/** Appends, in order of their IDs, a child for each parameter the tree does
    not mention, holding the parameter's current value. */
void appendMissingParameters (juce::ValueTree& state, const CurrentValue& currentValue);

//==============================================================================
// The oversampling setting: one property of the state's root, written only
// when not off so that a default state keeps its bytes.

/** The factor the state's root holds: 1 when it holds none or anything other
    than one of the offered factors written as a whole number. */
int readOversamplingFactor (const juce::ValueTree& state);

/** Writes the factor into the state's root, or removes the property for 1. */
void writeOversamplingFactor (juce::ValueTree& state, int factor);

/** The mode the state's root holds: the default, minimum phase, unless it
    holds exactly the linear-phase mode's name (states from before the choice
    hold none). */
OversamplingMode readOversamplingMode (const juce::ValueTree& state);

/** Writes the mode into the state's root, or removes the property for the
    default. */
void writeOversamplingMode (juce::ValueTree& state, OversamplingMode mode);
} // namespace quorvane::state
