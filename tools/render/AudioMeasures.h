#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// What a render did to a signal, measured one way for the renderer's summary
// and for the preset checks: integrated loudness and true peak after ITU-R
// BS.1770 (libebur128), and the correlation of the two channels.
namespace quorvane::measure
{
struct Summary
{
    double loudnessLufs; // -inf for silence or a file shorter than one 400 ms block
    double truePeakDbtp;
    double correlation; // +1 for mono, 0 when either channel is silent
};

/** Takes a signal block by block and measures it as a whole. */
class SignalMeter
{
public:
    SignalMeter (int numChannels, double sampleRate);
    ~SignalMeter();
    SignalMeter (const SignalMeter&) = delete;
    SignalMeter& operator= (const SignalMeter&) = delete;

    void add (const juce::AudioBuffer<float>& block, int numFrames);
    Summary summary() const;

private:
    struct Loudness;
    std::unique_ptr<Loudness> loudness;
    int channels;
    double sumLL = 0, sumRR = 0, sumLR = 0;
};

Summary summarise (const juce::AudioBuffer<float>& signal, double sampleRate);

/** Pearson correlation of the two channels (1 for mono), over the whole signal. */
double correlation (const juce::AudioBuffer<float>& signal);

/** The signal through a fourth-order Butterworth low-pass, channel by channel. */
juce::AudioBuffer<float> lowPassed (const juce::AudioBuffer<float>& signal, double sampleRate, double cutoffHz);

/** Correlation of the two channels below a frequency. */
double correlationBelow (const juce::AudioBuffer<float>& signal, double sampleRate, double cutoffHz);

/** Power of the side, (L - R) / 2, below a frequency, in dB (full-scale sine = 0 dB would be -3). */
double sidePowerBelowDb (const juce::AudioBuffer<float>& signal, double sampleRate, double cutoffHz);

/** Power of the side, (L - R) / 2, over that of the mid, (L + R) / 2, in dB: how wide a signal is. */
double sideToMidDb (const juce::AudioBuffer<float>& signal);

/** The frame length of the crest factor. */
constexpr double crestFrameSeconds = 0.01;

/** The loudest 10 ms frame's power over the whole signal's, both channels together, in dB. */
double crestFactorDb (const juce::AudioBuffer<float>& signal, double sampleRate);

/** One line: "loudness -18.0 -> -17.6 LUFS, true peak -6.0 -> -5.1 dBTP, correlation 0.62 -> 0.70". */
juce::String describeChange (const Summary& before, const Summary& after);
} // namespace quorvane::measure
