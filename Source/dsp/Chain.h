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

/** Maps a chain's settings onto its stages, for any target with the four
    setters (a float chain, one chain of the lane chains). */
template <typename Target>
void setChainStages (Target& target, const ChainSettings& s) noexcept
{
    for (int band = 0; band < (int) s.bands.size(); ++band)
        target.setBand (band, s.bands[(size_t) band]);
    target.setShelves (s.lowShelf, s.highShelf);
    target.setColour (s.colour, s.driveDb);
    target.setCompressor (s.character, s.compressorGainDb);
}

/** One column's chain: equaliser, distortion, compressor, one sample at a
    time. The lane chains run the same stages over blocks. */
class Chain
{
public:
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

    void set (const ChainSettings& s) noexcept { setChainStages (*this, s); }

    void setBand (int band, const EqualiserBand& values) noexcept { equaliser.setBand (0, band, values); }
    void setShelves (bool lowShelf, bool highShelf) noexcept { equaliser.setShelves (0, lowShelf, highShelf); }
    void setColour (DistortionColour colour, float driveDb) noexcept
    {
        distortion.setColour (0, colour);
        distortion.setDriveDecibels (0, driveDb);
    }
    void setCompressor (int character, float gainDb) noexcept
    {
        compressor.setCharacter (0, character);
        compressor.setGainDecibels (0, gainDb);
    }

    float processSample (float x) noexcept
    {
        return compressor.processSample (distortion.processSample (equaliser.processSample (x), math), math);
    }

private:
    Equaliser<float> equaliser;
    Distortion<float> distortion;
    Compressor<float> compressor;
    ScalarMath math;
};
} // namespace quorvane::dsp
