/*
 * Checks renderer inputs beyond what the framework's readers check: sample-rate bounds, whether a
 * WAV's data chunk holds as many frames as its header declares, and whether bytes form a saved
 * state of the expected type. The rate and state checks answer with one readable line, or empty
 * when all is well. The WAV walk instead returns both frame counts for the caller to compare.
 */
#include "RenderChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

namespace quorvane::render
{
namespace
{
juce::String formatHertz (double rate)
{
    // Whole rates print without decimals (44100 gives "44100 Hz") and others with three (44100.5
    // gives "44100.500 Hz"). The 1e15 bound keeps the int64 cast in range, and NaN or infinity
    // take the decimal branch.
    const auto whole = std::isfinite (rate) && rate == std::floor (rate) && std::abs (rate) < 1.0e15;
    return (whole ? juce::String ((juce::int64) rate) : juce::String (rate, 3)) + " Hz";
}

/** Reads a chunk's ID and size; the caller has checked that 8 bytes are left. */
void readChunkHeader (juce::InputStream& in, char id[4], juce::uint32& size)
{
    // juce::InputStream::readInt reads little-endian, the byte order of RIFF sizes. A negative int
    // comes back through the unsigned cast as a size above 2^31.
    in.read (id, 4);
    size = static_cast<juce::uint32> (in.readInt());
}

bool is (const char id[4], const char* name) { return std::memcmp (id, name, 4) == 0; }
} // namespace

juce::String describeSampleRateProblem (const juce::String& fileName, double sampleRate)
{
    // The bounds are inclusive, and NaN fails isfinite, so it counts as a problem.
    if (std::isfinite (sampleRate) && sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate)
        return {};
    return fileName + " has a sample rate of " + formatHertz (sampleRate) + "; the renderer takes "
           + formatHertz (lowestSampleRate) + " to " + formatHertz (highestSampleRate);
}

std::optional<WavFrames> inspectWavFrames (juce::InputStream& in)
{
    const auto fileSize = in.getTotalLength();
    char id[4];
    juce::uint32 size = 0;
    // 12 bytes is the RIFF header: ID, size and the WAVE form type.
    if (fileSize < 12 || ! in.setPosition (0))
        return std::nullopt;
    readChunkHeader (in, id, size);
    if (! (is (id, "RIFF") || is (id, "RF64")))
        return std::nullopt;
    const auto isRf64 = is (id, "RF64");
    if (in.read (id, 4) != 4 || ! is (id, "WAVE"))
        return std::nullopt;

    juce::int64 rf64DataSize = -1;
    int blockAlign = 0;
    while (in.getPosition() + 8 <= fileSize)
    {
        readChunkHeader (in, id, size);
        // The end-of-pass seek starts from this payload position. What a branch below reads
        // therefore never shifts the walk, and an odd size of 3 moves 4 bytes.
        const auto payload = in.getPosition();

        if (is (id, "data"))
        {
            // A data chunk before any fmt chunk gives no frame size to divide by, so the file is
            // not inspected.
            if (blockAlign <= 0)
                return std::nullopt;
            // RF64 keeps the real size in its ds64 chunk and 0xFFFFFFFF here.
            const auto declared = isRf64 && size == 0xffffffffu && rf64DataSize >= 0 ? rf64DataSize : (juce::int64) size;
            // found counts every byte after the data header, trailing chunks included. With 16-bit
            // stereo (block align 4), a declared 4000 bytes and 2000 bytes left in the file,
            // promised is 1000 and found is 500.
            return WavFrames { declared / blockAlign, (fileSize - payload) / blockAlign };
        }
        if (is (id, "fmt ") && size >= 16)
        {
            // Skips the format tag, channel count, sample rate and byte rate to reach the block
            // align.
            in.skipNextBytes (12);
            blockAlign = in.readShort();
        }
        else if (is (id, "ds64") && size >= 16)
        {
            // Skips the 64-bit RIFF size to reach the 64-bit data size.
            in.skipNextBytes (8);
            rf64DataSize = in.readInt64();
        }
        // Chunks are padded to an even length.
        if (! in.setPosition (payload + (juce::int64) size + (size & 1u)))
            return std::nullopt;
    }
    return std::nullopt;
}

juce::String describeStateProblem (const juce::String& fileName, const juce::MemoryBlock& bytes,
                                   const juce::Identifier& stateType)
{
    const auto prefix = fileName + " is not a saved state: ";
    constexpr juce::uint32 magic = 0x21324356;
    // More than 8 bytes must be present, and the first four, read little-endian, must equal magic.
    // The byte count in the message shows whether the file was empty or just something else.
    if (bytes.getSize() <= 8 || juce::ByteOrder::littleEndianInt (bytes.getData()) != magic)
        return prefix + juce::String ((juce::int64) bytes.getSize()) + " bytes without the state header";

    // getXmlFromBinary parses what follows the header. The root tag is then compared with the
    // state type without regard to case.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    if (xml == nullptr)
        return prefix + "the text after its header is not XML";
    if (! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return prefix + "it holds <" + xml->getTagName() + ">, not <" + stateType.toString() + ">";
    return {};
}
} // namespace quorvane::render
