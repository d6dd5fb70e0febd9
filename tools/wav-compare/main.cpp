// quorvane-wav-compare: compares two WAV files sample by sample and prints the
// largest difference. Exits 0 when they match within the tolerance.

#include <JuceHeader.h>

#include <iostream>

namespace
{
std::unique_ptr<juce::AudioFormatReader> open (const char* path)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Relative paths are resolved against the working directory; createReaderFor returns null when
    // none of the basic formats can read the file.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path));
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file));
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 3 || argc > 4)
    {
        std::cerr << "usage: quorvane-wav-compare A.wav B.wav [TOLERANCE]" << std::endl;
        return 2;
    }
    // atof gives 0 for text that is not a number, and a tolerance of 0 demands an exact match.
    const auto tolerance = argc == 4 ? std::atof (argv[3]) : 0.0;

    auto a = open (argv[1]);
    auto b = open (argv[2]);
    if (a == nullptr || b == nullptr)
    {
        std::cerr << "quorvane-wav-compare: cannot read " << (a == nullptr ? argv[1] : argv[2]) << std::endl;
        return 2;
    }
    // Only the channel count and length have to match; the sample rates are not compared.
    if (a->numChannels != b->numChannels || a->lengthInSamples != b->lengthInSamples)
    {
        std::cerr << "quorvane-wav-compare: shapes differ (" << a->numChannels << "x" << a->lengthInSamples << " vs "
                  << b->numChannels << "x" << b->lengthInSamples << ")" << std::endl;
        return 1;
    }

    const auto channels = (int) a->numChannels;
    const auto length = (int) a->lengthInSamples;
    juce::AudioBuffer<float> x (channels, length), y (channels, length);
    a->read (&x, 0, length, 0, true, true);
    b->read (&y, 0, length, 0, true, true);

    // worst is the largest absolute difference over all channels and samples; peak is A's largest
    // magnitude, printed to give worst a scale.
    double worst = 0.0, peak = 0.0;
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < length; ++n)
        {
            worst = juce::jmax (worst, (double) std::abs (x.getSample (ch, n) - y.getSample (ch, n)));
            peak = juce::jmax (peak, (double) std::abs (x.getSample (ch, n)));
        }

    std::cout << "max difference " << worst << " (peak " << peak << ", " << channels << "x" << length << ")" << std::endl;
    // The check is inclusive, so a difference exactly equal to the tolerance passes.
    return worst <= tolerance ? 0 : 1;
}
