#pragma once

#include "engine/Oversampling.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace quorvane::render
{
struct RenderOptions
{
    juce::File input, output;
    std::vector<std::pair<juce::String, juce::String>> assignments; // ID, value text
    std::optional<juce::File> stateToLoad, stateToSave;
    std::optional<juce::String> presetName;
    bool listPresets = false; // list the factory presets and render nothing
    int blockSize = 512;
    std::optional<int> oversampling; // a factor the plug-in offers; the state's when not given
    std::optional<OversamplingMode> oversamplingMode; // the state's when not given
};

struct ParseResult
{
    std::optional<RenderOptions> options;
    juce::String error; // one line, set when options is empty
};

juce::String usage();

/** Parses the command line (without the program name). Relative paths are
    resolved against the given working directory. */
ParseResult parseArguments (const juce::StringArray& args, const juce::File& workingDirectory);

/** Parses a number written entirely as a decimal value; nothing else accepted. */
std::optional<double> parseNumber (const juce::String& text);
} // namespace quorvane::render
