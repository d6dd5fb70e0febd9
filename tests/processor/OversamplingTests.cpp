// Oversampling through the real processor, in both modes: the aliasing each
// colour leaves, the response at drive 0 dB against off (all wet and half
// dry), the latency reported and seen in the output, the host's block sizes,
// and switching factors and modes on the audio thread.
#include "AudioThreadCounts.h"
#include "Spectrum.h"
#include "TestHelpers.h"
#include "dsp/Distortion.h"

#include <iomanip>
#include <map>

using namespace quorvane::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numColours = (int) quorvane::colourNames.size();
using quorvane::OversamplingMode;
constexpr std::array<OversamplingMode, 2> modes { OversamplingMode::minimumPhase, OversamplingMode::linearPhase };

std::string nameOf (OversamplingMode mode) { return quorvane::oversamplingModeName (mode); }

void processInBlocks (TWQuorvaneMidSideProcessorAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int block = blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < buffer.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                       juce::jmin (block, buffer.getNumSamples() - start));
        processor.processBlock (view, midi);
    }
}

/** A processor at the given factor and mode with the Mid column's colour and
    drive and the given mix. */
std::unique_ptr<TWQuorvaneMidSideProcessorAudioProcessor> makeProcessor (int factor, OversamplingMode mode, int colour,
                                                                         float driveDb, float mix = 100.0f)
{
    auto processor = std::make_unique<TWQuorvaneMidSideProcessorAudioProcessor>();
    setParameter (*processor, midDistColorID, (float) colour);
    setParameter (*processor, midDistGainID, driveDb);
    setParameter (*processor, mixID, mix);
    processor->setOversamplingFactor (factor);
    processor->setOversamplingMode (mode);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

/** Two seconds of `input` through the processor; the last second analysed. */
ToneAnalysis analyseOutput (int factor, OversamplingMode mode, int colour, float driveDb, juce::AudioBuffer<float> input,
                            float mix = 100.0f)
{
    auto processor = makeProcessor (factor, mode, colour, driveDb, mix);
    processInBlocks (*processor, input);
    return ToneAnalysis (input, input.getNumSamples() - (int) rate, (int) rate, rate);
}

double aliasingDb (int factor, OversamplingMode mode, int colour, double frequency)
{
    // -6 dBFS on both channels, Mid drive +12 dB.
    return analyseOutput (factor, mode, colour, 12.0f, makeSine (2, 2 * (int) rate, frequency, rate, 0.5f))
        .energyOutsideHarmonicsDb (frequency);
}
} // namespace

TEST (Oversampling, ToneAnalysisSeesATonePlacedBesideTheHarmonics)
{
    // The measure itself: a clean sine with an offset (the zeroth harmonic)
    // leaves nothing outside its harmonics, an inharmonic tone 40 dB down reads
    // as -40 dB.
    auto clean = makeSine (2, (int) rate, 7001.0, rate, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::add (clean.getWritePointer (ch), 0.2f, (int) rate);
    EXPECT_LT (ToneAnalysis (clean, 0, (int) rate, rate).energyOutsideHarmonicsDb (7001.0), -110.0);

    auto mixed = makeSine (2, (int) rate, 7001.0, rate, 0.5f);
    const auto stray = makeSine (2, (int) rate, 9995.0, rate, 0.005f);
    for (int ch = 0; ch < 2; ++ch)
        mixed.addFrom (ch, 0, stray, ch, 0, (int) rate);
    const ToneAnalysis analysis (mixed, 0, (int) rate, rate);
    EXPECT_NEAR (analysis.energyOutsideHarmonicsDb (7001.0), -40.0, 0.05);
    EXPECT_NEAR (analysis.levelDb (7001.0) - analysis.levelDb (9995.0), 40.0, 0.05);
}

TEST (Oversampling, AliasingOfEveryColourStaysWithinItsLimits)
{
    // The inharmonic energy each factor and mode leaves for a sine of the
    // given frequency, within bounds: off must show the aliasing that the
    // factors above it remove.
    constexpr auto any = std::numeric_limits<double>::infinity();
    struct Bounds
    {
        double frequency;
        int factor;
        OversamplingMode mode;
        double atLeastDb, atMostDb;
    };
    constexpr auto iir = OversamplingMode::minimumPhase, linear = OversamplingMode::linearPhase;
    const std::vector<Bounds> cases {
        { 7001.0, 1, iir, -30.0, any },   { 7001.0, 2, iir, -any, any },     { 7001.0, 4, iir, -any, -50.0 },
        { 7001.0, 8, iir, -any, -65.0 },  { 7001.0, 2, linear, -any, any },  { 7001.0, 4, linear, -any, -50.0 },
        { 7001.0, 8, linear, -any, -65.0 }, { 1001.0, 1, iir, -70.0, any },  { 1001.0, 4, iir, -any, -75.0 },
        { 1001.0, 4, linear, -any, -75.0 },
    };

    std::map<std::pair<int, size_t>, double> measured; // colour, case
    for (int colour = 0; colour < numColours; ++colour)
        for (size_t i = 0; i < cases.size(); ++i)
        {
            const auto& c = cases[i];
            const auto db = aliasingDb (c.factor, c.mode, colour, c.frequency);
            measured[{ colour, i }] = db;
            SCOPED_TRACE (std::string (quorvane::colourNames[(size_t) colour]) + " " + std::to_string (c.frequency)
                          + " Hz at " + std::to_string (c.factor) + "x " + nameOf (c.mode));
            EXPECT_GE (db, c.atLeastDb);
            EXPECT_LE (db, c.atMostDb);
        }

    // The table for the documentation.
    std::cout << "| Colour |";
    for (const auto& c : cases)
        std::cout << ' ' << (int) c.frequency << " Hz "
                  << (c.factor == 1 ? std::string ("off") : std::to_string (c.factor) + "x " + nameOf (c.mode)) << " |";
    std::cout << '\n';
    for (int colour = 0; colour < numColours; ++colour)
    {
        std::cout << "| \"" << quorvane::colourNames[(size_t) colour] << "\" |";
        for (size_t i = 0; i < cases.size(); ++i)
            std::cout << ' ' << juce::roundToInt (measured[{ colour, i }]) << " dB |";
        std::cout << '\n';
    }
}

TEST (Oversampling, ResponseAtDriveZeroMatchesOffAcrossTheAudioBand)
{
    // Quiet tones across the band at once, so that every colour is close to
    // linear; the resamplers must neither dull the top octave nor ripple. At
    // half mix the dry signal must also be delayed exactly as the wet one, or
    // the two would cancel near the top of the band. No sum or difference of
    // up to three tones lands within 30 Hz of a tone above 1 kHz: the colours'
    // products there would add to the tone with a phase that the IIR mode
    // turns, and the measure would no longer be the response.
    const std::vector<double> frequencies { 20.0, 50.0, 100.0, 1066.0, 5119.0, 9934.0, 15136.0, 17940.0, 20000.0 };
    constexpr double toleranceDb = 0.1;

    juce::AudioBuffer<float> tones (2, 2 * (int) rate);
    tones.clear();
    for (auto f : frequencies)
    {
        const auto sine = makeSine (2, tones.getNumSamples(), f, rate, 0.03f);
        for (int ch = 0; ch < 2; ++ch)
            tones.addFrom (ch, 0, sine, ch, 0, tones.getNumSamples());
    }

    double worst = 0.0;
    for (float mix : { 100.0f, 50.0f })
        for (int colour = 0; colour < numColours; ++colour)
        {
            const auto off = analyseOutput (1, modes[0], colour, 0.0f, tones, mix);
            for (auto mode : modes)
                for (auto factor : quorvane::oversamplingFactors)
                {
                    if (factor == 1)
                        continue;
                    const auto on = analyseOutput (factor, mode, colour, 0.0f, tones, mix);
                    for (auto f : frequencies)
                    {
                        const auto difference = on.levelDb (f) - off.levelDb (f);
                        worst = std::max (worst, std::abs (difference));
                        EXPECT_NEAR (difference, 0.0, toleranceDb) << quorvane::colourNames[(size_t) colour] << " at "
                                                                   << factor << "x " << nameOf (mode) << ", mix " << mix
                                                                   << ", " << f << " Hz";
                    }
                }
        }
    std::cout << "Largest response difference from off: " << std::defaultfloat << std::setprecision (3) << worst << " dB\n";
}

TEST (Oversampling, ReportedLatencyIsTheDelayOfDryAndWet)
{
    // A smooth pulse through the processor, all dry and all wet: its centre
    // moves by the reported latency (the delay at low frequencies), so a host
    // that compensates it keeps the mix aligned with other tracks. The IIR
    // mode's delay is a few samples, well below the linear-phase mode's.
    constexpr int pulseStart = 200, pulseLength = 64;
    const auto centreOf = [] (const float* x, int length)
    {
        double moment = 0.0, sum = 0.0;
        for (int n = 0; n < length; ++n)
        {
            moment += (double) n * x[n];
            sum += x[n];
        }
        return moment / sum;
    };

    for (double sampleRate : { 48000.0, 44100.0 })
        for (auto factor : quorvane::oversamplingFactors)
        {
            std::map<OversamplingMode, int> latencies;
            for (auto mode : modes)
            {
                TWQuorvaneMidSideProcessorAudioProcessor processor;
                processor.setOversamplingFactor (factor);
                processor.setOversamplingMode (mode);
                for (float mix : { 0.0f, 100.0f })
                {
                    setParameter (processor, mixID, mix);
                    processor.prepareToPlay (sampleRate, blockSize);
                    const auto latency = processor.getLatencySamples();
                    latencies[mode] = latency;

                    juce::AudioBuffer<float> pulse (2, 4096);
                    pulse.clear();
                    for (int n = 0; n < pulseLength; ++n)
                        for (int ch = 0; ch < 2; ++ch)
                            pulse.setSample (ch, pulseStart + n,
                                             0.1f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * n / pulseLength)));
                    const auto centreIn = centreOf (pulse.getReadPointer (0), pulse.getNumSamples());
                    processInBlocks (processor, pulse);

                    EXPECT_NEAR (centreOf (pulse.getReadPointer (0), pulse.getNumSamples()) - centreIn, latency, 0.05)
                        << factor << "x " << nameOf (mode) << ", mix " << mix << ", " << sampleRate << " Hz";
                }
                if (sampleRate == 48000.0)
                    std::cout << factor << "x " << nameOf (mode) << " latency: " << latencies[mode] << " samples\n";
            }
            if (factor == 1)
            {
                EXPECT_EQ (latencies[modes[0]], 0);
                EXPECT_EQ (latencies[modes[1]], 0);
            }
            else
            {
                EXPECT_GT (latencies[OversamplingMode::minimumPhase], 0) << factor;
                EXPECT_LE (latencies[OversamplingMode::minimumPhase], 16) << factor;
                EXPECT_LT (latencies[OversamplingMode::minimumPhase], latencies[OversamplingMode::linearPhase]) << factor;
            }
        }
}

// Blocks of any length, down to one sample, cut the sub-blocks, the frames'
// transposes and the latency delay at other places: the output stays what
// whole blocks give, every stage busy and half dry.
TEST (Oversampling, TheHostsBlockSizesDoNotChangeTheOutput)
{
    juce::AudioBuffer<float> input (2, 12000);
    juce::Random random (11);
    fillNoise (input, random, 0.5f);
    constexpr std::array<int, 8> irregular { 37, 1, 61, 3, 100, 64, 2, 200 };

    for (auto mode : modes)
        for (int factor : { 2, 4, 8 })
        {
            const auto render = [&] (bool wholeBlocks)
            {
                TWQuorvaneMidSideProcessorAudioProcessor processor;
                activateEveryStage (processor, 4, 3);
                setParameter (processor, leftVolID, -6.0f); // the three chains all differ
                setParameter (processor, mixID, 50.0f);
                processor.setOversamplingFactor (factor);
                processor.setOversamplingMode (mode);
                processor.prepareToPlay (rate, blockSize);
                auto buffer = input;
                if (wholeBlocks)
                {
                    processInBlocks (processor, buffer);
                    return buffer;
                }
                juce::MidiBuffer midi;
                for (int start = 0, i = 0; start < buffer.getNumSamples(); ++i)
                {
                    const auto length = juce::jmin (irregular[(size_t) i % irregular.size()], buffer.getNumSamples() - start);
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, length);
                    processor.processBlock (view, midi);
                    start += length;
                }
                return buffer;
            };

            const auto whole = render (true), cut = render (false);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < input.getNumSamples(); ++n)
                    ASSERT_NEAR (cut.getSample (ch, n), whole.getSample (ch, n), 1.0e-5f)
                        << factor << "x " << nameOf (mode) << ", channel " << ch << ", sample " << n;
        }
}

TEST (Oversampling, FactorsOutsideTheOfferedOnesAreOff)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    for (int factor : { 0, 3, 16, -2 })
    {
        processor.setOversamplingFactor (4);
        processor.setOversamplingFactor (factor);
        EXPECT_EQ (processor.getOversamplingFactor(), 1) << factor;
        EXPECT_EQ (processor.getLatencySamples(), 0) << factor;
    }
}

TEST (Oversampling, SwitchingOnTheAudioThreadNeitherAllocatesNorLocksAndStaysSound)
{
    for (int channels : { 2, 1 })
    {
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        setLayout (processor, channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        activateEveryStage (processor, 4, 3);
        processor.prepareToPlay (rate, 256);

        juce::Random random (7);
        juce::MidiBuffer midi;
        // Every change of factor and mode, each with blocks from 1 sample to
        // eight times the announced size.
        const std::vector<std::pair<int, OversamplingMode>> sequence {
            { 2, modes[0] }, { 4, modes[0] }, { 8, modes[0] }, { 1, modes[0] }, { 8, modes[1] }, { 2, modes[1] },
            { 2, modes[0] }, { 1, modes[1] }, { 4, modes[1] }, { 4, modes[0] }, { 4, modes[1] },
        };
        for (const auto& [factor, mode] : sequence)
        {
            processor.setOversamplingFactor (factor);
            processor.setOversamplingMode (mode);
            for (int size : { 1, 255, 2048 })
            {
                juce::AudioBuffer<float> buffer (channels, size);
                fillNoise (buffer, random, 0.8f);

                const auto counts = processCounted (processor, buffer, midi);
                EXPECT_EQ (counts.allocations, 0) << channels << " channels, " << factor << "x " << nameOf (mode) << ", block of " << size;
                EXPECT_EQ (counts.locks, 0) << channels << " channels, " << factor << "x " << nameOf (mode) << ", block of " << size;
                for (int n = 0; n < size; ++n)
                    ASSERT_LE (std::abs (buffer.getSample (0, n)), outputPeakLimit (factor, mode)) << factor << "x " << nameOf (mode);
            }
        }
    }
}
