#pragma once

#include "SampleOps.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace quorvane::dsp
{
namespace detail
{
template <typename Body, int... values>
void withConstantOf (int value, Body& body, std::integer_sequence<int, values...>) noexcept
{
    ((value == values + 1 ? (body (std::integral_constant<int, values + 1> {}), true) : false) || ...);
}
} // namespace detail

/** Calls body with std::integral_constant<int, value>, for a value from 1 to
    maxValue: a loop over that many sections then unrolls and keeps its state
    in registers. */
template <int maxValue, typename Body>
void withConstant (int value, Body& body) noexcept
{
    jassert (value >= 1 && value <= maxValue);
    detail::withConstantOf (value, body, std::make_integer_sequence<int, maxValue> {});
}

/** The coefficients of a polyphase IIR half-band lowpass: two parallel paths of
    first-order allpass sections (in the square of z), designed as an elliptic
    filter from the stop-band attenuation and the transition width (a fraction
    of the filter's own rate, centred on a quarter of it). The classic design
    behind most open-source IIR oversamplers; pass-band ripple is negligible
    because the two paths are power complementary. */
struct HalfBandDesign
{
    static constexpr int maxCoefficients = 12;

    std::array<double, maxCoefficients> coefficients {};
    int numCoefficients = 0;

    /** The design for at least `attenuationDb` of rejection beyond the
        transition band, with the fewest sections. */
    static HalfBandDesign make (double attenuationDb, double transition) noexcept
    {
        const auto [k, q] = transitionParameters (transition);
        const auto order = orderFor (attenuationDb, q);

        HalfBandDesign d;
        d.numCoefficients = std::min ((order - 1) / 2, maxCoefficients);
        for (int i = 0; i < d.numCoefficients; ++i)
            d.coefficients[(size_t) i] = coefficient (i + 1, k, q, order);
        return d;
    }

private:
    struct Transition
    {
        double k, q;
    };

    static Transition transitionParameters (double transition) noexcept
    {
        constexpr auto pi = 3.14159265358979323846;
        auto k = std::tan ((1.0 - 2.0 * transition) * pi / 4.0);
        k *= k;
        const auto root = std::pow (1.0 - k * k, 0.25);
        const auto e = 0.5 * (1.0 - root) / (1.0 + root);
        const auto e4 = e * e * e * e;
        return { k, e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4))) };
    }

    static int orderFor (double attenuationDb, double q) noexcept
    {
        const auto power = std::pow (10.0, -attenuationDb / 10.0);
        const auto a = power / (1.0 - power);
        auto order = (int) std::ceil (std::log (a * a / 16.0) / std::log (q));
        if (order % 2 == 0)
            ++order;
        return std::max (order, 3);
    }

    // The elliptic functions as their rapidly converging theta series.
    static double coefficient (int c, double k, double q, int order) noexcept
    {
        constexpr auto pi = 3.14159265358979323846;
        double numerator = 0.0, denominator = 0.0;
        for (int i = 0; i < 64; ++i)
        {
            const auto term = std::pow (q, i * (i + 1)) * std::sin ((2 * i + 1) * c * pi / order);
            numerator += (i % 2 == 0) ? term : -term;
            if (std::abs (term) < 1e-100)
                break;
        }
        for (int i = 1; i < 64; ++i)
        {
            const auto term = std::pow (q, i * i) * std::cos (2 * i * c * pi / order);
            denominator += (i % 2 == 0) ? term : -term;
            if (std::abs (term) < 1e-100)
                break;
        }
        const auto w = numerator * std::pow (q, 0.25) / (denominator + 0.5);
        const auto w2 = w * w;
        const auto x = std::sqrt ((1.0 - w2 * k) * (1.0 - w2 / k)) / (1.0 + w2);
        return (1.0 - x) / (1.0 + x);
    }
};

//==============================================================================
/** One half-band stage, doubling (`upsample`) or halving (`downsample`) the
    rate of a signal. The even coefficients form path 0, the odd ones path 1;
    at the lower rate each section is (a + z^-1) / (1 + a z^-1), so a stage
    costs a few operations per coefficient and lower-rate sample. A stage keeps
    one direction's memory: use one object for the way up, another for the
    way down. With lanes, each lane is an independent signal. */
template <typename T>
class HalfBand
{
public:
    void setDesign (const HalfBandDesign& design) noexcept
    {
        numCoefficients = design.numCoefficients;
        for (int i = 0; i < numCoefficients; ++i)
            coefficients[(size_t) i] = splat<T> ((float) design.coefficients[(size_t) i]);
        reset();
    }

    void reset() noexcept
    {
        inputs.fill (splat<T> (0.0f));
        outputs.fill (splat<T> (0.0f));
    }

    /** numSamples in, 2 * numSamples out; `in` and `out` may not overlap. */
    void upsample (const T* in, T* out, int numSamples) noexcept
    {
        withCount ([&] (auto count) { run<decltype (count)::value, true> (in, out, numSamples); });
    }

    /** 2 * numSamples in, numSamples out; `out` may be `in`. */
    void downsample (const T* in, T* out, int numSamples) noexcept
    {
        withCount ([&] (auto count) { run<decltype (count)::value, false> (in, out, numSamples); });
    }

private:
    // The number of sections as a constant, so that the loops unroll and the
    // sections' memory stays in registers for a whole block.
    template <typename Body>
    void withCount (Body&& body) noexcept
    {
        withConstant<HalfBandDesign::maxCoefficients> (numCoefficients, body);
    }

    template <int count, bool up>
    void run (const T* in, T* out, int numSamples) noexcept
    {
        static_assert (count <= HalfBandDesign::maxCoefficients);
        T c[count], x1[count], y1[count];
        for (int i = 0; i < count; ++i)
        {
            c[i] = coefficients[(size_t) i];
            x1[i] = inputs[(size_t) i];
            y1[i] = outputs[(size_t) i];
        }
        // Both paths, section by section: path 0 takes a, path 1 takes b.
        // Each section's y = c x + x1 - c y1: only the last product and
        // subtraction wait on the section's previous output, which bounds
        // how fast the loop can run.
        const auto half = splat<T> (0.5f);
        for (int n = 0; n < numSamples; ++n)
        {
            auto a = up ? in[n] : in[2 * n + 1];
            auto b = up ? in[n] : in[2 * n];
            for (int i = 0; i < count; ++i)
            {
                auto& x = (i % 2 == 0) ? a : b;
                const auto y = (c[i] * x + x1[i]) - c[i] * y1[i];
                x1[i] = x;
                y1[i] = y;
                x = y;
            }
            if constexpr (up)
            {
                out[2 * n] = a;
                out[2 * n + 1] = b;
            }
            else
            {
                out[n] = half * (a + b);
            }
        }
        for (int i = 0; i < count; ++i)
        {
            inputs[(size_t) i] = x1[i];
            outputs[(size_t) i] = y1[i];
        }
    }

    static constexpr auto maxCoefficients = (size_t) HalfBandDesign::maxCoefficients;
    std::array<T, maxCoefficients> coefficients {}, inputs {}, outputs {};
    int numCoefficients = 0;
};

//==============================================================================
/** A half-band stage for two signals, carried in lanes 0 and 1 of the frames
    (lanes 2 and 3 unused, silent on the way out): their two paths run side by
    side, path 0 in lanes 0 and 1 and path 1 in lanes 2 and 3, so one step
    serves a section of each path and a stage costs half what a HalfBand of
    four lanes does. Each lane does what a HalfBand does, in the same order,
    so the two signals come out as a float HalfBand's to the bit. */
class PairedHalfBand
{
public:
    using Vec = lanes::Vec;

    void setDesign (const HalfBandDesign& design) noexcept
    {
        // Step s holds section 2s of path 0 and section 2s + 1 of path 1; with
        // an odd count, path 1's lanes skip the last step.
        numSteps = (design.numCoefficients + 1) / 2;
        for (int s = 0; s < numSteps; ++s)
        {
            const auto path0 = (float) design.coefficients[(size_t) (2 * s)];
            const auto path1 = 2 * s + 1 < design.numCoefficients ? (float) design.coefficients[(size_t) (2 * s + 1)] : 0.0f;
            coefficients[(size_t) s] = lanes::make (path0, path0, path1, path1);
        }
        lastStepSkipsPath1 = design.numCoefficients % 2 == 1;
        reset();
    }

    void reset() noexcept
    {
        inputs.fill (lanes::splat (0.0f));
        outputs.fill (lanes::splat (0.0f));
    }

    /** numSamples in, 2 * numSamples out; `in` and `out` may not overlap. */
    void upsample (const Vec* in, Vec* out, int numSamples) noexcept
    {
        withSteps ([&] (auto steps) { run<decltype (steps)::value, true> (in, out, numSamples); });
    }

    /** 2 * numSamples in, numSamples out; `out` may be `in`. */
    void downsample (const Vec* in, Vec* out, int numSamples) noexcept
    {
        withSteps ([&] (auto steps) { run<decltype (steps)::value, false> (in, out, numSamples); });
    }

private:
    template <typename Body>
    void withSteps (Body&& body) noexcept
    {
        // Twelve sections at most make six steps of a pair.
        withConstant<(HalfBandDesign::maxCoefficients + 1) / 2> (numSteps, body);
    }

    template <int steps, bool up>
    void run (const Vec* in, Vec* out, int numSamples) noexcept
    {
        Vec c[steps], x1[steps], y1[steps];
        for (int s = 0; s < steps; ++s)
        {
            c[s] = coefficients[(size_t) s];
            x1[s] = inputs[(size_t) s];
            y1[s] = outputs[(size_t) s];
        }
        const auto half = lanes::splat (0.5f), silence = lanes::splat (0.0f);
        const auto path0Only = lanes::greaterThan (lanes::make (1.0f, 1.0f, 0.0f, 0.0f), silence);
        for (int n = 0; n < numSamples; ++n)
        {
            // Up: both paths take the sample. Down: path 0 the odd sample,
            // path 1 the even one.
            auto x = up ? lanes::lowHalves (in[n], in[n]) : lanes::lowHalves (in[2 * n + 1], in[2 * n]);
            for (int s = 0; s < steps; ++s)
            {
                const auto y = (c[s] * x + x1[s]) - c[s] * y1[s];
                x1[s] = x;
                y1[s] = y;
                x = (s == steps - 1 && lastStepSkipsPath1) ? lanes::select (path0Only, y, x) : y;
            }
            if constexpr (up)
            {
                out[2 * n] = lanes::lowHalves (x, silence);
                out[2 * n + 1] = lanes::highHalves (x, silence);
            }
            else
            {
                out[n] = lanes::lowHalves (half * (x + lanes::highHalves (x, silence)), silence);
            }
        }
        for (int s = 0; s < steps; ++s)
        {
            inputs[(size_t) s] = x1[s];
            outputs[(size_t) s] = y1[s];
        }
    }

    static constexpr auto maxSteps = (size_t) (HalfBandDesign::maxCoefficients + 1) / 2;
    std::array<Vec, maxSteps> coefficients {}, inputs {}, outputs {};
    int numSteps = 0;
    bool lastStepSkipsPath1 = false;
};
} // namespace quorvane::dsp
