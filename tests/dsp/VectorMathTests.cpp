// The lanes' own tanh, exp, sin and power law against the C library, swept
// densely over each function's whole input range. Built twice: once on SSE2
// and once on the plain-array lanes (QUORVANE_LANES_SSE2=0).

#include "dsp/LaneMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

using namespace quorvane;

namespace
{
float floatFromBits (std::uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

std::uint32_t bitsFromFloat (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** The spacing of floats at |x| (the smallest subnormal at least). */
double ulpAt (float x)
{
    const auto magnitude = std::abs (x);
    if (magnitude < FLT_MIN)
        return std::numeric_limits<float>::denorm_min();
    if (magnitude == std::numeric_limits<float>::infinity())
        return 0.0;
    return (double) std::nextafter (magnitude, INFINITY) - (double) magnitude;
}

struct ErrorStats
{
    double ulps = 0.0, absolute = 0.0;
    float worstInput = 0.0f;
    long points = 0;

    void add (float input, float got, float want)
    {
        ++points;
        if (got == want)
            return;
        const auto difference = std::abs ((double) got - (double) want);
        const auto ulpsHere = ulpAt (want) > 0.0 ? difference / ulpAt (want) : INFINITY;
        if (ulpsHere > ulps)
            worstInput = input;
        ulps = std::max (ulps, ulpsHere);
        absolute = std::max (absolute, difference);
    }
};

/** Every k-th float from `from` to `to` (both >= 0 or both <= 0, by magnitude),
    k odd so every mantissa pattern comes up, plus both ends. */
template <typename Visit>
void sweepFloats (float from, float to, std::uint32_t stride, Visit visit)
{
    const auto lo = std::min (bitsFromFloat (std::abs (from)), bitsFromFloat (std::abs (to)));
    const auto hi = std::max (bitsFromFloat (std::abs (from)), bitsFromFloat (std::abs (to)));
    const float sign = (from < 0.0f || to < 0.0f) ? -1.0f : 1.0f;
    alignas (16) float batch[lanes::count];
    int filled = 0;
    const auto flush = [&]
    {
        visit (batch, filled);
        filled = 0;
    };
    for (std::uint64_t bits = lo; bits <= hi; bits += stride)
    {
        batch[filled++] = sign * floatFromBits ((std::uint32_t) bits);
        if (filled == lanes::count)
            flush();
    }
    batch[filled++] = sign * floatFromBits (hi);
    while (filled < lanes::count)
        batch[filled++] = sign * floatFromBits (lo);
    flush();
}

using LaneFunction = std::function<lanes::Vec (lanes::Vec)>;
using ScalarFunction = std::function<float (float)>;

ErrorStats measure (const LaneFunction& fast, const ScalarFunction& reference, float from, float to,
                    std::uint32_t stride)
{
    ErrorStats stats;
    sweepFloats (from, to, stride, [&] (float* inputs, int)
    {
        alignas (16) float outputs[lanes::count];
        lanes::store (outputs, fast (lanes::load (inputs)));
        for (int i = 0; i < lanes::count; ++i)
            stats.add (inputs[i], outputs[i], reference (inputs[i]));
    });
    return stats;
}

struct Bound
{
    double ulps, absolute;
};

void expectWithin (const ErrorStats& stats, Bound bound, const char* what)
{
    SCOPED_TRACE (what);
    EXPECT_GT (stats.points, 100000);
    EXPECT_LE (stats.ulps, bound.ulps) << "worst at " << stats.worstInput;
    EXPECT_LE (stats.absolute, bound.absolute) << "worst at " << stats.worstInput;
    std::printf ("%-44s max %.2f ulp, %.3g absolute (%ld points)\n", what, stats.ulps, stats.absolute, stats.points);
}

constexpr std::uint32_t denseStride = 127; // about 2^23 points per range below
} // namespace

// Maximum error against the C library, in units in the last place of the C
// library's result and absolute. tanh covers every float: past |x| = 9.1 both
// give +-1. exp covers its whole finite range (0 below, infinity above).
TEST (VectorMath, TanhWithinTwoUnitsInTheLastPlaceEverywhere)
{
    const auto fast = [] (lanes::Vec x) { return lanes::fastTanh (x); };
    const auto exact = [] (float x) { return std::tanh (x); };
    for (const auto& [from, to] : { std::pair { 0.0f, 9.1f }, { -0.0f, -9.1f } })
        expectWithin (measure (fast, exact, from, to, denseStride), { 2.0, 1.2e-7 }, "tanh, |x| <= 9.1");
    expectWithin (measure (fast, exact, 9.1f, FLT_MAX, denseStride * 64), { 0.0, 0.0 }, "tanh, 9.1 <= x");
    expectWithin (measure (fast, exact, -9.1f, -FLT_MAX, denseStride * 64), { 0.0, 0.0 }, "tanh, x <= -9.1");
}

TEST (VectorMath, ExpWithinOneUnitInTheLastPlaceOverItsWholeRange)
{
    const auto fast = [] (lanes::Vec x) { return lanes::fastExp (x); };
    const auto exact = [] (float x) { return std::exp (x); };
    expectWithin (measure (fast, exact, -0.0f, -110.0f, denseStride), { 1.0, 6.0e-8 }, "exp, -110 <= x <= 0");
    expectWithin (measure (fast, exact, 0.0f, 100.0f, denseStride), { 1.0, INFINITY }, "exp, 0 <= x <= 100");
}

// sin: the colours' arguments, 2 pi x and x, 2 x at up to +24 dB of drive,
// stay far inside +-8192; beyond that every lane falls back to the C library.
TEST (VectorMath, SinWithinOneTenMillionthUpTo8192)
{
    const auto fast = [] (lanes::Vec x) { return lanes::fastSin (x); };
    const auto exact = [] (float x) { return std::sin (x); };
    for (const auto& [from, to] : { std::pair { 0.0f, 8192.0f }, { -0.0f, -8192.0f } })
    {
        const auto stats = measure (fast, exact, from, to, denseStride);
        expectWithin (stats, { INFINITY, 1.2e-7 }, "sin, |x| <= 8192");
    }
    expectWithin (measure (fast, exact, 0.0f, 4.0f, denseStride), { 2.0, 1.2e-7 }, "sin, 0 <= x <= 4");
    expectWithin (measure (fast, exact, 8192.0f, 1.0e9f, denseStride), { 0.0, 0.0 }, "sin, beyond 8192");
}

// The power law for every base from 1 to the largest float, at the
// characters' exponents (1 / ratio - 1) and a sweep of others in (-1, 0].
TEST (VectorMath, PowerLawWithinTwoUnitsInTheLastPlaceForEveryBaseFromOne)
{
    std::vector<float> exponents { 0.0f, -0.5f, -0.6f, -0.75f, -0.875f, -0.99f, -1.0e-7f, -0.99999994f };
    for (int i = 1; i < 40; ++i)
        exponents.push_back (-(float) i / 40.0f - 1.0e-3f * (float) i);
    ErrorStats all;
    for (auto e : exponents)
    {
        const auto fast = [e] (lanes::Vec x) { return lanes::fastPowOfAtLeastOne (x, lanes::splat (e)); };
        const auto exact = [e] (float x) { return std::pow (x, e); };
        const auto stats = measure (fast, exact, 1.0f, FLT_MAX, denseStride * 32);
        if (stats.ulps > all.ulps)
            all.worstInput = stats.worstInput;
        all.ulps = std::max (all.ulps, stats.ulps);
        all.absolute = std::max (all.absolute, stats.absolute);
        all.points += stats.points;
    }
    expectWithin (all, { 2.0, 6.0e-8 }, "pow, base >= 1, 47 exponents in (-1, 0]");
}

TEST (VectorMath, ExactEdgeValues)
{
    // Silence stays silence and unity gain stays unity.
    const auto zero = lanes::splat (0.0f), one = lanes::splat (1.0f);
    for (int i = 0; i < lanes::count; ++i)
    {
        EXPECT_EQ (lanes::lane (lanes::fastTanh (zero), i), 0.0f);
        EXPECT_EQ (lanes::lane (lanes::fastSin (zero), i), 0.0f);
        EXPECT_EQ (lanes::lane (lanes::fastExp (zero), i), 1.0f);
        EXPECT_EQ (lanes::lane (lanes::fastPowOfAtLeastOne (one, lanes::splat (-0.875f)), i), 1.0f);
        EXPECT_EQ (lanes::lane (lanes::fastPowOfAtLeastOne (lanes::splat (5.0f), zero), i), 1.0f);
    }
}

TEST (VectorMath, LaneWritesChangeOnlyTheirLaneToTheBit)
{
    // Bit patterns a move through arithmetic could alter: negative zero, a
    // subnormal, a quiet NaN with payload, infinity.
    const std::uint32_t patterns[] { 0x80000000u, 0x00000001u, 0x7fc01234u, 0x7f800000u, 0x3f800000u };
    const auto start = lanes::make (1.5f, -2.25f, 3.125f, -4.0f);
    for (const auto bits : patterns)
        for (int index = 0; index < lanes::count; ++index)
        {
            const auto written = lanes::withLane (start, index, floatFromBits (bits));
            for (int i = 0; i < lanes::count; ++i)
                EXPECT_EQ (bitsFromFloat (lanes::lane (written, i)),
                           i == index ? bits : bitsFromFloat (lanes::lane (start, i)))
                    << "pattern " << bits << ", lane " << index << " written, lane " << i << " read";
        }

    // Masks: switching one lane on or off leaves the others as they were.
    const auto ones = lanes::splat (1.0f), zeros = lanes::splat (0.0f);
    for (int index = 0; index < lanes::count; ++index)
    {
        const auto alternate = lanes::greaterThan (lanes::make (1.0f, 0.0f, 1.0f, 0.0f), zeros);
        for (const auto on : { false, true })
        {
            const auto chosen = lanes::select (lanes::withLane (alternate, index, on), ones, zeros);
            for (int i = 0; i < lanes::count; ++i)
                EXPECT_EQ (lanes::lane (chosen, i), i == index ? (on ? 1.0f : 0.0f) : (i % 2 == 0 ? 1.0f : 0.0f))
                    << "lane " << index << (on ? " on" : " off") << ", lane " << i << " read";
        }
    }
}

TEST (Lanes, TransposeTurnsFourRowsIntoFourColumnsAndBack)
{
    auto a = lanes::make (0.0f, 1.0f, 2.0f, 3.0f), b = lanes::make (10.0f, 11.0f, 12.0f, 13.0f),
         c = lanes::make (20.0f, 21.0f, 22.0f, 23.0f), d = lanes::make (30.0f, 31.0f, 32.0f, 33.0f);
    lanes::transpose (a, b, c, d);
    const lanes::Vec rows[] = { a, b, c, d };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ (lanes::lane (rows[row], column), (float) (10 * column + row)) << row << ", " << column;

    lanes::transpose (a, b, c, d);
    EXPECT_EQ (lanes::lane (b, 2), 12.0f);
    EXPECT_EQ (lanes::lane (d, 0), 30.0f);
}

TEST (Lanes, HalvesMoveAsPairs)
{
    const auto a = lanes::make (0.0f, 1.0f, 2.0f, 3.0f), b = lanes::make (4.0f, 5.0f, 6.0f, 7.0f);
    const auto low = lanes::lowHalves (a, b), high = lanes::highHalves (a, b);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (lanes::lane (low, i), (float) (i < 2 ? i : i + 2)) << i;
        EXPECT_EQ (lanes::lane (high, i), (float) (i < 2 ? i + 2 : i + 4)) << i;
    }
}
