#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>

// Audio files in and out through libsndfile: WAV (also RF64), AIFF and FLAC,
// any sample format they hold. Every problem is a FileError of one line.
namespace quorvane::render
{
struct FileError
{
    juce::String message;
};

/** libsndfile's format word (major type | sample format). */
using SoundFileFormat = int;

struct AudioFileInfo
{
    int numChannels = 0;
    double sampleRate = 0;
    juce::int64 numFrames = 0;
    SoundFileFormat format = 0;
};

/** A readable audio file, opened from a stream (a file, or bytes in memory). */
class AudioFileReader
{
public:
    /** Checks the stream holds a whole WAV, AIFF or FLAC file of one or two
        channels at a usable rate; throws FileError naming `name` if not. */
    AudioFileReader (std::unique_ptr<juce::InputStream> stream, const juce::String& name);
    ~AudioFileReader();

    static std::unique_ptr<AudioFileReader> open (const juce::File& file);

    const AudioFileInfo& info() const { return fileInfo; }

    /** Reads the next frames into the buffer's first channels; throws when the
        file ends before the frames its header promises. */
    void read (juce::AudioBuffer<float>& buffer, int numFrames);

private:
    struct Source;
    std::unique_ptr<Source> source;
    AudioFileInfo fileInfo;
    juce::String name;
    juce::int64 framesRead = 0;
    std::vector<float> interleaved;
};

/** Writes an audio file in the given format; nothing but the given file is touched. */
class AudioFileWriter
{
public:
    AudioFileWriter (const juce::File& file, SoundFileFormat format, int numChannels, double sampleRate);
    ~AudioFileWriter();

    void write (const juce::AudioBuffer<float>& buffer, int numFrames);
    /** Flushes and closes; throws when the data did not reach the disk. */
    void close();

private:
    struct Sink;
    std::unique_ptr<Sink> sink;
    juce::File file;
    int channels;
    std::vector<float> interleaved;
};

/** The sample formats --bit-depth names. */
std::optional<SoundFileFormat> sampleFormatNamed (const juce::String& depth);
juce::String bitDepthChoices();

/** The container an output name asks for by its extension (.wav, .aif, .aiff,
    .flac), or empty. */
std::optional<SoundFileFormat> containerFor (const juce::File& output);

/** The format to write: the output's container with the asked sample format, or
    the input's; throws FileError naming the output when the pair cannot be written. */
SoundFileFormat outputFormatFor (const juce::File& output, SoundFileFormat inputFormat,
                                 std::optional<SoundFileFormat> askedSampleFormat);
} // namespace quorvane::render
