#pragma once

#include "Compressor.h"
#include "Distortion.h"
#include "Equaliser.h"

namespace quorvane::dsp
{
/** What one column chain is set to, in the stages' own units. */
struct ChainSettings
{
    std::array<EqualiserBand, 4> bands {};
    bool lowShelf = false, highShelf = true;
    DistortionColour colour = DistortionColour::warm;
    float driveDb = 0.0f;
    int character = 0;
    float compressorGainDb = 0.0f;
};

/** One column's chain: equaliser, distortion, compressor. A float chain is one
    column; a lane chain runs up to four columns side by side, one per lane,
    through the same code. */
template <typename T>
class Chain
{
public:
    static constexpr int numLanes = numLanesOf<T>;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        equaliser.prepare (spec);
        compressor.prepare (spec);
    }

    void reset() noexcept
    {
        equaliser.reset();
        compressor.reset();
    }

    void setMath (const MathFor<T>& newMath) noexcept { math = newMath; }

    void set (int lane, const ChainSettings& s) noexcept
    {
        for (int band = 0; band < (int) s.bands.size(); ++band)
            equaliser.setBand (lane, band, s.bands[(size_t) band]);
        equaliser.setShelves (lane, s.lowShelf, s.highShelf);
        distortion.setColour (lane, s.colour);
        distortion.setDriveDecibels (lane, s.driveDb);
        compressor.setCharacter (lane, s.character);
        compressor.setGainDecibels (lane, s.compressorGainDb);
    }

    T processSample (T x) noexcept
    {
        return compressor.processSample (distortion.processSample (equaliser.processSample (x), math), math);
    }

    /** The compressor's present gain reduction in decibels (float chains). */
    float gainReductionDecibels() const noexcept { return compressor.gainReductionDecibels(); }

private:
    Equaliser<T> equaliser;
    Distortion<T> distortion;
    Compressor<T> compressor;
    MathFor<T> math;
};
} // namespace quorvane::dsp
