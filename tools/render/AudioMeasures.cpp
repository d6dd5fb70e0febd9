/*
 * Measures audio for the renderer's before-and-after line. SignalMeter takes blocks through add,
 * feeding libebur128 an interleaved copy for integrated loudness and true peak while keeping left
 * and right product sums for correlation. summary reads the results out, and summarise runs one
 * meter over a whole buffer. The free functions work on whole buffers: correlation, a fourth-order
 * low-pass shared by the below-cutoff measures, side-to-mid balance and crest factor. Silent or
 * mono input gets a fixed fallback value instead of a division by zero.
 */
#include "AudioMeasures.h"

#include <juce_dsp/juce_dsp.h>

#include <ebur128.h>

#include <cmath>
#include <limits>

namespace quorvane::measure
{
// Owns the libebur128 state and the interleave scratch. The state stays null when init fails, and
// add and summary both check it, so the meter then reports only correlation.
struct SignalMeter::Loudness
{
    ebur128_state* state;
    // Reused by every add call, so a steady block size allocates only once.
    std::vector<float> interleaved;

    // libebur128 takes a whole-hertz rate, so the rate is rounded first: 44100.4 becomes 44100.
    Loudness (int channels, double sampleRate)
        : state (ebur128_init ((unsigned) channels, (unsigned long) std::lround (sampleRate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK))
    {
        // BS.1770 weighs a mono programme as one front channel; a mono file is
        // heard on both speakers, so it counts as "dual mono".
        if (state != nullptr && channels == 1)
            ebur128_set_channel (state, 0, EBUR128_DUAL_MONO);
    }

    ~Loudness()
    {
        if (state != nullptr)
            ebur128_destroy (&state);
    }
};

SignalMeter::SignalMeter (int numChannels, double sampleRate)
    : loudness (std::make_unique<Loudness> (numChannels, sampleRate)), channels (numChannels)
{
}

SignalMeter::~SignalMeter() = default;

// The block must hold at least as many channels as the meter was built with, and at least
// numFrames samples. For mono, right also reads channel 0, so sumLL equals sumRR and any
// non-silent input gives a correlation of 1. Beyond two channels, only the first two enter the
// correlation sums.
void SignalMeter::add (const juce::AudioBuffer<float>& block, int numFrames)
{
    const auto left = block.getReadPointer (0), right = block.getReadPointer (channels > 1 ? 1 : 0);
    auto& interleaved = loudness->interleaved;
    interleaved.resize ((size_t) (numFrames * channels));
    for (int n = 0; n < numFrames; ++n)
    {
        for (int ch = 0; ch < channels; ++ch)
            interleaved[(size_t) (n * channels + ch)] = block.getSample (ch, n);
        sumLL += (double) left[n] * left[n];
        sumRR += (double) right[n] * right[n];
        sumLR += (double) left[n] * right[n];
    }
    // libebur128 keeps its own history across calls, so blocks must arrive in order. The
    // correlation sums are kept even when no loudness state exists.
    if (loudness->state != nullptr)
        ebur128_add_frames_float (loudness->state, interleaved.data(), (size_t) numFrames);
}

Summary SignalMeter::summary() const
{
    constexpr auto silent = -std::numeric_limits<double>::infinity();
    // Loudness and peak start at -inf, so a failed init or a failed query reads as silence.
    Summary result { silent, silent, 0.0 };
    if (auto* state = loudness->state)
    {
        double lufs = 0.0;
        if (ebur128_loudness_global (state, &lufs) == EBUR128_SUCCESS)
            result.loudnessLufs = lufs;
        double peak = 0.0;
        // Takes the largest true peak over the channels. The peak is linear, so 0.5 becomes
        // 20·log10(0.5) ≈ -6.0 dBTP.
        for (int ch = 0; ch < channels; ++ch)
        {
            double channelPeak = 0.0;
            if (ebur128_true_peak (state, (unsigned) ch, &channelPeak) == EBUR128_SUCCESS)
                peak = std::max (peak, channelPeak);
        }
        result.truePeakDbtp = peak > 0.0 ? 20.0 * std::log10 (peak) : silent;
    }
    // Pearson form without mean removal: sumLR over the geometric mean of the two energies.
    // Identical channels give 1, inverted ones give -1, and silence in either channel gives 0.
    const auto energy = std::sqrt (sumLL * sumRR);
    result.correlation = energy > 0.0 ? sumLR / energy : 0.0;
    return result;
}

Summary summarise (const juce::AudioBuffer<float>& signal, double sampleRate)
{
    SignalMeter meter (signal.getNumChannels(), sampleRate);
    meter.add (signal, signal.getNumSamples());
    return meter.summary();
}

// Uses the same sums as SignalMeter, but over a whole buffer. Mono returns 1 before any summing,
// and a silent channel returns 0.
double correlation (const juce::AudioBuffer<float>& signal)
{
    if (signal.getNumChannels() < 2)
        return 1.0;
    double ll = 0, rr = 0, lr = 0;
    for (int n = 0; n < signal.getNumSamples(); ++n)
    {
        const double l = signal.getSample (0, n), r = signal.getSample (1, n);
        ll += l * l;
        rr += r * r;
        lr += l * r;
    }
    return ll > 0.0 && rr > 0.0 ? lr / std::sqrt (ll * rr) : 0.0;
}

// Works on a copy. Each channel gets fresh filters, so no filter state carries from one channel
// into the next, and every channel's first samples hold the filters' start-up from zero.
juce::AudioBuffer<float> lowPassed (const juce::AudioBuffer<float>& signal, double sampleRate, double cutoffHz)
{
    // Two second-order sections with the Butterworth Qs of the fourth order.
    const auto first = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, (float) cutoffHz, 0.5411961f);
    const auto second = juce::dsp::IIR::Coefficients<float>::makeLowPass (sampleRate, (float) cutoffHz, 1.3065630f);
    auto out = signal;
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
    {
        juce::dsp::IIR::Filter<float> a (first), b (second);
        auto* x = out.getWritePointer (ch);
        for (int n = 0; n < out.getNumSamples(); ++n)
            x[n] = b.processSample (a.processSample (x[n]));
    }
    return out;
}

// Filtering both channels first means only their low content is compared.
double correlationBelow (const juce::AudioBuffer<float>& signal, double sampleRate, double cutoffHz)
{
    return correlation (lowPassed (signal, sampleRate, cutoffHz));
}

// The side is halved, so L = 1 and R = -1 give a side of 1. Its filtered mean square is floored at
// 1e-20, which is -200 dB, the same value mono input returns.
double sidePowerBelowDb (const juce::AudioBuffer<float>& signal, double sampleRate, double cutoffHz)
{
    if (signal.getNumChannels() < 2)
        return -200.0;
    juce::AudioBuffer<float> side (1, signal.getNumSamples());
    for (int n = 0; n < signal.getNumSamples(); ++n)
        side.setSample (0, n, 0.5f * (signal.getSample (0, n) - signal.getSample (1, n)));
    const auto low = lowPassed (side, sampleRate, cutoffHz);
    double sum = 0;
    for (int n = 0; n < low.getNumSamples(); ++n)
        sum += (double) low.getSample (0, n) * low.getSample (0, n);
    return 10.0 * std::log10 (std::max (sum / std::max (1, low.getNumSamples()), 1.0e-20));
}

// Mid and side carry the same 0.25, so their ratio is the width directly. L = R gives a side of 0,
// floored to 1e-30: -300 dB against a mid energy of 1. A fully silent signal gives 0 dB, since
// both floors match.
double sideToMidDb (const juce::AudioBuffer<float>& signal)
{
    if (signal.getNumChannels() < 2)
        return -200.0;
    double mid = 0, side = 0;
    for (int n = 0; n < signal.getNumSamples(); ++n)
    {
        const double l = signal.getSample (0, n), r = signal.getSample (1, n);
        mid += 0.25 * (l + r) * (l + r);
        side += 0.25 * (l - r) * (l - r);
    }
    return 10.0 * std::log10 (std::max (side, 1.0e-30) / std::max (mid, 1.0e-30));
}

// Splits the signal into whole frames of crestFrameSeconds. At 48 kHz a frame is 480 samples, so
// one second gives 100 frames, and a trailing partial frame is left out of both the loudest frame
// and the mean.
double crestFactorDb (const juce::AudioBuffer<float>& signal, double sampleRate)
{
    // Frames short enough to hold a single hit, long enough that a compressor's
    // attack has acted within them.
    const auto frame = std::max (1, (int) std::lround (sampleRate * crestFrameSeconds));
    double loudest = 0, sum = 0;
    for (int start = 0; start + frame <= signal.getNumSamples(); start += frame)
    {
        double frameSum = 0;
        for (int ch = 0; ch < signal.getNumChannels(); ++ch)
            for (int n = start; n < start + frame; ++n)
                frameSum += (double) signal.getSample (ch, n) * signal.getSample (ch, n);
        // Both frameSum / frame and sum / (frames · frame) add up the channels and divide by
        // samples per channel. A steady signal therefore gives 0 dB whatever the channel count.
        loudest = std::max (loudest, frameSum / frame);
        sum += frameSum;
    }
    const auto frames = signal.getNumSamples() / frame;
    const auto meanSquare = sum / std::max (1, frames * frame);
    // Gives 0 dB when the signal is silent or shorter than one frame.
    return loudest > 0.0 && meanSquare > 0.0 ? 10.0 * std::log10 (loudest / meanSquare) : 0.0;
}

namespace
{
// Non-finite values, such as the -inf of silence, print as "-inf"; others get one decimal.
juce::String decibelText (double value)
{
    return std::isfinite (value) ? juce::String (value, 1) : juce::String ("-inf");
}
} // namespace

juce::String describeChange (const Summary& before, const Summary& after)
{
    return "loudness " + decibelText (before.loudnessLufs) + " -> " + decibelText (after.loudnessLufs)
           + " LUFS, true peak " + decibelText (before.truePeakDbtp) + " -> " + decibelText (after.truePeakDbtp)
           + " dBTP, correlation " + juce::String (before.correlation, 2) + " -> " + juce::String (after.correlation, 2);
}
} // namespace quorvane::measure
