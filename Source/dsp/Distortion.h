#pragma once

#include "Colours.h"
#include "SampleOps.h"
#include "Units.h"

namespace quorvane::dsp
{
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

    /** The colour all lanes share (the only one of a float stage), or -1. */
    int sharedColour() const noexcept { return singleColour; }
    T driveGain() const noexcept { return drive; }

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
