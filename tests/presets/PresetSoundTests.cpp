// Each factory preset rendered through the processor and measured: levels,
// dynamics and the spectra of the mid and side of the output, against a
// render at the defaults.
#include "FactoryPresets.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <map>

using namespace quorvane::presets;

namespace
{
// The signal runs 4 s at 48 kHz, which is 192000 samples. A beat is a quarter second, or 12000
// samples, and the first beat of every render is left out of the measures.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int lengthSamples = (int) (sampleRate * 4);
constexpr int beatSamples = (int) (sampleRate / 4);
constexpr int settleSamples = beatSamples; // filters and envelopes start from rest

/** Pink-ish noise (three one-pole bands, as in Kellet's economy filter) of the given RMS. */
std::vector<float> pinkNoise (juce::int64 seed, float rms)
{
    juce::Random random (seed);
    std::vector<float> out ((size_t) lengthSamples);
    double b0 = 0, b1 = 0, b2 = 0, sum = 0;
    for (auto& x : out)
    {
        const double white = random.nextDouble() * 2.0 - 1.0;
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        x = (float) (b0 + b1 + b2 + white * 0.1848);
        sum += (double) x * x;
    }
    // For example, a raw RMS of 0.2 and a target of 0.08 give a gain of 0.4.
    const auto gain = rms / std::sqrt (sum / (double) out.size());
    for (auto& x : out)
        x = (float) (x * gain);
    return out;
}

/** Loud and quiet passages a second each, 6 dB apart: what a slow compressor evens out. */
constexpr int sectionSamples = (int) sampleRate;
// Even-numbered seconds are loud, so seconds 0 and 2 are loud and seconds 1 and 3 quiet.
bool inLoudSection (int n) { return (n / sectionSamples) % 2 == 0; }

/** A mix-like test signal: a beat of noise bursts in the mid, loud and quiet
    passages, steadier noise in the sides. */
juce::AudioBuffer<float> testSignal()
{
    // Different seeds keep mid and side uncorrelated, and the side sits 6 dB below the mid.
    const auto mid = pinkNoise (1, 0.08f), side = pinkNoise (2, 0.04f);
    juce::AudioBuffer<float> buffer (2, lengthSamples);
    for (int n = 0; n < lengthSamples; ++n)
    {
        const auto sinceBeat = (n % beatSamples) / sampleRate;
        // The envelope is 1.4 at each beat's start and decays with a 50 ms time constant to about
        // 0.6 by its end. It is halved in the quiet seconds.
        const auto beat = (float) (0.6 + 0.8 * std::exp (-sinceBeat / 0.05)) * (inLoudSection (n) ? 1.0f : 0.5f);
        // Left is mid plus side and right is mid minus side, so the half-sum and half-difference
        // in streamOf give back the shaped mid and the side.
        buffer.setSample (0, n, beat * mid[(size_t) n] + side[(size_t) n]);
        buffer.setSample (1, n, beat * mid[(size_t) n] - side[(size_t) n]);
    }
    // Peaks at -1 dBFS, as in a finished mix.
    buffer.applyGain (0.9f / buffer.getMagnitude (0, lengthSamples));
    return buffer;
}

juce::AudioBuffer<float> render (const Preset& preset)
{
    // Built once on the first call and copied for each render, so every preset gets the same
    // input.
    static const auto input = testSignal();
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    applyPreset (processor, preset);
    processor.prepareToPlay (sampleRate, blockSize);
    auto buffer = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < lengthSamples; start += blockSize)
    {
        // The block wraps buffer's own channel pointers at an offset, so processBlock writes the
        // result in place.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, std::min (blockSize, lengthSamples - start));
        processor.processBlock (block, midi);
    }
    return buffer;
}

enum class Stream { mid, side };
enum class Band { low, lowMid, presence, high };
// Bands are half-open, [low, high), and 5000 to 6000 Hz belongs to none of them.
const std::map<Band, std::pair<double, double>> bandEdges {
    { Band::low, { 20.0, 100.0 } }, { Band::lowMid, { 100.0, 1000.0 } },
    { Band::presence, { 1000.0, 5000.0 } }, { Band::high, { 6000.0, 20000.0 } },
};

std::vector<float> streamOf (const juce::AudioBuffer<float>& stereo, Stream stream)
{
    // Drops the settle beat, leaving 180000 samples: exactly 15 beats, each still starting on a
    // beat start.
    std::vector<float> out ((size_t) (lengthSamples - settleSamples));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto l = stereo.getSample (0, settleSamples + (int) i), r = stereo.getSample (1, settleSamples + (int) i);
        out[i] = stream == Stream::mid ? 0.5f * (l + r) : 0.5f * (l - r);
    }
    return out;
}

// Powers at or below 1e-20 read as -200 dB, so a silenced stream gives a finite figure that the
// -60 dB claims can compare.
double decibels (double power) { return 10.0 * std::log10 (std::max (power, 1.0e-20)); }

/** How much louder the start of each beat is than its end: what a compressor evens out. */
double beatDepthDb (const std::vector<float>& x)
{
    // attack is the first 1500 samples of a beat and tail its last 6000. Both sums run over the
    // same beats, so their difference in dB compares the mean power of beat starts with that of
    // beat ends.
    constexpr int attack = beatSamples / 8, tail = beatSamples / 2;
    double loud = 0, quiet = 0;
    for (size_t beat = 0; beat + beatSamples <= x.size(); beat += beatSamples)
        for (int i = 0; i < beatSamples; ++i)
        {
            const auto power = (double) x[beat + (size_t) i] * x[beat + (size_t) i];
            loud += i < attack ? power / attack : 0.0;
            quiet += i >= beatSamples - tail ? power / tail : 0.0;
        }
    return decibels (loud) - decibels (quiet);
}

/** How much louder the loud passages are than the quiet ones, once a compressor has settled in each. */
double sectionDepthDb (const std::vector<float>& x)
{
    // Only the second half of each second is measured, once the compressor has settled. Adding the
    // settle beat back to n lines the sections up with the signal's. Each of the four seconds
    // gives 24000 samples, so the loud and quiet sums cover equal counts.
    constexpr int settle = sectionSamples / 2;
    double loud = 0, quiet = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto n = (int) i + settleSamples;
        if (n % sectionSamples >= settle)
            (inLoudSection (n) ? loud : quiet) += (double) x[i] * x[i];
    }
    return decibels (loud) - decibels (quiet);
}

double meanSquare (const std::vector<float>& x)
{
    double sum = 0;
    for (auto v : x)
        sum += (double) v * v;
    return sum / (double) x.size();
}

/** Power per band from averaged Hann-windowed spectra. */
std::map<Band, double> bandPowers (const std::vector<float>& x)
{
    // Frames of 8192 points hop by half a frame, and bins are 48000 / 8192 ≈ 5.86 Hz apart. The
    // frame buffer is twice the FFT size because the frequency-only transform works in place on
    // that much.
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    juce::dsp::WindowingFunction<float> window (size, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<double> spectrum (size / 2 + 1, 0.0);
    std::vector<float> frame (2 * size);
    for (size_t start = 0; start + size <= x.size(); start += size / 2)
    {
        // Zeroed for each frame, since the previous transform left its results in the buffer.
        std::fill (frame.begin(), frame.end(), 0.0f);
        std::copy (x.begin() + (long) start, x.begin() + (long) start + size, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), size);
        fft.performFrequencyOnlyForwardTransform (frame.data());
        // Power is summed over the frames. Every render has the same frame count, so this scale
        // drops out of the differences against the defaults.
        for (size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] += (double) frame[k] * frame[k];
    }
    std::map<Band, double> powers;
    // A bin belongs to a band when its frequency k × 48000 / 8192 falls in the band's range; for
    // example, bin 17 at about 99.6 Hz counts as low.
    for (const auto& [band, edges] : bandEdges)
        for (size_t k = 0; k < spectrum.size(); ++k)
            if (const auto f = (double) k * sampleRate / size; f >= edges.first && f < edges.second)
                powers[band] += spectrum[k];
    return powers;
}

// The measures of one render. streams keeps the samples so that changeDb can subtract two renders
// sample by sample.
struct Measurement
{
    std::map<Stream, std::vector<float>> streams;
    std::map<Stream, double> rmsDb, beatDb, sectionDb;
    std::map<Stream, std::map<Band, double>> bandsDb;
    double totalRmsDb = 0, clippedShare = 0;
};

Measurement measure (const juce::AudioBuffer<float>& out)
{
    Measurement m;
    for (auto stream : { Stream::mid, Stream::side })
    {
        auto x = streamOf (out, stream);
        const auto ms = meanSquare (x);
        m.rmsDb[stream] = decibels (ms);
        m.beatDb[stream] = beatDepthDb (x);
        m.sectionDb[stream] = sectionDepthDb (x);
        for (const auto& [band, power] : bandPowers (x))
            m.bandsDb[stream][band] = decibels (power);
        // Moved only after every measure of x has been taken.
        m.streams[stream] = std::move (x);
    }
    int clipped = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = settleSamples; n < lengthSamples; ++n)
            clipped += std::abs (out.getSample (ch, n)) >= 0.99f ? 1 : 0;
    m.clippedShare = clipped / (2.0 * (lengthSamples - settleSamples));
    // Mid squared plus side squared is half of left squared plus right squared, so this is the
    // mean power per channel in dB.
    m.totalRmsDb = decibels (0.5 * (meanSquare (m.streams[Stream::mid]) + meanSquare (m.streams[Stream::side])) * 2.0);
    return m;
}

/** How far a stream moved from the defaults' render: difference power over the defaults' power, in dB. */
double changeDb (const Measurement& preset, const Measurement& init, Stream stream)
{
    // Both streams come from streamOf and have the same length, so a and b line up sample for
    // sample. A result of -30 dB means the difference carries a thousandth of the defaults' power.
    const auto& a = preset.streams.at (stream);
    const auto& b = init.streams.at (stream);
    double diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff += ((double) a[i] - b[i]) * ((double) a[i] - b[i]);
    return decibels (diff / (double) a.size()) - decibels (meanSquare (b));
}

const std::map<juce::String, Measurement>& measurements()
{
    // Every factory preset is rendered and measured once, on first use, and the results are shared
    // by all tests.
    static const auto all = []
    {
        std::map<juce::String, Measurement> result;
        for (const auto& preset : factoryPresets())
            result[preset.name] = measure (render (preset));
        return result;
    }();
    return all;
}

// at throws if no preset is called Init.
const Measurement& init() { return measurements().at ("Init"); }

/** Which streams a preset's own settings reach: the Mid column's, the side columns', or both through the globals. */
std::pair<bool, bool> streamsTouched (const Preset& preset)
{
    // IDs starting with mid reach the mid, while left, right and width reach the side. Any other
    // ID, such as input, mix or output, reaches both.
    bool mid = false, side = false;
    for (const auto& id : preset.changedIds)
    {
        // The band selectors and the link switch only change what the editor shows.
        if (id == "midFilter" || id == "leftFilter" || id == "rightFilter" || id == "sync")
            continue;
        if (id.startsWith ("mid"))
            mid = true;
        else if (id.startsWith ("left") || id.startsWith ("right") || id == "width")
            side = true;
        else
            mid = side = true;
    }
    return { mid, side };
}

float valueOf (const Preset& preset, const juce::String& id)
{
    for (size_t i = 0; i < preset.values.size(); ++i)
        if (quorvane::parameterSpecs()[i].id == id)
            return preset.values[i];
    // An unknown ID gives 0, which hasDrive reads as no drive and the claims test reads as a 0 dB
    // trim.
    return 0.0f;
}

bool hasDrive (const Preset& preset)
{
    return valueOf (preset, "midDistGain") > 0.0f || valueOf (preset, "leftDistGain") > 0.0f
           || valueOf (preset, "rightDistGain") > 0.0f;
}

const char* nameOf (Stream s) { return s == Stream::mid ? "mid" : "side"; }
const char* nameOf (Band b)
{
    switch (b)
    {
        case Band::low: return "low";
        case Band::lowMid: return "low-mid";
        case Band::presence: return "presence";
        case Band::high: return "high";
    }
    return "";
}
} // namespace

// Prints every preset's figures against the defaults' render. It then fails a preset that clips on
// 0.1% of samples or more, or whose total level is not within the range from 6 dB below to 3 dB
// above the defaults.
TEST (PresetSound, LevelsStayUsableWithoutHardClipping)
{
    std::cout << std::fixed << std::setprecision (1)
              << "preset               total  clip%   mid: rms  beat  pass  low lmid pres high | side: rms  beat  pass  low lmid pres high  (dB vs Init)\n";
    std::cout << "defaults: output " << init().totalRmsDb << " dBFS RMS, mid " << init().rmsDb.at (Stream::mid) << ", side "
              << init().rmsDb.at (Stream::side) << "\n";
    for (const auto& preset : factoryPresets())
    {
        const auto& m = measurements().at (preset.name);
        std::cout << std::left << std::setw (20) << preset.name.toStdString() << std::right << std::setw (6)
                  << m.totalRmsDb - init().totalRmsDb << std::setw (7) << 100.0 * m.clippedShare;
        for (auto stream : { Stream::mid, Stream::side })
        {
            std::cout << (stream == Stream::mid ? "     " : " |     ") << std::setw (5) << m.rmsDb.at (stream) - init().rmsDb.at (stream)
                      << std::setw (6) << m.beatDb.at (stream) - init().beatDb.at (stream)
                      << std::setw (6) << m.sectionDb.at (stream) - init().sectionDb.at (stream);
            for (const auto& [band, db] : m.bandsDb.at (stream))
                std::cout << std::setw (5) << db - init().bandsDb.at (stream).at (band);
        }
        std::cout << "\n";

        SCOPED_TRACE (preset.name);
        EXPECT_LT (m.clippedShare, 0.001) << "clips hard";
        // "Telephone" is level-matched on a voice (PresetPromiseTests); on a full
        // mix its band-pass takes away the bass and top that carry most of the level.
        if (preset.name != "Telephone")
            EXPECT_GT (m.totalRmsDb - init().totalRmsDb, -6.0) << "much quieter than the defaults";
        EXPECT_LT (m.totalRmsDb - init().totalRmsDb, 3.0) << "much louder than the defaults";
    }
}

TEST (PresetSound, EachPresetChangesTheStreamsItsSettingsReachAndNoOther)
{
    // Streams a preset touches must differ from the defaults by a residual above -20 dB. Untouched
    // streams must stay below -30 dB, so a setting that leaks into the other stream fails.
    for (const auto& preset : factoryPresets())
    {
        // Init is the reference itself, so it is skipped.
        if (preset.name == "Init")
            continue;
        SCOPED_TRACE (preset.name);
        const auto [mid, side] = streamsTouched (preset);
        const auto& m = measurements().at (preset.name);
        for (auto [stream, touched] : { std::pair { Stream::mid, mid }, std::pair { Stream::side, side } })
        {
            const auto change = changeDb (m, init(), stream);
            if (touched)
                EXPECT_GT (change, -20.0) << nameOf (stream) << " should change";
            else
                EXPECT_LT (change, -30.0) << nameOf (stream) << " should stay as at the defaults";
        }
    }
}

TEST (PresetSound, EachPresetDoesWhatItsDescriptionSays)
{
    enum class Measure { rms, beat, passages, band };
    struct Claim
    {
        const char* preset;
        Stream stream;
        Measure what;
        Band band; // for Measure::band
        double atLeastDb, atMostDb; // change against the defaults' render
    };
    // any fills the band field of claims that do not read a band. up and down are bounds no change
    // reaches, which leaves that side of a claim open.
    constexpr auto any = Band::low;
    constexpr double up = 1000.0, down = -1000.0;
    // Each claim bounds a change in dB against the defaults. For example, Mono Low End must lose
    // at least 10 dB of low side while its high side stays within 0.5 dB.
    const Claim claims[] = {
        { "Mono Low End", Stream::side, Measure::band, Band::low, down, -10.0 },
        { "Mono Low End", Stream::side, Measure::band, Band::high, -0.5, 0.5 },
        { "Wider Master", Stream::side, Measure::band, Band::high, 3.5, up },
        { "Wider Master", Stream::side, Measure::band, Band::lowMid, 1.5, up },
        { "Vocal Focus", Stream::mid, Measure::band, Band::presence, 1.5, up },
        { "Vocal Focus", Stream::side, Measure::rms, any, down, -2.0 },
        { "De-Harsh Sides", Stream::side, Measure::band, Band::presence, down, -2.0 },
        { "De-Harsh Sides", Stream::side, Measure::band, Band::lowMid, -0.5, 0.5 },
        { "De-Harsh Sides", Stream::side, Measure::band, Band::high, down, -2.0 },
        { "Drum Bus Crunch", Stream::mid, Measure::beat, any, down, -1.0 },
        { "Tape Glue", Stream::mid, Measure::passages, any, down, -0.8 },
        { "Mono Compatible", Stream::side, Measure::rms, any, down, -5.0 },
        { "Mono Compatible", Stream::side, Measure::band, Band::low, down, -12.0 },
        { "Side Saturation", Stream::side, Measure::band, Band::low, down, -6.0 },
        { "Mid Compression", Stream::mid, Measure::passages, any, down, -1.5 },
        { "Mid Compression", Stream::mid, Measure::beat, any, down, -2.0 },
        { "Lo-Fi Destroy", Stream::mid, Measure::band, Band::low, down, -10.0 },
        { "Mastering Polish", Stream::side, Measure::band, Band::low, down, -6.0 },
        { "Mastering Polish", Stream::side, Measure::band, Band::high, 1.0, up },
        { "Mastering Polish", Stream::mid, Measure::rms, any, -0.5, 2.0 },
        { "Mono To Stereo", Stream::side, Measure::rms, any, 1.0, up },
        { "Telephone", Stream::mid, Measure::band, Band::low, down, -15.0 },
        { "Telephone", Stream::mid, Measure::band, Band::high, down, -10.0 },
        { "Telephone", Stream::side, Measure::rms, any, down, -60.0 },
        { "Mono Check", Stream::side, Measure::rms, any, down, -60.0 },
        { "Side Check", Stream::mid, Measure::rms, any, down, -60.0 },
    };

    for (const auto& claim : claims)
    {
        // ASSERT stops the test if a claimed preset is missing, before at would throw.
        ASSERT_NE (findPreset (factoryPresets(), claim.preset), nullptr) << claim.preset;
        const auto& m = measurements().at (claim.preset);
        const auto value = [&] (const Measurement& x)
        {
            switch (claim.what)
            {
                case Measure::rms: return x.rmsDb.at (claim.stream);
                case Measure::beat: return x.beatDb.at (claim.stream);
                case Measure::passages: return x.sectionDb.at (claim.stream);
                case Measure::band: return x.bandsDb.at (claim.stream).at (claim.band);
            }
            return 0.0;
        };
        // Levels and band powers are compared after the preset's output trim,
        // which matches its loudness to the input's: the claims are about the
        // shape of the sound, the trim about its level. With drive in the chain
        // the trim also undoes the drive's gain, so the raw change is compared.
        const auto& preset = *findPreset (factoryPresets(), claim.preset);
        // For example, a preset with an output of +2 dB and no drive whose presence band rises 3.5
        // dB raw counts as a 1.5 dB rise. Beat and passage depths are ratios within one stream, so
        // the trim is never taken off them.
        const auto outputTrimDb = hasDrive (preset) ? 0.0 : (double) valueOf (preset, "output");
        const auto isLevel = claim.what == Measure::rms || claim.what == Measure::band;
        const auto change = value (m) - value (init()) - (isLevel ? outputTrimDb : 0.0);
        const auto what = juce::String (claim.preset) + ", " + nameOf (claim.stream) + " "
                          + (claim.what == Measure::rms ? "level" : claim.what == Measure::beat ? "beat depth" : claim.what == Measure::passages ? "loud-to-quiet passages" : nameOf (claim.band));
        EXPECT_GE (change, claim.atLeastDb) << what;
        EXPECT_LE (change, claim.atMostDb) << what;
    }
}
