#pragma once

// The few operations a stage needs, written for plain floats and for four-lane
// vectors alike, so that each stage is written once as a template over its
// sample type. A float is a single lane: its mask is a bool, and selecting
// with it is an ordinary branch.

#include "LaneMath.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace quorvane::dsp
{
template <typename T>
struct SampleTraits;

template <>
struct SampleTraits<float>
{
    using Mask = bool;
    static constexpr int numLanes = 1;
};

template <>
struct SampleTraits<lanes::Vec>
{
    using Mask = lanes::Mask;
    static constexpr int numLanes = lanes::count;
};

template <typename T>
using MaskOf = typename SampleTraits<T>::Mask;

template <typename T>
constexpr int numLanesOf = SampleTraits<T>::numLanes;

//==============================================================================
// Lanes bring their own operations; floats get the same names here.
using lanes::abs;
using lanes::any;
using lanes::greaterOrEqual;
using lanes::greaterThan;
using lanes::select;

template <typename T>
T splat (float x) noexcept
{
    if constexpr (std::is_same_v<T, float>)
        return x;
    else
        return lanes::splat (x);
}

inline float select (bool mask, float ifTrue, float ifFalse) noexcept { return mask ? ifTrue : ifFalse; }

inline bool any (bool mask) noexcept { return mask; }

inline bool greaterThan (float a, float b) noexcept { return a > b; }
inline bool greaterOrEqual (float a, float b) noexcept { return a >= b; }

inline float abs (float x) noexcept { return std::abs (x); }

/** Writes one lane of a value; a float has only lane 0. */
inline void setLane (float& target, int, float value) noexcept { target = value; }
inline void setLane (lanes::Vec& target, int lane, float value) noexcept
{
    alignas (16) float values[lanes::count];
    lanes::store (values, target);
    values[lane] = value;
    target = lanes::load (values);
}

inline void setLane (bool& target, int, bool value) noexcept { target = value; }
inline void setLane (lanes::Mask& target, int lane, bool value) noexcept
{
    alignas (16) std::uint32_t bits[lanes::count];
    std::memcpy (bits, &target, sizeof (bits));
    bits[lane] = value ? 0xffffffffu : 0u;
    target = lanes::loadMask (bits);
}

inline float lane (float x, int) noexcept { return x; }
inline float lane (lanes::Vec x, int index) noexcept { return lanes::lane (x, index); }

//==============================================================================
/** The functions a stage uses beyond plain arithmetic (division included: not
    every vector library divides floats exactly), for one sample type. Floats use
    the C library; lanes use it lane by lane (exact) or the vector versions
    (fast). */
struct ScalarMath
{
    float tanh (float x) const noexcept { return std::tanh (x); }
    float exp (float x) const noexcept { return std::exp (x); }
    float sin (float x) const noexcept { return std::sin (x); }
    float pow (float base, float exponent) const noexcept { return std::pow (base, exponent); }
    float abs (float x) const noexcept { return std::abs (x); }
    float sign (float x) const noexcept { return x >= 0.0f ? 1.0f : -1.0f; }
    float divide (float a, float b) const noexcept { return a / b; }
};

struct LaneMath
{
    lanes::MathMode mode = lanes::MathMode::exact;

    lanes::Vec tanh (lanes::Vec x) const noexcept { return lanes::tanh (x, mode); }
    lanes::Vec exp (lanes::Vec x) const noexcept { return lanes::exp (x, mode); }
    lanes::Vec sin (lanes::Vec x) const noexcept { return lanes::sin (x, mode); }
    lanes::Vec pow (lanes::Vec base, lanes::Vec exponent) const noexcept { return lanes::pow (base, exponent, mode); }
    lanes::Vec abs (lanes::Vec x) const noexcept { return lanes::abs (x); }
    lanes::Vec sign (lanes::Vec x) const noexcept { return lanes::signOf (x); }
    lanes::Vec divide (lanes::Vec a, lanes::Vec b) const noexcept { return a / b; }
};

template <typename T>
using MathFor = std::conditional_t<std::is_same_v<T, float>, ScalarMath, LaneMath>;
} // namespace quorvane::dsp
