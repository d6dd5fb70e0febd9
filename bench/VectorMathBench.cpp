// Cost of one four-lane call of each vector function, in seconds: "perCall"
// for independent calls (throughput) and "chained" with each call's input
// taken from the previous result (latency, which is what the per-sample
// chain of the engine pays). The lanes' own functions, the C library lane by
// lane, and glibc's vector math library where it exists, on inputs in the
// ranges the engine meets.

#include "dsp/LaneMath.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

#if QUORVANE_HAVE_LIBMVEC
extern "C"
{
    __m128 _ZGVbN4v_tanhf (__m128);
    __m128 _ZGVbN4v_expf (__m128);
    __m128 _ZGVbN4v_sinf (__m128);
    __m128 _ZGVbN4vv_powf (__m128, __m128);
}
#endif

namespace
{
using quorvane::lanes::Vec;
constexpr int callsPerIteration = 256;

enum Implementation
{
    own,
    cLibrary,
    libmvec
};

struct Inputs
{
    alignas (16) std::array<float, callsPerIteration * 4> values;

    Inputs (float lo, float hi)
    {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> uniform (lo, hi);
        for (auto& v : values)
            v = uniform (random);
    }
    Vec at (int call) const { return quorvane::lanes::load (values.data() + 4 * call); }
};

/** Feeds each result back as the next input through y * scale + offset,
    which keeps it inside the function's range. */
struct Chain
{
    float scale, offset;
};

template <typename Fn>
void run (benchmark::State& state, const Inputs& inputs, Chain chain, Fn fn)
{
    const auto perCall = benchmark::Counter (callsPerIteration, benchmark::Counter::kIsIterationInvariantRate
                                                                    | benchmark::Counter::kInvert);
    if (state.range (1) == 0)
    {
        for (auto _ : state)
            for (int call = 0; call < callsPerIteration; ++call)
            {
                auto y = fn (inputs.at (call));
                benchmark::DoNotOptimize (y);
            }
        state.counters["perCall"] = perCall;
        return;
    }
    auto y = inputs.at (0);
    const auto scale = quorvane::lanes::splat (chain.scale), offset = quorvane::lanes::splat (chain.offset);
    for (auto _ : state)
        for (int call = 0; call < callsPerIteration; ++call)
            y = fn (y * scale + offset);
    benchmark::DoNotOptimize (y);
    state.counters["chained"] = perCall;
}

using quorvane::lanes::MathMode;

template <typename Own, typename Exact, typename Library>
void runImplementation (benchmark::State& state, const Inputs& inputs, Chain chain, Own ownFn, Exact exactFn,
                        [[maybe_unused]] Library libraryFn)
{
    switch ((int) state.range (0))
    {
        case own:      run (state, inputs, chain, ownFn); break;
        case cLibrary: run (state, inputs, chain, exactFn); break;
        default:
#if QUORVANE_HAVE_LIBMVEC
            run (state, inputs, chain, libraryFn);
#else
            state.SkipWithError ("no vector math library");
#endif
    }
}

#if QUORVANE_HAVE_LIBMVEC
 #define QUORVANE_LIBMVEC_CALL(expression) [] (Vec x) { return Vec { expression }; }
#else
 #define QUORVANE_LIBMVEC_CALL(expression) nullptr
#endif

void BM_Tanh (benchmark::State& state)
{
    // The colours' tanh arguments at up to +24 dB of drive.
    static const Inputs inputs (-16.0f, 16.0f);
    runImplementation (state, inputs, { 1.7f, 0.1f }, [] (Vec x) { return quorvane::lanes::fastTanh (x); },
                       [] (Vec x) { return quorvane::lanes::tanh (x, MathMode::exact); },
                       QUORVANE_LIBMVEC_CALL (_ZGVbN4v_tanhf (x.v)));
}

void BM_Exp (benchmark::State& state)
{
    static const Inputs inputs (-16.0f, 0.0f);
    runImplementation (state, inputs, { -1.7f, 0.1f }, [] (Vec x) { return quorvane::lanes::fastExp (x); },
                       [] (Vec x) { return quorvane::lanes::exp (x, MathMode::exact); },
                       QUORVANE_LIBMVEC_CALL (_ZGVbN4v_expf (x.v)));
}

void BM_Sin (benchmark::State& state)
{
    static const Inputs inputs (-100.0f, 100.0f);
    runImplementation (state, inputs, { 5.0f, 0.1f }, [] (Vec x) { return quorvane::lanes::fastSin (x); },
                       [] (Vec x) { return quorvane::lanes::sin (x, MathMode::exact); },
                       QUORVANE_LIBMVEC_CALL (_ZGVbN4v_sinf (x.v)));
}

void BM_PowerLaw (benchmark::State& state)
{
    // Envelope over threshold while compressing, at the "Hard" exponent.
    static const Inputs inputs (1.0f, 8.0f);
    const auto exponent = quorvane::lanes::splat (1.0f / 8.0f - 1.0f);
    runImplementation (state, inputs, { -1.0f, 3.0f }, [exponent] (Vec x) { return quorvane::lanes::fastPowOfAtLeastOne (x, exponent); },
                       [exponent] (Vec x) { return quorvane::lanes::pow (x, exponent, MathMode::exact); },
#if QUORVANE_HAVE_LIBMVEC
                       [exponent] (Vec x) { return Vec { _ZGVbN4vv_powf (x.v, exponent.v) }; }
#else
                       nullptr
#endif
    );
}
} // namespace

// Arguments "impl": 0 the lanes' own, 1 the C library per lane, 2 glibc's
// libmvec; "chained": 0 independent calls, 1 each call fed by the previous.
BENCHMARK (BM_Tanh)->ArgNames ({ "impl", "chained" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
BENCHMARK (BM_Exp)->ArgNames ({ "impl", "chained" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
BENCHMARK (BM_Sin)->ArgNames ({ "impl", "chained" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
BENCHMARK (BM_PowerLaw)->ArgNames ({ "impl", "chained" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } });
