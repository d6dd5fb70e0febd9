// Cost of one four-lane call of each vector function ("perCall", seconds):
// the lanes' own functions, the C library lane by lane, and glibc's vector
// math library where it exists, on inputs in the ranges the engine meets.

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

template <typename Fn>
void run (benchmark::State& state, const Inputs& inputs, Fn fn)
{
    for (auto _ : state)
        for (int call = 0; call < callsPerIteration; ++call)
        {
            auto y = fn (inputs.at (call));
            benchmark::DoNotOptimize (y);
        }
    state.counters["perCall"] = benchmark::Counter (callsPerIteration, benchmark::Counter::kIsIterationInvariantRate
                                                                           | benchmark::Counter::kInvert);
}

using quorvane::lanes::MathMode;

template <typename Own, typename Exact, typename Library>
void runImplementation (benchmark::State& state, const Inputs& inputs, Own ownFn, Exact exactFn, [[maybe_unused]] Library libraryFn)
{
    switch ((int) state.range (0))
    {
        case own:      run (state, inputs, ownFn); break;
        case cLibrary: run (state, inputs, exactFn); break;
        default:
#if QUORVANE_HAVE_LIBMVEC
            run (state, inputs, libraryFn);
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
    runImplementation (state, inputs, [] (Vec x) { return quorvane::lanes::fastTanh (x); },
                       [] (Vec x) { return quorvane::lanes::tanh (x, MathMode::exact); },
                       QUORVANE_LIBMVEC_CALL (_ZGVbN4v_tanhf (x.v)));
}

void BM_Exp (benchmark::State& state)
{
    static const Inputs inputs (-16.0f, 0.0f);
    runImplementation (state, inputs, [] (Vec x) { return quorvane::lanes::fastExp (x); },
                       [] (Vec x) { return quorvane::lanes::exp (x, MathMode::exact); },
                       QUORVANE_LIBMVEC_CALL (_ZGVbN4v_expf (x.v)));
}

void BM_Sin (benchmark::State& state)
{
    static const Inputs inputs (-100.0f, 100.0f);
    runImplementation (state, inputs, [] (Vec x) { return quorvane::lanes::fastSin (x); },
                       [] (Vec x) { return quorvane::lanes::sin (x, MathMode::exact); },
                       QUORVANE_LIBMVEC_CALL (_ZGVbN4v_sinf (x.v)));
}

void BM_PowerLaw (benchmark::State& state)
{
    // Envelope over threshold while compressing, at the "Hard" exponent.
    static const Inputs inputs (1.0f, 8.0f);
    const auto exponent = quorvane::lanes::splat (1.0f / 8.0f - 1.0f);
    runImplementation (state, inputs, [exponent] (Vec x) { return quorvane::lanes::fastPowOfAtLeastOne (x, exponent); },
                       [exponent] (Vec x) { return quorvane::lanes::pow (x, exponent, MathMode::exact); },
#if QUORVANE_HAVE_LIBMVEC
                       [exponent] (Vec x) { return Vec { _ZGVbN4vv_powf (x.v, exponent.v) }; }
#else
                       nullptr
#endif
    );
}
} // namespace

// Argument "impl": 0 the lanes' own, 1 the C library per lane, 2 glibc's libmvec.
BENCHMARK (BM_Tanh)->ArgName ("impl")->DenseRange (0, 2);
BENCHMARK (BM_Exp)->ArgName ("impl")->DenseRange (0, 2);
BENCHMARK (BM_Sin)->ArgName ("impl")->DenseRange (0, 2);
BENCHMARK (BM_PowerLaw)->ArgName ("impl")->DenseRange (0, 2);
