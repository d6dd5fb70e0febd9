#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>
#include <vector>

namespace quorvane::test
{
/** Measurements of a steady tone over a stretch of samples, Blackman window. */
class ToneAnalysis
{
public:
    /** The samples of every channel of `buffer` from `start`, `length` long. */
    ToneAnalysis (const juce::AudioBuffer<float>& buffer, int start, int length, double sampleRate)
        : rate (sampleRate), size (length)
    {
        window.resize ((size_t) length);
        for (int n = 0; n < length; ++n)
        {
            const auto phase = 2.0 * juce::MathConstants<double>::pi * n / (length - 1);
            window[(size_t) n] = 0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase);
        }
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            std::vector<double> windowed ((size_t) length);
            for (int n = 0; n < length; ++n)
                windowed[(size_t) n] = window[(size_t) n] * buffer.getSample (ch, start + n);
            channels.push_back (std::move (windowed));
        }
    }

    /** Energy outside the bands around DC and the harmonics of `fundamental`
        below half the rate, relative to the total, in decibels. */
    double energyOutsideHarmonicsDb (double fundamental) const
    {
        // By Parseval, the sum over all bins is `size` times the time-domain
        // energy. The window's leakage falls below -120 dB within the band.
        double total = 0.0, harmonic = 0.0;
        const auto binWidth = rate / size;
        for (const auto& x : channels)
        {
            for (auto v : x)
                total += (double) size * v * v;

            for (int m = 0; m * fundamental < rate / 2; ++m)
            {
                const auto centre = juce::roundToInt (m * fundamental / binWidth);
                for (int k = centre - bandBins; k <= centre + bandBins; ++k)
                {
                    // Positive and negative frequencies, DC once; the band around DC
                    // is only its positive half.
                    if (k < 0)
                        continue;
                    harmonic += (k == 0 ? 1.0 : 2.0) * binPower (x, k);
                }
            }
        }
        return 10.0 * std::log10 (juce::jmax (total - harmonic, 1.0e-30 * total) / total);
    }

    /** The level of the component at `frequency`, in decibels of the window's
        gain, summed over the channels' powers. */
    double levelDb (double frequency) const
    {
        double power = 0.0;
        for (const auto& x : channels)
            power += tonePower (x, frequency);
        double gain = 0.0;
        for (auto w : window)
            gain += w;
        return 10.0 * std::log10 (power) - 20.0 * std::log10 (gain / 2.0);
    }

private:
    static constexpr int bandBins = 24;

    double binPower (const std::vector<double>& x, int bin) const { return tonePower (x, bin * rate / size); }

    double tonePower (const std::vector<double>& x, double frequency) const
    {
        // One bin of the transform by a rotating phasor, in double precision.
        const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / rate);
        std::complex<double> phasor (1.0, 0.0), sum (0.0, 0.0);
        for (size_t n = 0; n < x.size(); ++n)
        {
            sum += x[n] * phasor;
            phasor *= step;
            if ((n & 1023) == 1023)
                phasor /= std::abs (phasor);
        }
        return std::norm (sum);
    }

    double rate;
    int size;
    std::vector<double> window;
    std::vector<std::vector<double>> channels;
};

/** A sine in every channel of a new buffer. */
inline juce::AudioBuffer<float> makeSine (int channels, int samples, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int n = 0; n < samples; ++n)
    {
        const auto value = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * n / sampleRate);
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, n, value);
    }
    return buffer;
}
} // namespace quorvane::test
