#pragma once

// The lanes' own tanh, exp, sin and power law: range reduction plus short
// polynomials, written once over the lane type, x86-64 baseline (no fused
// multiply-adds). Their measured distance from the C library is asserted in
// tests/dsp/VectorMathTests.cpp.

#include "LaneMath.h"
#include "VectorMathCoefficients.h"

namespace quorvane::lanes
{
namespace detail
{
/** A value in every lane, read from memory where it is used. Written as
    splat (literal), GCC rebuilds each constant with a load and a shuffle at
    every use; the tables live in VectorMath.cpp, out of the folder's sight. */
struct Constant
{
    alignas (16) float v[count];
    operator Vec() const noexcept { return load (v); }
};

struct DoubleConstant
{
    alignas (16) double v[count];
    operator Doubles() const noexcept { return loadDoubles (v); }
};

struct Constants
{
    // Polynomials fitted (near minimax, Chebyshev) to the functions named.
    Constant expP[6];   // (e^r - 1) / r, |r| <= ln 2 / 2
    Constant exp2P[6];  // (2^f - 1) / f, |f| <= 1 / 2
    DoubleConstant tanhP[5], tanhQ[5]; // tanh (x) / x = P (x^2) / Q (x^2), |x| <= 9.2, relative fit
    Constant sinP[5];   // (sin (r) / r - 1) / r^2 in r^2, |r| <= pi / 2
    Constant log2Q[4];  // log2 (m) / s in s^2, s = (m - 1) / (m + 1), m in [sqrt 1/2, sqrt 2]
    Constant one, roundingShift, log2e, ln2Hi, ln2Lo, expLowest, expHighest;
    Constant tanhLargest, signBit;
    Constant invPi, piA, piB, piC, sinExactRange;
};

extern const Constants constants;

// Estrin's order: the lanes sit on the audio's critical path, and without
// fused multiply-adds Horner's chain is twice as long.
inline Vec polynomial4 (Vec x, const Constant* c) noexcept
{
    return (c[1] * x + c[0]) + (c[3] * x + c[2]) * (x * x);
}
inline Vec polynomial5 (Vec x, const Constant* c) noexcept
{
    const auto x2 = x * x;
    return (c[1] * x + c[0]) + ((c[3] * x + c[2]) + c[4] * x2) * x2;
}
inline Vec polynomial6 (Vec x, const Constant* c) noexcept
{
    const auto x2 = x * x;
    return (c[1] * x + c[0]) + ((c[3] * x + c[2]) + (c[5] * x + c[4]) * x2) * x2;
}
inline Doubles polynomial5 (Doubles x, const DoubleConstant* c) noexcept
{
    const auto x2 = x * x;
    return (c[1] * x + c[0]) + ((c[3] * x + c[2]) + c[4] * x2) * x2;
}

/** e^r for |r| <= ln(2) / 2. */
inline Vec expNearZero (Vec r) noexcept { return r * polynomial6 (r, constants.expP) + constants.one; }

/** 2^f for |f| <= 1 / 2. */
inline Vec exp2NearZero (Vec f) noexcept { return f * polynomial6 (f, constants.exp2P) + constants.one; }

/** 2^n for integer lanes n in [-126, 127]. */
inline Vec powerOfTwo (Ints n) noexcept { return fromBits (shiftLeft<23> (n + splatInt (127))); }

/** x * 2^n for n in [-252, 254], in two steps so subnormal and huge results round once. */
inline Vec scaleByPowerOfTwo (Vec x, Ints n) noexcept
{
    const auto half = shiftRight<1> (n);
    return x * powerOfTwo (half) * powerOfTwo (n - half);
}

/** t rounded to the nearest integer (ties to even), |t| < 2^22: as a float, and
    as an integer read from the bits of t + 1.5 * 2^23 (shorter than converting). */
struct Rounded
{
    Vec value;
    Ints integer;
};

inline Rounded roundNearest (Vec t) noexcept
{
    constexpr std::int32_t roundingShiftBits = 0x4b400000;
    const auto shifted = t + constants.roundingShift;
    return { shifted - constants.roundingShift, bitsOf (shifted) - splatInt (roundingShiftBits) };
}
} // namespace detail

/** e^x; 0 below -104 and infinity above 89, as the C library gives. */
inline Vec fastExp (Vec x) noexcept
{
    // ln 2 in two parts: n * hi is exact for |n| < 2^8, so x - n * hi is exact.
    const auto& k = detail::constants;
    const auto clamped = min (max (x, k.expLowest), k.expHighest);
    const auto n = detail::roundNearest (clamped * k.log2e);
    const auto r = (clamped - n.value * k.ln2Hi) - n.value * k.ln2Lo;
    return detail::scaleByPowerOfTwo (detail::expNearZero (r), n.integer);
}

/** tanh (x) for every finite x. */
inline Vec fastTanh (Vec x) noexcept
{
    // A rational function of x^2 with positive coefficients, in double
    // precision so that little but the final rounding to float counts: short
    // in latency for the sample-by-sample chain. Past |x| = 9.0109 the float
    // result is +-1 (chosen at the end, off the critical path).
    const auto& k = detail::constants;
    const auto xd = toDoubles (x);
    const auto z = xd * xd;
    const auto rational = toFloats (xd * detail::polynomial5 (z, k.tanhP) / detail::polynomial5 (z, k.tanhQ));
    const auto saturated = bitXor (k.one, bitAnd (x, k.signBit));
    return select (greaterThan (abs (x), k.tanhLargest), saturated, rational);
}

/** Largest |x| for which fastSin reduces its argument exactly. */
constexpr float fastSinExactRange = coefficients::sinExactRange;

/** sin (x); lanes beyond +-8192 (never met in the colours) take the C library's path. */
inline Vec fastSin (Vec x) noexcept
{
    const auto& k = detail::constants;
    if (any (greaterThan (abs (x), k.sinExactRange)))
    {
        alignas (16) float values[count];
        store (values, x);
        for (auto& value : values)
            value = std::sin (value);
        return load (values);
    }

    // pi in three parts: n * a and n * b are exact for |n| < 2^12.
    const auto n = detail::roundNearest (x * k.invPi);
    const auto r = ((x - n.value * k.piA) - n.value * k.piB) - n.value * k.piC;

    // sin (r + n pi) = (-1)^n sin (r).
    const auto z = r * r;
    const auto s = r * (z * detail::polynomial5 (z, k.sinP)) + r;
    return bitXor (s, fromBits (shiftLeft<31> (n.integer)));
}

/** base^exponent for base >= 1 and exponent in (-1, 0]: the compressor's gain law. */
inline Vec fastPowOfAtLeastOne (Vec base, Vec exponent) noexcept
{
    // base = 2^k * m with m in [sqrt 1/2, sqrt 2): log2 m = s Q (s^2), s = (m - 1) / (m + 1).
    const auto& c = detail::constants;
    constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;
    const auto shifted = bitsOf (base) - splatInt (sqrtHalfBits);
    const auto k = toFloat (shiftRight<23> (shifted));
    const auto m = fromBits (bitAnd (shifted, splatInt (0x007fffff)) + splatInt (sqrtHalfBits));
    const auto s = (m - c.one) / (m + c.one);
    const auto log2m = s * detail::polynomial4 (s * s, c.log2Q);

    // exponent * k exactly, as a + b: the top 12 bits of the exponent times an
    // integer of at most 8 bits, plus the rest. The integer part of the power
    // then comes off without rounding, so the error stays near one unit in the
    // last place however large the base.
    const auto exponentHi = bitAnd (exponent, fromBits (splatInt ((std::int32_t) 0xfffff000u)));
    const auto a = exponentHi * k;
    const auto b = (exponent - exponentHi) * k;
    const auto product = exponent * log2m;
    const auto n = detail::roundNearest (a + product);
    const auto fraction = ((a - n.value) + product) + b;
    return detail::scaleByPowerOfTwo (detail::exp2NearZero (fraction), n.integer);
}
} // namespace quorvane::lanes
