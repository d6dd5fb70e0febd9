// quorvane-demo-signal: writes a short stereo test file for trying the renderer:
// a chord shared by both channels (mid), a melody only on the left and a
// filtered noise wash only on the right (side), with a soft fade in and out.
// With --mono it writes the left channel alone, as a one-channel file.

#include <JuceHeader.h>

#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double seconds = 4.0;

float envelope (double t)
{
    return (float) juce::jmin (1.0, t / 0.05, (seconds - t) / 0.2);
}

void fillDemo (juce::AudioBuffer<float>& buffer)
{
    const double chord[] = { 220.0, 277.18, 329.63 };
    const double melody[] = { 440.0, 493.88, 554.37, 659.25 };
    juce::Random random (2024);
    float noiseState = 0.0f;

    for (int n = 0; n < buffer.getNumSamples(); ++n)
    {
        const auto t = n / sampleRate;
        float mid = 0.0f;
        for (auto f : chord)
            mid += 0.12f * (float) std::sin (juce::MathConstants<double>::twoPi * f * t);

        const auto note = melody[(size_t) (t * 2.0) % 4];
        const auto left = 0.15f * (float) std::sin (juce::MathConstants<double>::twoPi * note * t);

        noiseState += 0.05f * ((random.nextFloat() * 2.0f - 1.0f) - noiseState);
        const auto right = 0.6f * noiseState;

        const auto gain = envelope (t);
        buffer.setSample (0, n, gain * (mid + left));
        buffer.setSample (1, n, gain * (mid + right));
    }
}
} // namespace

int main (int argc, char* argv[])
{
    const auto mono = argc == 3 && juce::String (argv[1]) == "--mono";
    // An option where the file name belongs (--help) is not a file name.
    if ((argc != 2 && ! mono) || juce::String (argv[argc - 1]).startsWith ("-"))
    {
        std::cerr << "usage: quorvane-demo-signal [--mono] OUT.wav" << std::endl;
        return 2;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[argc - 1]));
    juce::AudioBuffer<float> buffer (2, (int) (sampleRate * seconds));
    fillDemo (buffer);
    if (mono)
        buffer.setSize (1, buffer.getNumSamples(), true);

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), 32, {}, 0));
    if (writer == nullptr)
    {
        std::cerr << "quorvane-demo-signal: cannot write " << file.getFullPathName() << std::endl;
        return 1;
    }
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) ? 0 : 1;
}
