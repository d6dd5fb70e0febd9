// Engine cost as a real-time factor: seconds of 48 kHz stereo audio processed
// per second of CPU time on one core ("xRealtime" counter).

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setParameter (TWQuorvaneMidSideProcessorAudioProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void activateEveryStage (TWQuorvaneMidSideProcessorAudioProcessor& p, int colour, int character)
{
    for (const auto& spec : quorvane::parameterSpecs())
    {
        const auto& id = spec.id;
        if (id.contains ("FilterFreq"))
            setParameter (p, id, id.endsWith ("1") ? 80.0f : id.endsWith ("2") ? 700.0f : id.endsWith ("3") ? 3000.0f : 9000.0f);
        else if (id.contains ("FilterGain"))
            setParameter (p, id, 3.0f);
        else if (id.contains ("FilterShelf"))
            setParameter (p, id, 1.0f);
        else if (id.contains ("DistColor"))
            setParameter (p, id, (float) colour);
        else if (id.contains ("CompressType"))
            setParameter (p, id, (float) character);
        else if (id.contains ("DistGain") || id.contains ("CompressGain"))
            setParameter (p, id, 6.0f);
    }
    setParameter (p, widthID, 50.0f);
}

struct Rig
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    juce::AudioBuffer<float> input { 2, blockSize }, buffer { 2, blockSize };
    juce::MidiBuffer midi;

    Rig()
    {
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

void BM_Defaults (benchmark::State& state)
{
    Rig rig;
    runBlocks (state, rig);
}

void BM_EveryStage_Colour (benchmark::State& state)
{
    Rig rig;
    activateEveryStage (rig.processor, (int) state.range (0), 0);
    runBlocks (state, rig);
}

void BM_EveryStage_Character (benchmark::State& state)
{
    Rig rig;
    activateEveryStage (rig.processor, 0, (int) state.range (0));
    runBlocks (state, rig);
}

void BM_EveryStage_AutomatedEvery64 (benchmark::State& state)
{
    Rig rig;
    activateEveryStage (rig.processor, (int) state.range (0), 2);
    juce::AudioBuffer<float> chunk (2, 64);
    int step = 0;
    for (auto _ : state)
    {
        for (int start = 0; start < blockSize; start += 64, ++step)
        {
            // Three parameters of each column move every 64 samples.
            const auto phase = (float) (step % 100) / 100.0f;
            for (const auto* id : { &midFilterFreq2ID, &leftFilterFreq3ID, &rightFilterFreq1ID })
                setParameter (rig.processor, *id, 200.0f + 4000.0f * phase);
            for (const auto* id : { &midFilterGain3ID, &leftDistGainID, &rightCompressGainID })
                setParameter (rig.processor, *id, 6.0f * phase);
            setParameter (rig.processor, midCompressTypeID, (float) (step % 5));

            for (int ch = 0; ch < 2; ++ch)
                chunk.copyFrom (ch, 0, rig.input, ch, start, 64);
            rig.processor.processBlock (chunk, rig.midi);
            benchmark::DoNotOptimize (chunk.getReadPointer (0));
        }
    }
    reportRealtimeFactor (state);
}
} // namespace

BENCHMARK (BM_Defaults)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryStage_Colour)->DenseRange (0, 4)->ArgName ("colour")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryStage_Character)->DenseRange (0, 4)->ArgName ("character")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EveryStage_AutomatedEvery64)->Arg (0)->Arg (2)->ArgName ("colour")->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
