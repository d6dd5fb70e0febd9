#pragma once

#include "engine/Oversampling.h"

#include <juce_core/juce_core.h>

#include "dsp/ListenMatrix.h"

#include <optional>
#include <utility>
#include <vector>

namespace quorvane::render
{
/** What the command line asks for besides rendering. */
enum class Request
{
    render,
    help,
    version,
    listPresets,
    listParameters
};

struct RenderOptions
{
    Request request = Request::render;
    std::vector<juce::File> inputs;
    std::optional<juce::File> output; // with one input
    std::optional<juce::File> outDir; // with any number of inputs: each output named as its input
    std::vector<std::pair<juce::String, juce::String>> assignments; // ID, value text
    std::optional<juce::File> stateToLoad, stateToSave;
    std::optional<juce::String> presetName;
    std::optional<juce::String> bitDepth; // as given to --bit-depth; the input's when empty
    int blockSize = 512;
    std::optional<int> oversampling; // a factor the plug-in offers; the state's when not given
    std::optional<OversamplingMode> oversamplingMode; // the state's when not given

    /** Where each input's render goes, in the order of the inputs. */
    std::vector<juce::File> outputs() const;
    quorvane::ListenMode listen = quorvane::ListenMode::stereo;
};

struct ParseResult
{
    std::optional<RenderOptions> options;
    juce::String error; // one line, set when options is empty
};

/** The whole usage text, for --help. */
juce::String usage();

/** The usage's first line, for errors in the command line. */
juce::String usageLine();

/** Parses the command line (without the program name). Relative paths are
    resolved against the given working directory. */
ParseResult parseArguments (const juce::StringArray& args, const juce::File& workingDirectory);

/** Parses a number written entirely as a decimal value; nothing else accepted. */
std::optional<double> parseNumber (const juce::String& text);
} // namespace quorvane::render
