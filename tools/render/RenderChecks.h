#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Checks on the renderer's inputs that the framework's readers do not make:
// they pad a short file with silence and ignore bytes that are not a state.
namespace quorvane::render
{
/** The sample rates the renderer takes, in hertz. */
constexpr double lowestSampleRate = 8000.0;
constexpr double highestSampleRate = 768000.0;

/** One line naming the problem with a file's sample rate, or empty when it is usable. */
juce::String describeSampleRateProblem (const juce::String& fileName, double sampleRate);

struct WavFrames
{
    juce::int64 promised; // what the data chunk's header declares
    juce::int64 found;    // whole frames the file actually holds
};

/** Walks a RIFF/RF64 WAV's chunks to its data chunk. Empty when the bytes are
    not laid out as a WAV with a format chunk before its data chunk. */
std::optional<WavFrames> inspectWavFrames (juce::InputStream& wav);

/** One line naming what is wrong with a file that should hold a saved state of
    the given type, or empty when the bytes are such a state. */
juce::String describeStateProblem (const juce::String& fileName, const juce::MemoryBlock& bytes,
                                   const juce::Identifier& stateType);
} // namespace quorvane::render
