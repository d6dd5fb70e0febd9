/*
 * Reads and writes audio files with libsndfile and reports every problem by throwing FileError
 * with a message that names the file. A reader wraps a JUCE InputStream in libsndfile's virtual
 * I/O callbacks and accepts only mono or stereo WAV, AIFF or FLAC files whose sample rate passes
 * describeSampleRateProblem. It refuses a WAV holding fewer frames than promised, then read pulls
 * blocks of frames and deinterleaves them. A writer opens its target directly, interleaves blocks
 * as they come, and must be closed to learn whether the last write succeeded. The free functions
 * turn a bit-depth option and the output's extension into a libsndfile format and check the pair.
 */
#include "AudioFiles.h"

#include "RenderChecks.h"

#include <sndfile.h>

namespace quorvane::render
{
namespace
{
[[noreturn]] void fail (const juce::String& message) { throw FileError { message }; }

// libsndfile reads the stream through these.
sf_count_t streamLength (void* user) { return static_cast<juce::InputStream*> (user)->getTotalLength(); }

sf_count_t streamSeek (sf_count_t offset, int whence, void* user)
{
    auto* in = static_cast<juce::InputStream*> (user);
    // SEEK_SET counts from 0, SEEK_CUR from the current position and SEEK_END from the total
    // length; the position actually reached is returned.
    const auto base = whence == SEEK_CUR ? in->getPosition() : whence == SEEK_END ? in->getTotalLength() : 0;
    in->setPosition (base + offset);
    return in->getPosition();
}

sf_count_t streamRead (void* data, sf_count_t count, void* user)
{
    // Returns the number of bytes the stream delivered, which is fewer at its end.
    return static_cast<juce::InputStream*> (user)->read (data, (size_t) count);
}

// The reader opens files only with SFM_READ, so this callback reports nothing written.
sf_count_t noWrite (const void*, sf_count_t, void*) { return 0; }

sf_count_t streamTell (void* user) { return static_cast<juce::InputStream*> (user)->getPosition(); }

bool isReadableContainer (int major)
{
    return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 || major == SF_FORMAT_AIFF
           || major == SF_FORMAT_FLAC;
}

bool isWav (int major) { return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64; }

juce::String sampleFormatName (int subtype)
{
    // Names used in error messages. Any other subtype gives "its", so the message reads "cannot
    // hold its samples".
    switch (subtype)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return "8-bit";
        case SF_FORMAT_PCM_16: return "16-bit";
        case SF_FORMAT_PCM_24: return "24-bit";
        case SF_FORMAT_PCM_32: return "32-bit";
        case SF_FORMAT_FLOAT: return "32-bit float";
        case SF_FORMAT_DOUBLE: return "64-bit float";
        case SF_FORMAT_ALAW: return "A-law";
        case SF_FORMAT_ULAW: return "u-law";
        default: return "its";
    }
}

juce::String containerName (int major)
{
    switch (major)
    {
        case SF_FORMAT_AIFF: return "AIFF";
        case SF_FORMAT_FLAC: return "FLAC";
        default: return "WAV";
    }
}
} // namespace

// The destructor body closes the SNDFILE before the members are destroyed, so the stream it reads
// through is still alive at the close.
struct AudioFileReader::Source
{
    std::unique_ptr<juce::InputStream> stream;
    SF_VIRTUAL_IO io { streamLength, streamSeek, streamRead, noWrite, streamTell };
    SNDFILE* file = nullptr;

    ~Source()
    {
        if (file != nullptr)
            sf_close (file);
    }
};

AudioFileReader::AudioFileReader (std::unique_ptr<juce::InputStream> stream, const juce::String& fileName)
    : source (std::make_unique<Source>()), name (fileName)
{
    source->stream = std::move (stream);
    SF_INFO sfInfo {};
    // The stream is passed as the callbacks' user pointer; Source owns it, so it lives as long as
    // the open file.
    source->file = sf_open_virtual (&source->io, SFM_READ, &sfInfo, source->stream.get());
    if (source->file == nullptr || ! isReadableContainer (sfInfo.format & SF_FORMAT_TYPEMASK))
        fail (name + " is not a WAV, AIFF or FLAC file");

    // format keeps both the container and the sample format; outputFormatFor reuses the sample
    // format when no bit depth is asked for.
    fileInfo = { sfInfo.channels, (double) sfInfo.samplerate, (juce::int64) sfInfo.frames, sfInfo.format };
    if (fileInfo.numChannels != 1 && fileInfo.numChannels != 2)
        fail ("only mono and stereo files are supported, " + name + " has " + juce::String (fileInfo.numChannels) + " channels");
    // Any non-empty message from the sample-rate check rejects the file.
    if (const auto problem = describeSampleRateProblem (name, fileInfo.sampleRate); problem.isNotEmpty())
        fail (problem);

    // libsndfile, like most readers, takes a WAV cut short for a shorter file.
    if (isWav (fileInfo.format & SF_FORMAT_TYPEMASK))
    {
        // The inspection moves the stream, so its position is restored for libsndfile's later
        // reads.
        const auto position = source->stream->getPosition();
        const auto frames = inspectWavFrames (*source->stream);
        source->stream->setPosition (position);
        // The larger of the header's promise and libsndfile's frame count is compared with the
        // frames present: 48000 promised but 30000 found fails. With no inspection result the
        // check is skipped.
        if (frames && frames->found < juce::jmax (frames->promised, fileInfo.numFrames))
            fail (name + " is truncated: its header promises " + juce::String (juce::jmax (frames->promised, fileInfo.numFrames))
                  + " frames, the file holds " + juce::String (frames->found));
    }
}

AudioFileReader::~AudioFileReader() = default;

std::unique_ptr<AudioFileReader> AudioFileReader::open (const juce::File& file)
{
    if (! file.existsAsFile())
        fail ("input file not found: " + file.getFullPathName());
    auto stream = std::make_unique<juce::FileInputStream> (file);
    if (! stream->openedOk())
        fail ("cannot read " + file.getFullPathName());
    return std::make_unique<AudioFileReader> (std::move (stream), file.getFileName());
}

void AudioFileReader::read (juce::AudioBuffer<float>& buffer, int numFrames)
{
    const auto channels = fileInfo.numChannels;
    // buffer must have at least the file's channel count and numFrames samples per channel.
    interleaved.resize ((size_t) (numFrames * channels));
    const auto got = sf_readf_float (source->file, interleaved.data(), numFrames);
    // A short read counts as truncation. The reported count is the frames from earlier calls plus
    // this call's, with a negative result counted as 0; framesRead grows only on full reads.
    if (got != numFrames)
        fail (name + " is truncated: its header promises " + juce::String (fileInfo.numFrames) + " frames, the file holds "
              + juce::String (framesRead + juce::jmax ((sf_count_t) 0, got)));
    framesRead += got;
    // Deinterleaving: frame n of channel ch sits at n × channels + ch, so in stereo the right
    // sample of frame 3 is at index 7.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* out = buffer.getWritePointer (ch);
        for (int n = 0; n < numFrames; ++n)
            out[n] = interleaved[(size_t) (n * channels + ch)];
    }
}

struct AudioFileWriter::Sink
{
    SNDFILE* file = nullptr;

    ~Sink()
    {
        if (file != nullptr)
            sf_close (file);
    }
};

AudioFileWriter::AudioFileWriter (const juce::File& target, SoundFileFormat format, int numChannels, double sampleRate)
    : sink (std::make_unique<Sink>()), file (target), channels (numChannels)
{
    SF_INFO sfInfo {};
    // libsndfile takes a whole-number rate, so 44100.4 is written as 44100.
    sfInfo.samplerate = (int) std::lround (sampleRate);
    sfInfo.channels = numChannels;
    sfInfo.format = format;
    sink->file = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &sfInfo);
    // With no handle, sf_strerror (nullptr) gives the error of the failed open.
    if (sink->file == nullptr)
        fail ("cannot write " + file.getFullPathName() + ": " + sf_strerror (nullptr));
    // Samples beyond full scale are limited, not wrapped round, in integer formats.
    sf_command (sink->file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter() = default;

void AudioFileWriter::write (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    // Interleaves the reverse way from read; the buffer needs at least the writer's channel count.
    interleaved.resize ((size_t) (numFrames * channels));
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* in = buffer.getReadPointer (ch);
        for (int n = 0; n < numFrames; ++n)
            interleaved[(size_t) (n * channels + ch)] = in[n];
    }
    // Writing fewer frames than given, for instance on a full disk, is an error.
    if (sf_writef_float (sink->file, interleaved.data(), numFrames) != numFrames)
        fail ("write error in " + file.getFullPathName() + ": " + sf_strerror (sink->file));
}

void AudioFileWriter::close()
{
    // Flushes and closes the file, then clears the handle so that the Sink destructor does not
    // close it again. Only here is a failing close reported; destruction without close closes
    // silently.
    sf_write_sync (sink->file);
    const auto status = sf_close (sink->file);
    sink->file = nullptr;
    if (status != 0)
        fail ("write error in " + file.getFullPathName() + ": " + sf_error_number (status));
}

std::optional<SoundFileFormat> sampleFormatNamed (const juce::String& depth)
{
    // Only these exact strings are accepted, with "float" in any case; anything else gives no
    // format.
    if (depth == "16")
        return SF_FORMAT_PCM_16;
    if (depth == "24")
        return SF_FORMAT_PCM_24;
    if (depth == "32")
        return SF_FORMAT_PCM_32;
    if (depth.equalsIgnoreCase ("float"))
        return SF_FORMAT_FLOAT;
    return std::nullopt;
}

juce::String bitDepthChoices() { return "16, 24, 32 or float"; }

std::optional<SoundFileFormat> containerFor (const juce::File& output)
{
    // Compared in lower case, so .WAV and .Flac are recognised too.
    const auto extension = output.getFileExtension().toLowerCase();
    if (extension == ".wav")
        return SF_FORMAT_WAV;
    if (extension == ".aif" || extension == ".aiff")
        return SF_FORMAT_AIFF;
    if (extension == ".flac")
        return SF_FORMAT_FLAC;
    return std::nullopt;
}

SoundFileFormat outputFormatFor (const juce::File& output, SoundFileFormat inputFormat,
                                 std::optional<SoundFileFormat> askedSampleFormat)
{
    const auto container = containerFor (output);
    if (! container)
        fail (output.getFileName() + ": the output's extension chooses its format: .wav, .aif, .aiff or .flac");
    // Without an asked-for format, the input's sample format is kept: a 24-bit WAV input renders
    // to 24-bit in any container.
    const auto sampleFormat = askedSampleFormat.value_or (inputFormat & SF_FORMAT_SUBMASK);
    const auto format = *container | sampleFormat;
    // A stereo 48 kHz probe asks libsndfile whether the container can hold the sample format. FLAC
    // with 32-bit float fails, for example, and the message points to --bit-depth.
    SF_INFO probe {};
    probe.format = format;
    probe.channels = 2;
    probe.samplerate = 48000;
    if (! sf_format_check (&probe))
        fail (output.getFileName() + ": " + containerName (*container) + " cannot hold " + sampleFormatName (sampleFormat)
              + " samples; choose another with --bit-depth (" + bitDepthChoices() + ")");
    return format;
}
} // namespace quorvane::render
