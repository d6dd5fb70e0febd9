#pragma once

#include "Chain.h"

namespace quorvane::dsp
{
/** The three column chains of the lane path, over blocks of samples.

    A sample cannot pass through a chain before the one before it has, so the
    recursive steps run the three chains side by side: the equalisers in lanes
    0 to 2, sample by sample, and each compressor's envelope. The colours and
    the compressors' gain law depend on one sample only, so they run four
    samples of one chain at a time, where the vector functions overlap instead
    of waiting on each other and no lane is idle. Every value is computed as
    Chain<float> computes it, so each chain's output is the float chain's. */
class LaneChains
{
public:
    static constexpr int numChains = 3;
    static constexpr int maxBlockSize = 64;
    using Vec = lanes::Vec;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        equaliser.prepare (spec);
        for (int chain = 0; chain < numChains; ++chain)
        {
            envelopes[(size_t) chain].prepare (spec);
            gainLaws[(size_t) chain].prepare (spec);
        }
    }

    void reset() noexcept
    {
        equaliser.reset();
        for (auto& envelope : envelopes)
            envelope.reset();
    }

    void setMath (const LaneMath& newMath) noexcept { math = newMath; }

    void set (int chain, const ChainSettings& s) noexcept
    {
        for (int band = 0; band < (int) s.bands.size(); ++band)
            equaliser.setBand (chain, band, s.bands[(size_t) band]);
        equaliser.setShelves (chain, s.lowShelf, s.highShelf);

        envelopes[(size_t) chain].setCharacter (0, s.character);
        for (int lane = 0; lane < lanes::count; ++lane)
        {
            auto& distortion = distortions[(size_t) chain];
            distortion.setColour (lane, s.colour);
            distortion.setDriveDecibels (lane, s.driveDb);
            gainLaws[(size_t) chain].setCharacter (lane, s.character);
            gainLaws[(size_t) chain].setGainDecibels (lane, s.compressorGainDb);
        }
    }

    /** Runs up to maxBlockSize samples of each chain in place: chains[0] the
        Mid chain, [1] the Left, [2] the Right. */
    void process (const std::array<float*, numChains>& chains, int numSamples) noexcept
    {
        jassert (numSamples <= maxBlockSize);
        equalise (chains, numSamples);
        for (int chain = 0; chain < numChains; ++chain)
            distortAndCompress (chain, chains[(size_t) chain], numSamples);
    }

    /** process() with the colours left to `colourChains`, which gets the
        equalised chains and colours them in place (at a higher rate, say)
        before the compressors. */
    template <typename ColourChains>
    void process (const std::array<float*, numChains>& chains, int numSamples, ColourChains&& colourChains) noexcept
    {
        jassert (numSamples <= maxBlockSize);
        equalise (chains, numSamples);
        colourChains (chains, numSamples);
        for (int chain = 0; chain < numChains; ++chain)
            compress (chain, chains[(size_t) chain], numSamples);
    }

private:
    void equalise (const std::array<float*, numChains>& chains, int numSamples) noexcept
    {
        alignas (16) float out[lanes::count];
        for (int n = 0; n < numSamples; ++n)
        {
            lanes::store (out, equaliser.processSample (lanes::make (chains[0][n], chains[1][n], chains[2][n], 0.0f)));
            for (int chain = 0; chain < numChains; ++chain)
                chains[(size_t) chain][n] = out[chain];
        }
    }

    void distortAndCompress (int chain, float* x, int numSamples) noexcept
    {
        // Whole vectors: the samples past the end are computed and dropped.
        copyIntoWork (x, numSamples);
        const auto& distortion = distortions[(size_t) chain];
        const auto& gainLaw = gainLaws[(size_t) chain];
        for (int n = 0; n < numSamples; n += lanes::count)
            lanes::store (work + n, gainLaw.applyGain (distortion.processSample (lanes::load (work + n), math)));

        auto& envelope = envelopes[(size_t) chain];
        for (int n = 0; n < numSamples; ++n)
            envelopeWork[n] = envelope.followEnvelope (work[n]);

        for (int n = 0; n < numSamples; n += lanes::count)
            lanes::store (work + n, gainLaw.applyGainLaw (lanes::load (work + n), lanes::load (envelopeWork + n), math));
        std::copy (work, work + numSamples, x);
    }

    // distortAndCompress without the colour.
    void compress (int chain, float* x, int numSamples) noexcept
    {
        copyIntoWork (x, numSamples);
        const auto& gainLaw = gainLaws[(size_t) chain];
        for (int n = 0; n < numSamples; n += lanes::count)
            lanes::store (work + n, gainLaw.applyGain (lanes::load (work + n)));

        auto& envelope = envelopes[(size_t) chain];
        for (int n = 0; n < numSamples; ++n)
            envelopeWork[n] = envelope.followEnvelope (work[n]);

        for (int n = 0; n < numSamples; n += lanes::count)
            lanes::store (work + n, gainLaw.applyGainLaw (lanes::load (work + n), lanes::load (envelopeWork + n), math));
        std::copy (work, work + numSamples, x);
    }

    void copyIntoWork (const float* x, int numSamples) noexcept
    {
        std::copy (x, x + numSamples, work);
        std::fill (work + numSamples, work + maxBlockSize, 0.0f);
        std::fill (envelopeWork + numSamples, envelopeWork + maxBlockSize, 0.0f);
    }

    Equaliser<Vec> equaliser;                           // the chains in lanes 0..2
    std::array<Distortion<Vec>, numChains> distortions; // four samples of one chain
    std::array<Compressor<Vec>, numChains> gainLaws;    // gain and gain law, four samples of one chain
    std::array<Compressor<float>, numChains> envelopes; // each chain's envelope, sample by sample
    LaneMath math;

    alignas (16) float work[maxBlockSize] {};
    alignas (16) float envelopeWork[maxBlockSize] {};
};
} // namespace quorvane::dsp
