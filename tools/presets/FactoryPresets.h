#pragma once

#include "PluginProcessor.h"

#include <vector>

// The factory presets: read from their data file, checked against the parameter
// catalogue, and turned into complete sets of the 76 values.
namespace quorvane::presets
{
struct Preset
{
    juce::String name, description;
    // All parameters in creation order: the values the data file gives, the
    // catalogue's defaults for the rest.
    std::array<float, numParameters> values {};
    // The IDs the data file sets, in the file's order.
    juce::StringArray changedIds;
};

struct ParseResult
{
    std::vector<Preset> presets;
    juce::String error; // one line naming the preset and the value; empty when all are valid
};

/** Reads and checks the presets' data (JSON text). */
ParseResult parsePresets (const juce::String& jsonText);

/** The presets compiled into this program; empty only if the data were invalid,
    which the build does not let through. */
const std::vector<Preset>& factoryPresets();

/** The preset of that name, ignoring case, or nullptr. */
const Preset* findPreset (const std::vector<Preset>& presets, const juce::String& name);

/** The catalogue's defaults, as a preset would hold them. */
std::array<float, numParameters> defaultValues();

/** Sets every parameter of the processor to the preset's value. */
void applyPreset (TWQuorvaneMidSideProcessorAudioProcessor& processor, const Preset& preset);

/** The processor's saved state with the preset applied to a fresh instance. */
juce::MemoryBlock stateFor (const Preset& preset);

/** A name for files and URIs: lower case, words joined by hyphens. */
juce::String slugFor (const Preset& preset);
} // namespace quorvane::presets
