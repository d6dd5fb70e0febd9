// Engine cost as a real-time factor: seconds of 48 kHz stereo audio processed
// per second of CPU time on one core ("xRealtime" counter).

#include "TestHelpers.h"

#include <benchmark/benchmark.h>

using namespace quorvane::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct Rig
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    juce::AudioBuffer<float> input { 2, blockSize }, buffer { 2, blockSize };
    juce::MidiBuffer midi;

    explicit Rig (int mathArgument)
    {
        processor.engine.setMathMode (mathArgument == 0 ? quorvane::lanes::MathMode::exact
                                                        : quorvane::lanes::MathMode::fast);
        juce::Random random (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                input.setSample (ch, n, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        processor.prepareToPlay (sampleRate, blockSize);
    }

    void processOneBlock()
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
};

void reportRealtimeFactor (benchmark::State& state)
{
    state.counters["xRealtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                      benchmark::Counter::kIsRate);
}

void runBlocks (benchmark::State& state, Rig& rig)
{
    for (auto _ : state)
        rig.processOneBlock();
    reportRealtimeFactor (state);
}

// Argument "path": 0 exact math (the C library lane by lane), 1 fast math (the lanes' own functions).

void BM_Defaults (benchmark::State& state)
{
    Rig rig ((int) state.range (0));
    runBlocks (state, rig);
}

void BM_EveryStage_Colour (benchmark::State& state)
{
    Rig rig ((int) state.range (1));
    activateEveryStage (rig.processor, (int) state.range (0), 0);
    runBlocks (state, rig);
}

void BM_EveryStage_Character (benchmark::State& state)
{
    Rig rig ((int) state.range (1));
    activateEveryStage (rig.processor, 0, (int) state.range (0));
    runBlocks (state, rig);
}

// Every stage busy, "Warm" colour, at an oversampling factor and mode (0 IIR,
// 1 linear phase), with the given compressor character (2 "Punch", 3 "Hard").
void BM_EveryStage_Oversampled (benchmark::State& state)
{
    Rig rig (1);
    activateEveryStage (rig.processor, 0, (int) state.range (2));
    rig.processor.setOversamplingFactor ((int) state.range (0));
    rig.processor.setOversamplingMode (state.range (1) == 0 ? quorvane::OversamplingMode::minimumPhase
                                                            : quorvane::OversamplingMode::linearPhase);
    rig.processor.prepareToPlay (sampleRate, blockSize);
    runBlocks (state, rig);
}

void BM_EveryStage_AutomatedEvery64 (benchmark::State& state)
{
    Rig rig ((int) state.range (1));
    activateEveryStage (rig.processor, (int) state.range (0), 2);
    juce::AudioBuffer<float> chunk (2, 64);
    int step = 0;

    // The host's side of automation: parameter objects looked up once.
    const auto parameter = [&rig] (const juce::String& id) { return rig.processor.parameters.getParameter (id); };
    const std::array<juce::RangedAudioParameter*, 3> frequencies { parameter (midFilterFreq2ID), parameter (leftFilterFreq3ID),
                                                                   parameter (rightFilterFreq1ID) };
    const std::array<juce::RangedAudioParameter*, 3> gains { parameter (midFilterGain3ID), parameter (leftDistGainID),
                                                             parameter (rightCompressGainID) };
    auto* character = parameter (midCompressTypeID);
    const auto automate = [] (juce::RangedAudioParameter* p, float value)
    { p->setValueNotifyingHost (p->convertTo0to1 (value)); };
    for (auto _ : state)
    {
        for (int start = 0; start < blockSize; start += 64, ++step)
        {
            // Three parameters of each column move every 64 samples.
            const auto phase = (float) (step % 100) / 100.0f;
            for (auto* p : frequencies)
                automate (p, 200.0f + 4000.0f * phase);
            for (auto* p : gains)
                automate (p, 6.0f * phase);
            automate (character, (float) (step % 5));

            for (int ch = 0; ch < 2; ++ch)
                chunk.copyFrom (ch, 0, rig.input, ch, start, 64);
            rig.processor.processBlock (chunk, rig.midi);
            benchmark::DoNotOptimize (chunk.getReadPointer (0));
        }
    }
    reportRealtimeFactor (state);
}
// The meters' cost on the audio thread: argument "metering" 0 closed panel,
// 1 open panel; "stages" 0 the defaults, 1 every stage busy with "Hard"
// compressors; "block" the host's block size. The panel's reads, every
// 1600 samples as at 30 frames a second, are not timed: they run on the
// message thread.
void BM_Metering (benchmark::State& state)
{
    Rig rig (1);
    if (state.range (1) != 0)
        activateEveryStage (rig.processor, 0, 3);
    const auto block = (int) state.range (2);
    rig.processor.prepareToPlay (sampleRate, block);
    auto& metering = rig.processor.getMetering();
    metering.setActive (state.range (0) != 0);

    juce::AudioBuffer<float> chunk (2, block);
    std::vector<float> left (quorvane::Metering::scopeCapacity), right (left.size());
    int sinceRead = 0, start = 0;
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            chunk.copyFrom (ch, 0, rig.input, ch, start, block);
        start = (start + block) % blockSize;
        rig.processor.processBlock (chunk, rig.midi);
        benchmark::DoNotOptimize (chunk.getReadPointer (0));

        if ((sinceRead += block) >= 1600)
        {
            state.PauseTiming();
            benchmark::DoNotOptimize (metering.read());
            metering.readScope (left.data(), right.data(), (int) left.size());
            sinceRead = 0;
            state.ResumeTiming();
        }
    }
    state.counters["xRealtime"] = benchmark::Counter ((double) state.iterations() * block / sampleRate,
                                                      benchmark::Counter::kIsRate);
}
// The meters' audio-thread work alone for one 512-sample stereo block, as
// the processor and the engine do it: input, eight sub-blocks of three
// columns, their reductions, output, correlation and scope. To set against
// BM_Metering's closed-panel times.
void BM_MeteringAlone (benchmark::State& state)
{
    quorvane::Metering metering;
    metering.prepare (sampleRate);
    metering.setActive (true);
    juce::AudioBuffer<float> input (2, blockSize), columns (3, blockSize);
    juce::Random random (4);
    fillNoise (input, random, 0.5f);
    fillNoise (columns, random, 0.5f);
    std::vector<float> left (quorvane::Metering::scopeCapacity), right (left.size());
    int blocks = 0;
    for (auto _ : state)
    {
        metering.beginBlock();
        metering.measureInput (input.getArrayOfReadPointers(), 2, blockSize);
        for (int start = 0; start < blockSize; start += 64)
            metering.addToColumns ({ columns.getReadPointer (0, start), columns.getReadPointer (1, start),
                                     columns.getReadPointer (2, start) }, 64);
        metering.publishColumns ({ 6.0f, 0.0f, 3.0f }, sampleRate);
        metering.measureOutput (input.getArrayOfReadPointers(), 2, blockSize);

        if (++blocks % 3 == 0)
        {
            state.PauseTiming();
            benchmark::DoNotOptimize (metering.read());
            metering.readScope (left.data(), right.data(), (int) left.size());
            state.ResumeTiming();
        }
    }
    reportRealtimeFactor (state);
}
} // namespace

BENCHMARK (BM_MeteringAlone)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Metering)
    ->ArgNames ({ "metering", "stages", "block" })
    ->ArgsProduct ({ { 0, 1 }, { 0, 1 }, { 64, 512 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Defaults)->ArgName ("path")->DenseRange (0, 1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryStage_Colour)
    ->ArgNames ({ "colour", "path" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryStage_Character)
    ->ArgNames ({ "character", "path" })
    ->ArgsProduct ({ { 0, 1, 2, 3, 4 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryStage_Oversampled)
    ->ArgNames ({ "factor", "mode", "character" })
    ->ArgsProduct ({ { 1, 2, 4, 8 }, { 0, 1 }, { 3, 2 } })
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryStage_AutomatedEvery64)
    ->ArgNames ({ "colour", "path" })
    ->ArgsProduct ({ { 0, 2 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The instruction set of the engine's widest kernels, for the benchmark table.
    for (int i = 1; i < argc; ++i)
        if (juce::String (argv[i]) == "--print-vector-width")
        {
            const auto& kernels = quorvane::dsp::wide::widest();
            std::printf ("%s (%d floats)\n", kernels.name, kernels.width);
            return 0;
        }

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
