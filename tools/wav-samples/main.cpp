// quorvane-wav-samples: writes a WAV file's samples to standard output as
// 32-bit little-endian floats, frame by frame, so that renders can be hashed
// by their audio alone, whatever the header around it.

#include <JuceHeader.h>

#include <cstdio>
#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quorvane-wav-samples IN.wav > samples.raw" << std::endl;
        return 2;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    juce::WavAudioFormat wav;
    // With true, the reader deletes the stream if it cannot open it; when opening succeeds, the
    // reader takes ownership of the stream.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    // Only 32-bit float data is accepted, so the samples written out keep the file's exact bits.
    if (reader == nullptr || ! reader->usesFloatingPointData || reader->bitsPerSample != 32)
    {
        std::cerr << "quorvane-wav-samples: not a 32-bit float WAV file: " << argv[1] << std::endl;
        return 1;
    }

    const auto channels = (int) reader->numChannels;
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> buffer (channels, length);
    if (! reader->read (&buffer, 0, length, 0, true, true))
    {
        std::cerr << "quorvane-wav-samples: read error in " << argv[1] << std::endl;
        return 1;
    }

    // Interleaved by frame: channel ch of frame n sits at n × channels + ch, e.g. stereo frame 2,
    // channel 1 at index 5.
    std::vector<juce::uint32> frames ((size_t) channels * (size_t) length);
    for (int n = 0; n < length; ++n)
        for (int ch = 0; ch < channels; ++ch)
        {
            juce::uint32 bits;
            const auto sample = buffer.getSample (ch, n);
            // memcpy copies the float's bit pattern into an integer without converting its value.
            std::memcpy (&bits, &sample, sizeof (bits));
            // Swapped only on big-endian hosts, so the output is little-endian on every platform.
            frames[(size_t) n * (size_t) channels + (size_t) ch] = juce::ByteOrder::swapIfBigEndian (bits);
        }

    // Exits with 1 if fwrite writes fewer values than the buffer holds.
    return std::fwrite (frames.data(), sizeof (juce::uint32), frames.size(), stdout) == frames.size() ? 0 : 1;
}
