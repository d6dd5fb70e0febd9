#pragma once

// The five colours' waveshapers, free of the framework and of any one vector
// type, so the wide kernels can include them in files compiled for other
// instruction sets.

#include "Selector.h"

namespace quorvane
{
enum class DistortionColour
{
    warm = 0,
    tube,
    tape,
    amp,
    destroy
};

/** Colour selected by a parameter value: anything outside 1..4 is "Warm". */
constexpr DistortionColour colourFromValue (float value) noexcept
{
    return static_cast<DistortionColour> (selectorIndexFromValue (value));
}
} // namespace quorvane

namespace quorvane::dsp
{
constexpr float pi = 3.14159265358979323846f; // the framework's float pi

// The colour functions, written once for floats and lanes: `m` supplies tanh,
// exp, sin, abs and the sign. The order of operations is part of the sound.
template <typename T, typename Math>
T warm (T x, const Math& m) noexcept
{
    return m.tanh (x) * (0.5f * m.abs (m.divide (x, m.abs (x) + 1.0f)) + 0.5f);
}

template <typename T, typename Math>
T tube (T x, const Math& m) noexcept
{
    return m.tanh ((x * 0.2f) * x + m.sign (x) * (1.0f - m.exp (-m.abs (x))));
}

template <typename T, typename Math>
T tape (T x, const Math& m) noexcept
{
    const T t = m.tanh ((x - m.tanh (0.3f * x)) * 0.1f + x);
    const T sine = m.sin ((x + x) * pi);
    const T b = ((0.05f * sine + t) + x) * 0.5f;
    return (b - m.tanh (0.2f * b)) * -0.05f + b;
}

template <typename T, typename Math>
T amp (T x, const Math& m) noexcept
{
    const T u = m.tanh (0.7f * x);
    const T v = m.sign (u) * (1.0f - m.exp (-m.abs (u)));
    const T w = m.tanh ((m.tanh (0.5f * v) * -0.1f + v) * 1.5f);
    return ((w * -0.3f) * w + 1.0f) * w;
}

template <typename T, typename Math>
T destroy (T x, const Math& m) noexcept
{
    return m.tanh (m.sin (x) * 0.2f + m.sin (x + x) * 0.8f);
}

template <typename T, typename Math>
T shapeColour (DistortionColour colour, T x, const Math& m) noexcept
{
    switch (colour)
    {
        case DistortionColour::tube:    return tube (x, m);
        case DistortionColour::tape:    return tape (x, m);
        case DistortionColour::amp:     return amp (x, m);
        case DistortionColour::destroy: return destroy (x, m);
        case DistortionColour::warm:    break;
    }
    return warm (x, m);
}
} // namespace quorvane::dsp
