#pragma once

#include "SampleOps.h"
#include "Selector.h"
#include "Units.h"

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
// The colour functions, written once for floats and lanes: `m` supplies tanh,
// exp, sin, abs and the sign. The order of operations is part of the sound.
template <typename T, typename Math>
T warm (T x, const Math& m) noexcept
{
    return m.tanh (x) * (0.5f * m.abs (x / (m.abs (x) + 1.0f)) + 0.5f);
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
    const T sine = m.sin ((x + x) * juce::MathConstants<float>::pi);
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

/** Drive (a gain in decibels) into a waveshaper of one of five colours. No
    state. With lanes, each lane has its own colour and drive; when all share a
    colour only that colour is computed. */
template <typename T>
class Distortion
{
public:
    static constexpr int numLanes = numLanesOf<T>;
    static constexpr int numColours = (int) DistortionColour::destroy + 1;

    void setColour (int lane, DistortionColour colour) noexcept
    {
        if (colours[(size_t) lane] == (int) colour)
            return;
        colours[(size_t) lane] = (int) colour;
        for (int c = 0; c < numColours; ++c)
            setLane (colourMasks[(size_t) c], lane, c == (int) colour);
        singleColour = findSingleColour();
    }

    void setDriveDecibels (int lane, float decibels) noexcept
    {
        if (driveDecibels[(size_t) lane] == decibels)
            return;
        driveDecibels[(size_t) lane] = decibels;
        setLane (drive, lane, gainFromDecibels (decibels));
    }

    template <typename Math>
    T processSample (T x, const Math& m) const noexcept
    {
        x = x * drive;
        if (singleColour >= 0)
            return shapeColour ((DistortionColour) singleColour, x, m);

        auto y = splat<T> (0.0f);
        for (int c = 0; c < numColours; ++c)
            if (any (colourMasks[(size_t) c]))
                y = select (colourMasks[(size_t) c], shapeColour ((DistortionColour) c, x, m), y);
        return y;
    }

private:
    // The colour every lane that has one shares, or -1 when they differ.
    int findSingleColour() const noexcept
    {
        int found = -1;
        for (const auto colour : colours)
        {
            if (colour < 0)
                continue;
            if (found >= 0 && colour != found)
                return -1;
            found = colour;
        }
        return juce::jmax (0, found);
    }

    T drive = splat<T> (1.0f);
    std::array<float, numLanes> driveDecibels {};
    std::array<int, numLanes> colours = makeUnsetColours();
    std::array<MaskOf<T>, numColours> colourMasks {};
    int singleColour = 0;

    static std::array<int, numLanes> makeUnsetColours() noexcept
    {
        std::array<int, numLanes> unset {};
        unset.fill (-1);
        return unset;
    }
};
} // namespace quorvane::dsp

namespace quorvane
{
/** The colour's waveshaper applied to an already driven sample. */
inline float applyDistortion (DistortionColour colour, float x) noexcept
{
    return dsp::shapeColour (colour, x, dsp::ScalarMath {});
}
} // namespace quorvane
