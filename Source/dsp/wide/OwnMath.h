/*
 * Re-implements the four-lane tanh, exp, sin and power law over an xsimd batch of any width, from
 * the shared plain coefficients and in the same operation order. The platform-specific conversions
 * split a float batch into two double batches and rejoin them, for tanh's double-precision
 * rational. roundNearest, powerOfTwo and scaleByPowerOfTwo serve exp, sin and powOfAtLeastOne
 * alike: each function reduces its argument, evaluates a short polynomial and rebuilds the result
 * from an integer n.
 */
#pragma once

// The lanes' own tanh, exp, sin and power law (VectorMath.h) over a vector of
// any width: the same operations in the same order on the same coefficients,
// without fused multiply-adds, so every width gives the four-lane functions'
// bits, and the plug-in sounds the same on every processor. Included only by
// the kernels' source files.

#include "../VectorMathCoefficients.h"

#include <xsimd/xsimd.hpp>

#if defined(__aarch64__) || defined(_M_ARM64)
 #include <arm_neon.h>
#else
 #include <immintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace quorvane::dsp::wide
{
namespace
{
template <typename Arch>
struct OwnMath
{
    using B = xsimd::batch<float, Arch>;
    using I = xsimd::batch<std::int32_t, Arch>;
    using D = xsimd::batch<double, Arch>;

    struct Doubles
    {
        D low, high;
    };

#if defined(__aarch64__) || defined(_M_ARM64)
    static Doubles toDoubles (B x) noexcept
    {
        const typename B::register_type v = x;
        // Lanes 0-1 widen into low and lanes 2-3 into high; toFloats relies on that order to
        // return each lane to its place.
        return { D (vcvt_f64_f32 (vget_low_f32 (v))), D (vcvt_high_f64_f32 (v)) };
    }

    static B toFloats (Doubles d) noexcept
    {
        const typename D::register_type low = d.low, high = d.high;
        return B (vcvt_high_f32_f64 (vcvt_f32_f64 (low), high));
    }
#else
    static Doubles toDoubles (B x) noexcept
    {
        if constexpr (std::is_same_v<Arch, xsimd::sse2>)
        {
            const typename B::register_type v = x;
            return { D (_mm_cvtps_pd (v)), D (_mm_cvtps_pd (_mm_movehl_ps (v, v))) };
        }
        else if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
        {
            const typename B::register_type v = x;
            const auto high = _mm256_castpd_ps (_mm512_extractf64x4_pd (_mm512_castps_pd (v), 1));
            return { D (_mm512_cvtps_pd (_mm512_castps512_ps256 (v))), D (_mm512_cvtps_pd (high)) };
        }
        else
        {
            const typename B::register_type v = x;
            return { D (_mm256_cvtps_pd (_mm256_castps256_ps128 (v))), D (_mm256_cvtps_pd (_mm256_extractf128_ps (v, 1))) };
        }
    }

    static B toFloats (Doubles d) noexcept
    {
        if constexpr (std::is_same_v<Arch, xsimd::sse2>)
            return B (_mm_movelh_ps (_mm_cvtpd_ps (d.low), _mm_cvtpd_ps (d.high)));
        else if constexpr (std::is_same_v<Arch, xsimd::avx512f>)
        {
            const auto low = _mm512_castps_pd (_mm512_castps256_ps512 (_mm512_cvtpd_ps (d.low)));
            return B (_mm512_castpd_ps (_mm512_insertf64x4 (low, _mm256_castps_pd (_mm512_cvtpd_ps (d.high)), 1)));
        }
        else
            return B (_mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (d.low)), _mm256_cvtpd_ps (d.high), 1));
    }
#endif

    /** a / b, correctly rounded: xsimd's float division on 64-bit ARM is a
        reciprocal estimate and two refinement steps, not the hardware's divide. */
    static B divide (B a, B b) noexcept
    {
#if defined(__aarch64__) || defined(_M_ARM64)
        const typename B::register_type numerator = a, denominator = b;
        return B (vdivq_f32 (numerator, denominator));
#else
        return a / b;
#endif
    }

    static B fromBits (I i) noexcept { return xsimd::bitwise_cast<B> (i); }
    static I bitsOf (B x) noexcept { return xsimd::bitwise_cast<I> (x); }

    template <typename V, typename C>
    static V polynomial4 (V x, const C* c) noexcept
    {
        return (V (c[1]) * x + V (c[0])) + (V (c[3]) * x + V (c[2])) * (x * x);
    }
    template <typename V, typename C>
    static V polynomial5 (V x, const C* c) noexcept
    {
        const auto x2 = x * x;
        return (V (c[1]) * x + V (c[0])) + ((V (c[3]) * x + V (c[2])) + V (c[4]) * x2) * x2;
    }
    template <typename V, typename C>
    static V polynomial6 (V x, const C* c) noexcept
    {
        const auto x2 = x * x;
        return (V (c[1]) * x + V (c[0])) + ((V (c[3]) * x + V (c[2])) + (V (c[5]) * x + V (c[4])) * x2) * x2;
    }

    struct Rounded
    {
        B value;
        I integer;
    };

    static Rounded roundNearest (B t) noexcept
    {
        namespace c = lanes::coefficients;
        const auto shifted = t + B (c::roundingShift);
        // Adding 1.5 * 2^23 leaves no room for fraction bits, so the addition itself rounds ties
        // to even and the integer sits in the low mantissa bits; e.g. t = 2.5 gives 2 as both
        // value and integer.
        return { shifted - B (c::roundingShift), bitsOf (shifted) - I (0x4b400000) };
    }

    // Writes n + 127 into the exponent field over a zero mantissa, which is 2^n only while n lies
    // in [-126, 127].
    static B powerOfTwo (I n) noexcept { return fromBits ((n + I (127)) << 23); }

    static B scaleByPowerOfTwo (B x, I n) noexcept
    {
        const auto half = n >> 1;
        // Splitting n keeps each factor a normal power of two: n = 200 becomes 2^100 * 2^100,
        // though 2^200 is not a float.
        return x * powerOfTwo (half) * powerOfTwo (n - half);
    }

    static B exp (B x) noexcept
    {
        namespace c = lanes::coefficients;
        // The clamp keeps n between -150 and 128, inside scaleByPowerOfTwo's range; e.g. x = 1
        // gives n = 1 and r about 0.307, within the ln 2 / 2 (about 0.347) that expP is fitted
        // for.
        const auto clamped = xsimd::min (xsimd::max (x, B (c::expLowest)), B (c::expHighest));
        const auto n = roundNearest (clamped * B (c::log2e));
        const auto r = (clamped - n.value * B (c::ln2Hi)) - n.value * B (c::ln2Lo);
        return scaleByPowerOfTwo (r * polynomial6 (r, c::expP) + B (c::one), n.integer);
    }

    static B tanh (B x) noexcept
    {
        namespace c = lanes::coefficients;
        const auto xd = toDoubles (x);
        const auto rational = [] (D v)
        {
            const auto z = v * v;
            return v * polynomial5 (z, c::tanhP) / polynomial5 (z, c::tanhQ);
        };
        // Each double half runs the rational on its own, then the two halves are narrowed and
        // rejoined in lane order.
        const auto result = toFloats ({ rational (xd.low), rational (xd.high) });
        const auto saturated = xsimd::bitwise_xor (B (c::one), xsimd::bitwise_and (x, B (c::signBit)));
        return xsimd::select (xsimd::abs (x) > B (c::tanhLargest), saturated, result);
    }

    static B sin (B x) noexcept
    {
        namespace c = lanes::coefficients;
        // One lane beyond the exact range sends the whole vector to std::sin lane by lane, so no
        // vector mixes the two methods.
        if (xsimd::any (xsimd::abs (x) > B (c::sinExactRange)))
        {
            alignas (Arch::alignment()) float values[B::size];
            x.store_aligned (values);
            for (auto& value : values)
                value = std::sin (value);
            return B::load_aligned (values);
        }
        const auto n = roundNearest (x * B (c::invPi));
        // With n = round(x / pi), r lies in [-pi/2, pi/2]; e.g. x = 4 gives n = 1 and r about
        // 0.858.
        const auto r = ((x - n.value * B (c::piA)) - n.value * B (c::piB)) - n.value * B (c::piC);
        const auto z = r * r;
        const auto s = r * (z * polynomial5 (z, c::sinP)) + r;
        // Shifting left by 31 leaves only n's lowest bit, in the sign position, so an odd n
        // negates s.
        return xsimd::bitwise_xor (s, fromBits (n.integer << 31));
    }

    /** base^exponent for base >= 1 and exponent in (-1, 0]. */
    static B powOfAtLeastOne (B base, B exponent) noexcept
    {
        namespace c = lanes::coefficients;
        constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;
        // Subtracting the bits named sqrtHalfBits before reading the exponent field moves the
        // point where k steps up, so m lands in the reduced range; e.g. base = 4 gives k = 2 and m
        // = 1.
        const auto shifted = bitsOf (base) - I (sqrtHalfBits);
        const auto k = xsimd::to_float (shifted >> 23);
        const auto m = fromBits ((shifted & I (0x007fffff)) + I (sqrtHalfBits));
        const auto s = divide (m - B (c::one), m + B (c::one));
        const auto log2m = s * polynomial4 (s * s, c::log2Q);

        const auto exponentHi = xsimd::bitwise_and (exponent, fromBits (I ((std::int32_t) 0xfffff000u)));
        const auto a = exponentHi * k;
        const auto b = (exponent - exponentHi) * k;
        const auto product = exponent * log2m;
        const auto n = roundNearest (a + product);
        // n is the nearest integer to exponent * log2(base); the exact a is cancelled against it
        // first, so fraction stays small for exp2P.
        const auto fraction = ((a - n.value) + product) + b;
        // e.g. base = 4, exponent = -0.5: a = -1, log2m = 0, n = -1, fraction = 0, and the result
        // is 2^-1 = 0.5.
        return scaleByPowerOfTwo (fraction * polynomial6 (fraction, c::exp2P) + B (c::one), n.integer);
    }
};
} // namespace
} // namespace quorvane::dsp::wide
