#pragma once

// Four float lanes processed together: SSE2 where the compiler offers it, plain
// arrays otherwise. Transcendental functions come in two flavours: `exact`
// evaluates each lane with the C library's scalar function (bit-identical to
// scalar code), `fast` uses glibc's vector math library where it is available.

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define QUORVANE_LANES_SSE2 1
#else
 #define QUORVANE_LANES_SSE2 0
#endif

#ifndef QUORVANE_HAVE_LIBMVEC
 #define QUORVANE_HAVE_LIBMVEC 0
#endif

#if QUORVANE_HAVE_LIBMVEC && QUORVANE_LANES_SSE2
extern "C"
{
    __m128 _ZGVbN4v_tanhf (__m128);
    __m128 _ZGVbN4v_expf (__m128);
    __m128 _ZGVbN4v_sinf (__m128);
    __m128 _ZGVbN4vv_powf (__m128, __m128);
}
#endif

namespace quorvane::lanes
{
constexpr int count = 4;

struct Vec
{
#if QUORVANE_LANES_SSE2
    __m128 v;
#else
    float v[count];
#endif
};

/** A per-lane mask: all bits set where true. */
struct Mask
{
#if QUORVANE_LANES_SSE2
    __m128 v;
#else
    std::uint32_t v[count];
#endif
};

#if QUORVANE_LANES_SSE2
inline Vec splat (float x) noexcept { return { _mm_set1_ps (x) }; }
inline Vec make (float a, float b, float c, float d) noexcept { return { _mm_setr_ps (a, b, c, d) }; }
inline Vec load (const float* p) noexcept { return { _mm_load_ps (p) }; }
inline void store (float* p, Vec a) noexcept { _mm_store_ps (p, a.v); }
inline Vec operator+ (Vec a, Vec b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
inline Vec operator- (Vec a, Vec b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
inline Vec operator* (Vec a, Vec b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
inline Vec operator/ (Vec a, Vec b) noexcept { return { _mm_div_ps (a.v, b.v) }; }
inline Vec abs (Vec a) noexcept { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Vec operator- (Vec a) noexcept { return { _mm_xor_ps (_mm_set1_ps (-0.0f), a.v) }; }
inline Mask greaterThan (Vec a, Vec b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline Mask greaterOrEqual (Vec a, Vec b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline Mask lessThan (Vec a, Vec b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline Mask loadMask (const std::uint32_t* p) noexcept { return { _mm_load_ps (reinterpret_cast<const float*> (p)) }; }
inline Vec select (Mask m, Vec ifTrue, Vec ifFalse) noexcept
{
    return { _mm_or_ps (_mm_and_ps (m.v, ifTrue.v), _mm_andnot_ps (m.v, ifFalse.v)) };
}
inline bool any (Mask m) noexcept { return _mm_movemask_ps (m.v) != 0; }
inline float lane (Vec a, int index) noexcept
{
    alignas (16) float out[count];
    _mm_store_ps (out, a.v);
    return out[index];
}
#else
inline Vec splat (float x) noexcept { return { { x, x, x, x } }; }
inline Vec make (float a, float b, float c, float d) noexcept { return { { a, b, c, d } }; }
inline Vec load (const float* p) noexcept { Vec r; std::memcpy (r.v, p, sizeof (r.v)); return r; }
inline void store (float* p, Vec a) noexcept { std::memcpy (p, a.v, sizeof (a.v)); }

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
inline Mask lessThan (Vec a, Vec b) noexcept { return compare (a, b, [] (float x, float y) { return x < y; }); }
inline Mask loadMask (const std::uint32_t* p) noexcept { Mask r; std::memcpy (r.v, p, sizeof (r.v)); return r; }
inline Vec select (Mask m, Vec ifTrue, Vec ifFalse) noexcept
{
    Vec r;
    for (int i = 0; i < count; ++i)
        r.v[i] = m.v[i] != 0 ? ifTrue.v[i] : ifFalse.v[i];
    return r;
}
inline bool any (Mask m) noexcept { return (m.v[0] | m.v[1] | m.v[2] | m.v[3]) != 0; }
inline float lane (Vec a, int index) noexcept { return a.v[index]; }
#endif

inline Vec operator* (Vec a, float b) noexcept { return a * splat (b); }
inline Vec operator+ (Vec a, float b) noexcept { return a + splat (b); }
inline Vec operator- (Vec a, float b) noexcept { return a - splat (b); }
inline Vec operator* (float a, Vec b) noexcept { return splat (a) * b; }
inline Vec operator- (float a, Vec b) noexcept { return splat (a) - b; }

/** +1 where x >= 0, -1 elsewhere. */
inline Vec signOf (Vec x) noexcept { return select (greaterOrEqual (x, splat (0.0f)), splat (1.0f), splat (-1.0f)); }

/** Whether the transcendental functions may use the vector library. */
enum class MathMode
{
    exact,
    fast
};

constexpr bool hasFastMath() noexcept { return QUORVANE_HAVE_LIBMVEC && QUORVANE_LANES_SSE2; }

template <typename Fn>
inline Vec eachLane (Vec a, Fn fn) noexcept
{
    alignas (16) float values[count];
    store (values, a);
    for (auto& value : values)
        value = fn (value);
    return load (values);
}

inline Vec tanh (Vec a, MathMode mode) noexcept
{
#if QUORVANE_HAVE_LIBMVEC && QUORVANE_LANES_SSE2
    if (mode == MathMode::fast)
        return { _ZGVbN4v_tanhf (a.v) };
#endif
    (void) mode;
    return eachLane (a, [] (float x) { return std::tanh (x); });
}

inline Vec exp (Vec a, MathMode mode) noexcept
{
#if QUORVANE_HAVE_LIBMVEC && QUORVANE_LANES_SSE2
    if (mode == MathMode::fast)
        return { _ZGVbN4v_expf (a.v) };
#endif
    (void) mode;
    return eachLane (a, [] (float x) { return std::exp (x); });
}

inline Vec sin (Vec a, MathMode mode) noexcept
{
#if QUORVANE_HAVE_LIBMVEC && QUORVANE_LANES_SSE2
    if (mode == MathMode::fast)
        return { _ZGVbN4v_sinf (a.v) };
#endif
    (void) mode;
    return eachLane (a, [] (float x) { return std::sin (x); });
}

inline Vec pow (Vec base, Vec exponent, MathMode mode) noexcept
{
#if QUORVANE_HAVE_LIBMVEC && QUORVANE_LANES_SSE2
    if (mode == MathMode::fast)
        return { _ZGVbN4vv_powf (base.v, exponent.v) };
#endif
    (void) mode;
    alignas (16) float b[count], e[count];
    store (b, base);
    store (e, exponent);
    for (int i = 0; i < count; ++i)
        b[i] = std::pow (b[i], e[i]);
    return load (b);
}
} // namespace quorvane::lanes
