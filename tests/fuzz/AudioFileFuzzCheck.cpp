/*
 * Feeds fuzzer bytes from memory to the renderer's audio file reader and aborts on the first
 * broken rule. An opened file must report one or two channels, a rate the renderer accepts and a
 * non-negative frame count. A refusal must come as a FileError whose message is non-empty and a
 * single line. Accepted files are read block by block up to their reported length, with a cap.
 */
#include "AudioFileFuzzCheck.h"

#include "AudioFiles.h"
#include "RenderChecks.h"

#include <cstdlib>
#include <iostream>

namespace quorvane::fuzz
{
namespace
{
void check (bool condition, const char* what)
{
    if (condition)
        return;
    std::cerr << "audio file check failed: " << what << std::endl;
    // Aborting makes the fuzzer record the input as a crash.
    std::abort();
}

// A header may promise far more than the bytes hold; reading stops at the
// first shortfall, and this bounds the work when it does not.
constexpr juce::int64 mostFramesRead = 1 << 20;
constexpr int blockFrames = 4096;
} // namespace

void readAudioFileAndCheck (const std::uint8_t* data, std::size_t size)
{
    try
    {
        render::AudioFileReader reader (std::make_unique<juce::MemoryInputStream> (data, size, false), "input");
        const auto& info = reader.info();
        check (info.numChannels == 1 || info.numChannels == 2, "an accepted file has one or two channels");
        check (render::describeSampleRateProblem ("input", info.sampleRate).isEmpty(), "an accepted file has a usable rate");
        check (info.numFrames >= 0, "an accepted file has a frame count");

        juce::AudioBuffer<float> block (info.numChannels, blockFrames);
        // The cap of 1 << 20 = 1048576 frames is 256 blocks of 4096. The last read is shortened to
        // the frames that remain.
        for (juce::int64 done = 0; done < juce::jmin (info.numFrames, mostFramesRead); done += blockFrames)
            reader.read (block, (int) juce::jmin ((juce::int64) blockFrames, info.numFrames - done));
    }
    catch (const render::FileError& error)
    {
        check (error.message.isNotEmpty() && ! error.message.containsChar ('\n'), "an error is one line");
    }
}
} // namespace quorvane::fuzz
