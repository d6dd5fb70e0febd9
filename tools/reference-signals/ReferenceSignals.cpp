/*
 * Synthesises four stereo test signals sample by sample from closed-form oscillators, seeded noise
 * and small filters, so each run gives identical buffers. Each generator builds its own
 * instruments, steps n from 0 to numFrames, converts n to seconds and writes both channels. It
 * then scales the buffer so that its largest sample across both channels equals peakLevel. The
 * stateful parts (NoiseBand, Voice and the plucked string's delay line) must be advanced once per
 * sample, in order, because their output depends on every earlier call.
 */
#include "ReferenceSignals.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace quorvane::reference
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
constexpr double beatSeconds = 0.5; // 120 beats per minute
// 288000 frames: 48000 per second for 6 seconds.
const int numFrames = (int) (sampleRate * lengthSeconds);

double secondsAt (int n) { return n / sampleRate; }

/** A kick: a sine falling from 120 to 50 Hz under a fast decay. */
double kick (double sinceHit)
{
    // The phase integrates a frequency of 50 + 70·exp(-t/0.03) Hz: 120 Hz at the hit, about 76 Hz
    // after 30 ms, then settling at 50 Hz. The amplitude falls by 1/e every 120 ms.
    const auto phase = twoPi * (50.0 * sinceHit + 70.0 * 0.03 * (1.0 - std::exp (-sinceHit / 0.03)));
    return std::sin (phase) * std::exp (-sinceHit / 0.12);
}

/** A one-pole filtered noise source, low-passed or (as the difference) high-passed. */
struct NoiseBand
{
    juce::Random random;
    double coefficient, state = 0;

    // One-pole smoothing coefficient for the cutoff: at 48 kHz, 3000 Hz gives about 0.325 and 2 Hz
    // about 0.00026. The fixed seed makes the noise repeat from run to run.
    NoiseBand (juce::int64 seed, double cutoffHz) : random (seed), coefficient (1.0 - std::exp (-twoPi * cutoffHz / sampleRate)) {}

    double white() { return random.nextDouble() * 2.0 - 1.0; }
    double low() { return state += coefficient * (white() - state); }
    double high()
    {
        // The low-passed state is updated first and then subtracted from the same white sample,
        // which leaves the high band.
        const auto x = white();
        state += coefficient * (x - state);
        return x - state;
    }
};

/** Hits of a decaying sound every `every` seconds from `offset`: time since the last hit, or -1. */
double sinceHit (double t, double every, double offset)
{
    if (t < offset)
        return -1.0;
    // Example: every 1.0 and offset 0.5 at t = 1.7 give 0.2, the time since the hit at 1.5.
    return std::fmod (t - offset, every);
}

/** A sung line: a band-limited pulse train with vibrato through vowel formants, in syllables. */
class Voice
{
public:
    Voice()
    {
        const double formants[] = { 700.0, 1220.0, 2600.0 };
        const double gains[] = { 1.0, 0.5, 0.25 };
        for (size_t i = 0; i < filters.size(); ++i)
        {
            // Three band-pass filters with Q 5 at vowel-like formant frequencies, weighted 1, 0.5
            // and 0.25.
            filters[i].coefficients = juce::dsp::IIR::Coefficients<float>::makeBandPass (sampleRate, (float) formants[i], 5.0f);
            formantGains[i] = gains[i];
        }
    }

    double next (double t)
    {
        static const double notes[] = { 196.0, 220.0, 246.9, 220.0, 174.6, 196.0 };
        // One note per second, cycling through six, so over the six seconds each note sounds once.
        // The vibrato is ±1% at 5.5 Hz.
        const auto note = notes[(size_t) (t / 1.0) % 6];
        const auto f0 = note * (1.0 + 0.01 * std::sin (twoPi * 5.5 * t));
        // The phase advances by one sample's worth per call, so each call must be exactly one
        // sample later than the previous one.
        phase = std::fmod (phase + f0 / sampleRate, 1.0);
        // Harmonics up to 4 kHz, falling 6 dB an octave.
        double pulse = 0;
        // The harmonic count follows the pitch: at 196 Hz the loop sums 20 harmonics (20 × 196 =
        // 3920), at 246.9 Hz it sums 16.
        for (int k = 1; k * f0 < 4000.0; ++k)
            pulse += std::sin (twoPi * k * phase) / k;
        double out = 0;
        for (size_t i = 0; i < filters.size(); ++i)
            out += formantGains[i] * filters[i].processSample ((float) pulse);
        // Square root of a half-sine over each half second: two syllables a second, silent at each
        // boundary and with a rounder top than the plain sine.
        const auto syllable = std::pow (std::sin (juce::MathConstants<double>::pi * std::fmod (t * 2.0, 1.0)), 0.5);
        return out * syllable;
    }

private:
    std::array<juce::dsp::IIR::Filter<float>, 3> filters;
    std::array<double, 3> formantGains {};
    double phase = 0;
};

/** A bass line of sines with a second harmonic, on 41 to 82 Hz. */
double bass (double t)
{
    static const double notes[] = { 55.0, 55.0, 65.4, 49.0, 55.0, 73.4, 61.7, 49.0 };
    // One note per beat; the eight-note pattern repeats every four seconds.
    const auto note = notes[(size_t) (t / beatSeconds) % 8];
    const auto within = std::fmod (t, beatSeconds);
    // A 10 ms linear attack from each beat, then a decay by 1/e every 0.8 s, restarting at the
    // next beat.
    const auto envelope = std::min (1.0, within / 0.01) * std::exp (-within / 0.8);
    return envelope * (std::sin (twoPi * note * t) + 0.35 * std::sin (twoPi * 2.0 * note * t));
}

void normalise (juce::AudioBuffer<float>& buffer)
{
    // Peak across both channels; a silent buffer is left as it is instead of being divided by
    // zero.
    const auto peak = buffer.getMagnitude (0, buffer.getNumSamples());
    if (peak > 0.0f)
        buffer.applyGain (peakLevel / peak);
}

juce::AudioBuffer<float> drumsAndMix (bool mix)
{
    juce::AudioBuffer<float> out (2, numFrames);
    // Each instrument has its own seeded generator, so one instrument's noise does not shift
    // another's.
    NoiseBand snareNoise (11, 3000.0), hatNoise (12, 7000.0);
    NoiseBand padNoiseL (13, 2.0), padNoiseR (14, 2.0);
    Voice voice;
    for (int n = 0; n < numFrames; ++n)
    {
        const auto t = secondsAt (n);
        // Kick every two beats (1 s) from 0. The snare is also once a second but offset by one
        // beat, and the hats come every half beat, offset by a quarter beat.
        const auto k = kick (sinceHit (t, 2 * beatSeconds, 0.0) >= 0 ? sinceHit (t, 2 * beatSeconds, 0.0) : 1.0);
        const auto snareTime = sinceHit (t, 2 * beatSeconds, beatSeconds);
        const auto snare = snareTime < 0 ? 0.0
                                         : (0.5 * snareNoise.high() + 0.4 * std::sin (twoPi * 190.0 * snareTime))
                                               * std::exp (-snareTime / 0.06);
        const auto hatTime = sinceHit (t, beatSeconds / 2, beatSeconds / 4);
        const auto hat = hatTime < 0 ? 0.0 : 0.25 * hatNoise.high() * std::exp (-hatTime / 0.03);
        // Hi-hats alternate between the speakers.
        const auto hatLeft = ((int) (t / (beatSeconds / 2)) % 2 == 0) ? 0.8 : 0.3;

        // Hats weigh 0.8 on the left and 0.3 on the right, or the reverse, switching each quarter
        // second: the hit at 0.125 s leans left, the one at 0.375 s leans right.
        double left = k + 0.8 * snare + hatLeft * hat;
        double right = k + 0.8 * snare + (1.1 - hatLeft) * hat;

        if (mix)
        {
            // The mix adds bass, voice, pad and rumble and halves the drums' levels; normalising
            // afterwards sets the overall level.
            const auto b = 0.35 * bass (t);
            const auto v = 0.5 * voice.next (t);
            // A wide pad: a chord from 220 Hz, each speaker with its own slow detune.
            double padL = 0, padR = 0;
            // Slow drifts from noise low-passed at 2 Hz let each speaker's pitch wander by at most
            // ±0.6% around a fixed ±0.4% offset. The right side also starts 1.3 radians later.
            const auto driftL = 0.6 * padNoiseL.low(), driftR = 0.6 * padNoiseR.low();
            for (auto f : { 220.0, 277.2, 329.6, 440.0 })
            {
                padL += std::sin (twoPi * f * (1.0 + 0.004 + 0.01 * driftL) * t);
                padR += std::sin (twoPi * f * (1.0 - 0.004 + 0.01 * driftR) * t + 1.3);
            }
            // Added to the left and subtracted from the right, so the 60 Hz rumble is entirely in
            // the side signal and cancels in a mono sum.
            const auto rumble = 0.12 * std::sin (twoPi * 60.0 * t);
            left = 0.5 * k + 0.4 * snare + 0.5 * hatLeft * hat + b + v + 0.04 * padL + rumble;
            right = 0.5 * k + 0.4 * snare + 0.5 * (1.1 - hatLeft) * hat + b + v + 0.04 * padR - rumble;
        }
        out.setSample (0, n, (float) left);
        out.setSample (1, n, (float) right);
    }
    normalise (out);
    return out;
}

juce::AudioBuffer<float> voiceAlone()
{
    juce::AudioBuffer<float> out (2, numFrames);
    Voice voice;
    for (int n = 0; n < numFrames; ++n)
    {
        // The same voice goes to both channels, so the signal is centred with no side content.
        const auto v = (float) voice.next (secondsAt (n));
        out.setSample (0, n, v);
        out.setSample (1, n, v);
    }
    normalise (out);
    return out;
}

/** A plucked string (Karplus-Strong) over the bass line, mono. */
juce::AudioBuffer<float> monoInstrument()
{
    juce::AudioBuffer<float> out (2, numFrames);
    juce::Random random (21);
    std::vector<double> line;
    size_t position = 0;
    static const double notes[] = { 330.0, 392.0, 440.0, 494.0, 587.0, 440.0, 392.0, 294.0 };
    for (int n = 0; n < numFrames; ++n)
    {
        const auto t = secondsAt (n);
        // Every quarter second (12000 frames) the delay line is refilled with fresh noise. This
        // also runs at frame 0, so the line is never empty when it is indexed below.
        if (n % (int) (sampleRate * beatSeconds / 2) == 0)
        {
            // The line's length sets the pitch: 48000 / 330 gives 145 samples.
            line.assign ((size_t) (sampleRate / notes[(size_t) (t / (beatSeconds / 2)) % 8]), 0.0);
            for (auto& x : line)
                x = random.nextDouble() * 2.0 - 1.0;
            position = 0;
        }
        const auto next = (position + 1) % line.size();
        const auto pluck = line[position];
        // Averaging each sample with the next and scaling by 0.996 damps the string, high
        // frequencies first.
        line[position] = 0.996 * 0.5 * (line[position] + line[next]);
        position = next;
        const auto x = (float) (0.5 * pluck + 0.6 * bass (t));
        out.setSample (0, n, x);
        out.setSample (1, n, x);
    }
    normalise (out);
    return out;
}
} // namespace

const char* nameOf (Material material)
{
    switch (material)
    {
        case Material::mix: return "mix";
        case Material::drums: return "drums";
        case Material::voice: return "voice";
        case Material::mono: return "mono";
    }
    return "";
}

juce::AudioBuffer<float> generate (Material material)
{
    switch (material)
    {
        case Material::mix: return drumsAndMix (true);
        case Material::drums: return drumsAndMix (false);
        case Material::voice: return voiceAlone();
        case Material::mono: return monoInstrument();
    }
    // Values outside the enum give an empty buffer.
    return {};
}
} // namespace quorvane::reference
