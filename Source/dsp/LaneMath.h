/*
 * Defines a four-lane float vector and its integer, double and mask companions, then writes one
 * set of free functions twice: once on SSE2 intrinsics and once as plain per-lane loops, chosen by
 * QUORVANE_LANES_SSE2, so every caller compiles against the same names. The mixed scalar
 * operators, signOf and the MathMode-switched tanh, exp, sin and pow come after that split and are
 * built only from the shared primitives, so they read the same on either backend. The fast
 * functions are only declared here; VectorMath.h, included after the namespace closes, supplies
 * their bodies and can use everything above.
 */
#pragma once

// Four float lanes processed together: SSE2 where the compiler offers it, plain
// arrays otherwise. Transcendental functions come in two flavours: `exact`
// evaluates each lane with the C library's scalar function (bit-identical to
// scalar code), `fast` uses the lanes' own functions (VectorMath.h).

#include "MathMode.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

// Defining QUORVANE_LANES_SSE2 as 0 selects the plain arrays anywhere (the
// tests build both).
#ifndef QUORVANE_LANES_SSE2
 #if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
  #define QUORVANE_LANES_SSE2 1
 #else
  // Any target that fails these checks gets the array backend; defining the macro before this
  // header overrides both branches.
  #define QUORVANE_LANES_SSE2 0
 #endif
#endif
#if QUORVANE_LANES_SSE2
 #include <emmintrin.h>
#endif

namespace quorvane::lanes
{
// Both backends assume this equals the four floats of an __m128: the per-lane loops, the stack
// buffers in lane, eachLane and pow, and laneMask's table are all sized by it.
constexpr int count = 4;

// Passed and returned by value throughout; with SSE2 the single __m128 member lets it live in a
// register, while the array form is a plain 16-byte aggregate.
struct Vec
{
#if QUORVANE_LANES_SSE2
    __m128 v;
#else
    float v[count];
#endif
};

/** Four 32-bit integer lanes, for the bit work of the vector functions. */
struct Ints
{
#if QUORVANE_LANES_SSE2
    // Holds raw float bits after bitsOf, and its addition and subtraction wrap modulo 2^32 on both
    // backends.
    __m128i v;
#else
    std::int32_t v[count];
#endif
};

/** Four double lanes, for the steps that need more than float precision. */
struct Doubles
{
#if QUORVANE_LANES_SSE2
    __m128d low, high;
#else
    double v[count];
#endif
};

/** A per-lane mask: all bits set where true. */
struct Mask
{
#if QUORVANE_LANES_SSE2
    __m128 v;
#else
    // Lanes are meant to be all zeros or all ones, as compare and withLane write them; this
    // backend's select only tests for nonzero, while the SSE2 select blends bit by bit.
    std::uint32_t v[count];
#endif
};

#if QUORVANE_LANES_SSE2
inline Vec splat (float x) noexcept { return { _mm_set1_ps (x) }; }
inline Vec make (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
// _mm_load_ps requires p aligned to 16 bytes, which is why every scratch buffer in this header is
// alignas (16); loadUnaligned lifts that requirement.
inline Vec load (const float* p) noexcept { return { _mm_load_ps (p) }; }
inline void store (float* p, Vec a) noexcept { _mm_store_ps (p, a.v); }
inline Vec loadUnaligned (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
inline void storeUnaligned (float* p, Vec a) noexcept { _mm_storeu_ps (p, a.v); }
inline Vec operator+ (Vec a, Vec b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Vec operator- (Vec a, Vec b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Vec operator* (Vec a, Vec b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Vec operator/ (Vec a, Vec b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
// -0.0f has only the sign bit set, so andnot clears the sign here and the xor in negation below
// flips it, leaving the other bits, NaN payloads included, untouched.
inline Vec abs (Vec a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Vec operator- (Vec a) noexcept { return { _mm_xor_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Mask greaterThan (Vec a, Vec b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline Mask greaterOrEqual (Vec a, Vec b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
// Reads the four 32-bit words as floats without converting them, so the bit patterns carry over; p
// needs the same 16-byte alignment as load.
inline Mask loadMask (const std::uint32_t* p) noexcept { return { _mm_load_ps (reinterpret_cast<const float*> (p)) }; }
inline Vec select (Mask m, Vec ifTrue, Vec ifFalse) noexcept
{
    return { _mm_or_ps (_mm_and_ps (m.v, ifTrue.v), _mm_andnot_ps (m.v, ifFalse.v)) };
}
// movemask gathers the four sign bits, and a true lane has every bit set, so any true lane makes
// the result nonzero.
inline bool any (Mask m) noexcept { return _mm_movemask_ps (m.v) != 0; }
inline Vec min (Vec a, Vec b) noexcept { return { _mm_min_ps (a.v, b.v) }; }
inline Vec max (Vec a, Vec b) noexcept { return { _mm_max_ps (a.v, b.v) }; }
inline Vec bitAnd (Vec a, Vec b) noexcept { return { _mm_and_ps (a.v, b.v) }; }
inline Vec bitXor (Vec a, Vec b) noexcept { return { _mm_xor_ps (a.v, b.v) }; }
inline Ints splatInt (std::int32_t x) noexcept { return { _mm_set1_epi32 (x) }; }
inline Ints operator+ (Ints a, Ints b) noexcept { return { _mm_add_epi32 (a.v, b.v) }; }
inline Ints operator- (Ints a, Ints b) noexcept { return { _mm_sub_epi32 (a.v, b.v) }; }
inline Ints bitAnd (Ints a, Ints b) noexcept { return { _mm_and_si128 (a.v, b.v) }; }
template <int bits>
inline Ints shiftLeft (Ints a) noexcept { return { _mm_slli_epi32 (a.v, bits) }; }
// Arithmetic shift: the sign bit is copied in, so a negative lane stays negative, e.g. -8 shifted
// by 1 gives -4.
template <int bits>
inline Ints shiftRight (Ints a) noexcept { return { _mm_srai_epi32 (a.v, bits) }; }
/** Nearest integer, ties to even (the default rounding mode). */
inline Ints roundToInt (Vec a) noexcept { return { _mm_cvtps_epi32 (a.v) }; }
inline Vec toFloat (Ints a) noexcept { return { _mm_cvtepi32_ps (a.v) }; }
inline Ints bitsOf (Vec a) noexcept { return { _mm_castps_si128 (a.v) }; }
inline Vec fromBits (Ints a) noexcept { return { _mm_castsi128_ps (a.v) }; }
// movehl copies lanes 2 and 3 down into lanes 0 and 1, so the second conversion widens them into
// high.
inline Doubles toDoubles (Vec a) noexcept { return { _mm_cvtps_pd (a.v), _mm_cvtps_pd (_mm_movehl_ps (a.v, a.v)) }; }
// Each _mm_cvtpd_ps fills only lanes 0 and 1 of its result; movelh joins the two pairs back into
// lane order 0 to 3.
inline Vec toFloats (Doubles a) noexcept { return { _mm_movelh_ps (_mm_cvtpd_ps (a.low), _mm_cvtpd_ps (a.high)) }; }
inline Doubles loadDoubles (const double* p) noexcept { return { _mm_load_pd (p), _mm_load_pd (p + 2) }; }
inline Doubles operator+ (Doubles a, Doubles b) noexcept { return { _mm_add_pd (a.low, b.low), _mm_add_pd (a.high, b.high) }; }
inline Doubles operator* (Doubles a, Doubles b) noexcept { return { _mm_mul_pd (a.low, b.low), _mm_mul_pd (a.high, b.high) }; }
inline Doubles operator/ (Doubles a, Doubles b) noexcept { return { _mm_div_pd (a.low, b.low), _mm_div_pd (a.high, b.high) }; }
// Goes through an aligned stack buffer; index is not checked and must be 0 to 3.
inline float lane (Vec a, int index) noexcept
{
    alignas (16) float out[count];
    _mm_store_ps (out, a.v);
    return out[index];
}
/** All bits set in lane `index` only. */
inline Mask laneMask (int index) noexcept
{
    // Static and aligned so loadMask can read a row with an aligned load; row i has lane i set,
    // and index must be 0 to 3.
    alignas (16) static constexpr std::uint32_t masks[count][count] {
        { ~0u, 0, 0, 0 }, { 0, ~0u, 0, 0 }, { 0, 0, ~0u, 0 }, { 0, 0, 0, ~0u }
    };
    return loadMask (masks[index]);
}
// Lane writes stay in registers: a vector stored, one lane overwritten and the
// vector loaded again stalls on store forwarding, which made coefficient
// updates slower than the designs themselves.
inline Vec withLane (Vec a, int index, float x) noexcept { return select (laneMask (index), splat (x), a); }
// Sets or clears every bit of one lane and keeps the others, e.g. the mask (on, off, off, off)
// with index 2 and on true becomes (on, off, on, off).
inline Mask withLane (Mask a, int index, bool on) noexcept
{
    const auto m = laneMask (index).v;
    return { on ? _mm_or_ps (a.v, m) : _mm_andnot_ps (m, a.v) };
}
/** Rows become columns: four samples of four signals become four frames, and back. */
inline void transpose (Vec& a, Vec& b, Vec& c, Vec& d) noexcept { _MM_TRANSPOSE4_PS (a.v, b.v, c.v, d.v); }
/** Lanes 0 and 1 of a, then lanes 0 and 1 of b. */
inline Vec lowHalves (Vec a, Vec b) noexcept { return { _mm_movelh_ps (a.v, b.v) }; }
/** Lanes 2 and 3 of a in lanes 0 and 1, lanes 2 and 3 of b after them. */
inline Vec highHalves (Vec a, Vec b) noexcept { return { _mm_movehl_ps (b.v, a.v) }; }
#else
inline Vec splat (float x) noexcept { return { { x, x, x, x } }; }
inline Vec make (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
// memcpy has no alignment requirement, so loadUnaligned and storeUnaligned below simply forward to
// these.
inline Vec load (const float* p) noexcept { Vec r; std::memcpy (r.v, p, sizeof (r.v)); return r; }
inline void store (float* p, Vec a) noexcept { std::memcpy (p, a.v, sizeof (a.v)); }
inline Vec loadUnaligned (const float* p) noexcept { return load (p); }
inline void storeUnaligned (float* p, Vec a) noexcept { store (p, a); }

// The array backend builds its operations from these loops: map2 applies a float operation lane by
// lane, compare turns each lane's bool into all ones or zero.
template <typename Op>
inline Vec map2 (Vec a, Vec b, Op op) noexcept
{
    Vec r;
    for (int i = 0; i < count; ++i)
        r.v[i] = op (a.v[i], b.v[i]);
    return r;
}
template <typename Op>
inline Mask compare (Vec a, Vec b, Op op) noexcept
{
    Mask r;
    for (int i = 0; i < count; ++i)
        r.v[i] = op (a.v[i], b.v[i]) ? 0xffffffffu : 0u;
    return r;
}
inline Vec operator+ (Vec a, Vec b) noexcept { return map2 (a, b, [] (float x, float y) { return x + y; }); }
inline Vec operator- (Vec a, Vec b) noexcept { return map2 (a, b, [] (float x, float y) { return x - y; }); }
inline Vec operator* (Vec a, Vec b) noexcept { return map2 (a, b, [] (float x, float y) { return x * y; }); }
inline Vec operator/ (Vec a, Vec b) noexcept { return map2 (a, b, [] (float x, float y) { return x / y; }); }
inline Vec abs (Vec a) noexcept { return map2 (a, a, [] (float x, float) { return std::abs (x); }); }
inline Vec operator- (Vec a) noexcept { return map2 (a, a, [] (float x, float) { return -x; }); }
inline Mask greaterThan (Vec a, Vec b) noexcept { return compare (a, b, [] (float x, float y) { return x > y; }); }
inline Mask greaterOrEqual (Vec a, Vec b) noexcept { return compare (a, b, [] (float x, float y) { return x >= y; }); }
inline Mask loadMask (const std::uint32_t* p) noexcept { Mask r; std::memcpy (r.v, p, sizeof (r.v)); return r; }
inline Vec select (Mask m, Vec ifTrue, Vec ifFalse) noexcept
{
    Vec r;
    for (int i = 0; i < count; ++i)
        r.v[i] = m.v[i] != 0 ? ifTrue.v[i] : ifFalse.v[i];
    return r;
}
// ORs the four lanes, so any nonzero lane counts as true.
inline bool any (Mask m) noexcept { return (m.v[0] | m.v[1] | m.v[2] | m.v[3]) != 0; }
inline Vec min (Vec a, Vec b) noexcept { return map2 (a, b, [] (float x, float y) { return y < x ? y : x; }); }
inline Vec max (Vec a, Vec b) noexcept { return map2 (a, b, [] (float x, float y) { return y > x ? y : x; }); }

template <typename Op>
inline Ints mapInts (Ints a, Ints b, Op op) noexcept
{
    Ints r;
    for (int i = 0; i < count; ++i)
        r.v[i] = op (a.v[i], b.v[i]);
    return r;
}
// memcpy reinterprets the float bits as integers without breaking aliasing rules, mirroring the
// SSE2 casts.
inline Ints bitsOf (Vec a) noexcept { Ints r; std::memcpy (r.v, a.v, sizeof (r.v)); return r; }
inline Vec fromBits (Ints a) noexcept { Vec r; std::memcpy (r.v, a.v, sizeof (r.v)); return r; }
inline Vec bitAnd (Vec a, Vec b) noexcept { return fromBits (mapInts (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return x & y; })); }
inline Vec bitXor (Vec a, Vec b) noexcept { return fromBits (mapInts (bitsOf (a), bitsOf (b), [] (std::int32_t x, std::int32_t y) { return x ^ y; })); }
inline Ints splatInt (std::int32_t x) noexcept { return { { x, x, x, x } }; }
// Unsigned arithmetic wraps like the SIMD instructions do.
inline Ints operator+ (Ints a, Ints b) noexcept { return mapInts (a, b, [] (std::int32_t x, std::int32_t y) { return (std::int32_t) ((std::uint32_t) x + (std::uint32_t) y); }); }
inline Ints operator- (Ints a, Ints b) noexcept { return mapInts (a, b, [] (std::int32_t x, std::int32_t y) { return (std::int32_t) ((std::uint32_t) x - (std::uint32_t) y); }); }
inline Ints bitAnd (Ints a, Ints b) noexcept { return mapInts (a, b, [] (std::int32_t x, std::int32_t y) { return x & y; }); }
template <int bits>
inline Ints shiftLeft (Ints a) noexcept { return mapInts (a, a, [] (std::int32_t x, std::int32_t) { return (std::int32_t) ((std::uint32_t) x << bits); }); }
template <int bits>
inline Ints shiftRight (Ints a) noexcept { return mapInts (a, a, [] (std::int32_t x, std::int32_t) { return x >> bits; }); }
/** Nearest integer, ties to even (the default rounding mode). */
inline Ints roundToInt (Vec a) noexcept
{
    Ints r;
    for (int i = 0; i < count; ++i)
        r.v[i] = (std::int32_t) std::lrint (a.v[i]);
    return r;
}
inline Vec toFloat (Ints a) noexcept
{
    Vec r;
    for (int i = 0; i < count; ++i)
        r.v[i] = (float) a.v[i];
    return r;
}
inline Doubles toDoubles (Vec a) noexcept { return { { a.v[0], a.v[1], a.v[2], a.v[3] } }; }
inline Vec lowHalves (Vec a, Vec b) noexcept { return { { a.v[0], a.v[1], b.v[0], b.v[1] } }; }
inline Vec highHalves (Vec a, Vec b) noexcept { return { { a.v[2], a.v[3], b.v[2], b.v[3] } }; }
// Swaps each element above the diagonal with its mirror below it, so afterwards a holds (a0, b0,
// c0, d0), b holds (a1, b1, c1, d1), and so on; applying it twice restores the input.
inline void transpose (Vec& a, Vec& b, Vec& c, Vec& d) noexcept
{
    Vec* rows[count] = { &a, &b, &c, &d };
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            std::swap (rows[i]->v[j], rows[j]->v[i]);
}
inline Vec toFloats (Doubles a) noexcept { return { { (float) a.v[0], (float) a.v[1], (float) a.v[2], (float) a.v[3] } }; }
inline Doubles loadDoubles (const double* p) noexcept { Doubles r; std::memcpy (r.v, p, sizeof (r.v)); return r; }
template <typename Op>
inline Doubles mapDoubles (Doubles a, Doubles b, Op op) noexcept
{
    Doubles r;
    for (int i = 0; i < count; ++i)
        r.v[i] = op (a.v[i], b.v[i]);
    return r;
}
inline Doubles operator+ (Doubles a, Doubles b) noexcept { return mapDoubles (a, b, [] (double x, double y) { return x + y; }); }
inline Doubles operator* (Doubles a, Doubles b) noexcept { return mapDoubles (a, b, [] (double x, double y) { return x * y; }); }
inline Doubles operator/ (Doubles a, Doubles b) noexcept { return mapDoubles (a, b, [] (double x, double y) { return x / y; }); }
inline float lane (Vec a, int index) noexcept { return a.v[index]; }
inline Vec withLane (Vec a, int index, float x) noexcept { a.v[index] = x; return a; }
inline Mask withLane (Mask a, int index, bool on) noexcept { a.v[index] = on ? 0xffffffffu : 0u; return a; }
#endif

// Each mixed operator splats the scalar to all four lanes and calls the vector operator, so a *
// 2.0f doubles every lane.
inline Vec operator* (Vec a, float b) noexcept { return a * splat (b); }
inline Vec operator+ (Vec a, float b) noexcept { return a + splat (b); }
inline Vec operator- (Vec a, float b) noexcept { return a - splat (b); }
inline Vec operator* (float a, Vec b) noexcept { return splat (a) * b; }
inline Vec& operator+= (Vec& a, Vec b) noexcept { return a = a + b; }
inline Vec operator- (float a, Vec b) noexcept { return splat (a) - b; }

/** +1 where x >= 0, -1 elsewhere. */
inline Vec signOf (Vec x) noexcept { return select (greaterOrEqual (x, splat (0.0f)), splat (1.0f), splat (-1.0f)); }

// Declared ahead so tanh, exp, sin and pow below can call them; their bodies come from
// VectorMath.h at the end of this header.
inline Vec fastTanh (Vec) noexcept;
inline Vec fastExp (Vec) noexcept;
inline Vec fastSin (Vec) noexcept;
inline Vec fastPowOfAtLeastOne (Vec, Vec) noexcept;

// The exact path: stores the lanes, runs fn on each float and reloads them, so each lane gets the
// same bits the scalar function gives.
template <typename Fn>
inline Vec eachLane (Vec a, Fn fn) noexcept
{
    alignas (16) float values[count];
    store (values, a);
    for (auto& value : values)
        value = fn (value);
    return load (values);
}

// The mode is chosen per call: fast takes the vector function, any other value goes lane by lane
// through the C library.
inline Vec tanh (Vec a, MathMode mode) noexcept
{
    return mode == MathMode::fast ? fastTanh (a) : eachLane (a, [] (float x) { return std::tanh (x); });
}

inline Vec exp (Vec a, MathMode mode) noexcept
{
    return mode == MathMode::fast ? fastExp (a) : eachLane (a, [] (float x) { return std::exp (x); });
}

inline Vec sin (Vec a, MathMode mode) noexcept
{
    return mode == MathMode::fast ? fastSin (a) : eachLane (a, [] (float x) { return std::sin (x); });
}

/** base^exponent; the fast mode covers the compressor's law only: base >= 1, exponent in (-1, 0]. */
inline Vec pow (Vec base, Vec exponent, MathMode mode) noexcept
{
    // Only the fast mode carries the range limits; the exact path below calls std::pow on each
    // lane's float pair, e.g. base 2 with exponent -0.5 gives about 0.7071.
    if (mode == MathMode::fast)
        return fastPowOfAtLeastOne (base, exponent);
    alignas (16) float b[count], e[count];
    store (b, base);
    store (e, exponent);
    for (int i = 0; i < count; ++i)
        b[i] = std::pow (b[i], e[i]);
    return load (b);
}
} // namespace quorvane::lanes

#include "VectorMath.h"
