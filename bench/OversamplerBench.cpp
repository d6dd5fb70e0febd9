// The resamplers on their own: one way up and back down of a 512-sample
// block of four signals in vector lanes, as a real-time factor at 48 kHz
// ("xRealtime"), for each factor and mode (0 IIR half-bands, 1 linear-phase
// FIR half-bands).

#include "engine/FrameOversampler.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void BM_OversamplerRoundTrip (benchmark::State& state)
{
    using quorvane::lanes::Vec;
    quorvane::FrameOversampler oversampler;
    oversampler.prepare ((int) state.range (0),
                         state.range (1) == 0 ? quorvane::OversamplingMode::minimumPhase
                                              : quorvane::OversamplingMode::linearPhase,
                         blockSize, sampleRate);

    juce::Random random (5);
    std::vector<Vec> block (blockSize);
    for (auto& frame : block)
        frame = quorvane::lanes::make (random.nextFloat() - 0.5f, random.nextFloat() - 0.5f, random.nextFloat() - 0.5f,
                                       random.nextFloat() - 0.5f);
    std::vector<Vec> out (blockSize);

    for (auto _ : state)
    {
        oversampler.upsample (block.data(), blockSize);
        oversampler.downsample (out.data(), blockSize);
        benchmark::DoNotOptimize (out.data());
    }
    state.counters["xRealtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                      benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_OversamplerRoundTrip)
    ->ArgNames ({ "factor", "mode" })
    ->ArgsProduct ({ { 2, 4, 8 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
