#pragma once

#include "Chain.h"
#include "WideKernels.h"

namespace quorvane::dsp
{
/** The three column chains over blocks of samples, each step a separate call
    so that a caller may run some of them at another rate.

    The equalisers run as one bank: the three chains in lanes 0 to 2 and the
    four bands as a pipelined cascade, band k working on the sample that band
    k - 1 produced one step earlier, so the four bands of a step are
    independent and overlap instead of waiting on each other. The colours and
    the compressors' gain law depend on one sample only and run over a block of
    one chain in the widest vectors the processor offers (wide::Kernels); the
    envelopes run sample by sample, the three chains' side by side in lanes so
    that their recursions overlap too. Every value is
    computed as a float Chain computes it, so each chain's output is the float
    chain's. */
class LaneChains
{
public:
    static constexpr int numChains = 3;
    static constexpr int maxBlockSize = 64;
    using Vec = lanes::Vec;
    using Buffers = std::array<float*, numChains>;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        equaliser.prepare (spec);
        equaliser.setLanesInUse (numChains);
        envelopes.prepare (spec);
    }

    void reset() noexcept
    {
        equaliser.reset();
        envelopes.reset();
    }

    void setMath (const LaneMath& newMath) noexcept { math = newMath; }

    /** One chain's stages, set through the same mapping as a float Chain. */
    class ChainSetter
    {
    public:
        ChainSetter (LaneChains& o, int c) noexcept : owner (o), chain (c) {}

        void setBand (int band, const EqualiserBand& values) noexcept { owner.equaliser.setBand (chain, band, values); }
        void setShelves (bool lowShelf, bool highShelf) noexcept { owner.equaliser.setShelves (chain, lowShelf, highShelf); }
        void setColour (DistortionColour colour, float driveDb) noexcept
        {
            auto& distortion = owner.distortions[(size_t) chain];
            distortion.setColour (0, colour);
            distortion.setDriveDecibels (0, driveDb);
        }
        void setCompressor (int character, float gainDb) noexcept
        {
            owner.envelopes.setCharacter (chain, character);
            owner.gainLaws[(size_t) chain].setCharacter (0, character);
            owner.gainLaws[(size_t) chain].setGainDecibels (0, gainDb);
        }

    private:
        LaneChains& owner;
        int chain;
    };

    ChainSetter chain (int index) noexcept { return { *this, index }; }
    void set (int index, const ChainSettings& s) noexcept
    {
        auto setter = chain (index);
        setChainStages (setter, s);
    }

    /** Runs up to maxBlockSize samples of each chain in place: buffers[0] the
        Mid chain, [1] the Left, [2] the Right. Each buffer holds a whole
        number of the widest vectors (maxBlockSize floats). */
    void process (const Buffers& buffers, int numSamples) noexcept
    {
        equalise (buffers, numSamples);
        for (int c = 0; c < numChains; ++c)
            colour (c, buffers[(size_t) c], numSamples);
        compress (buffers, numSamples);
    }

    /** The equaliser bank over a block of the three chains. */
    void equalise (const Buffers& buffers, int numSamples) noexcept
    {
        jassert (numSamples <= maxBlockSize);
        if (numSamples <= 0)
            return;

        // carry[k]: what band k produced in the previous step.
        std::array<Vec, Equaliser<Vec>::numBands> carry {};
        const auto input = [&buffers] (int n) { return lanes::make (buffers[0][n], buffers[1][n], buffers[2][n], 0.0f); };
        const auto output = [&buffers] (int n, Vec y)
        {
            alignas (16) float out[lanes::count];
            lanes::store (out, y);
            for (int c = 0; c < numChains; ++c)
                buffers[(size_t) c][n] = out[c];
        };

        // Step t: band k takes sample t - k. The first and last three steps
        // run only the bands that have a sample of this block.
        constexpr int depth = Equaliser<Vec>::numBands - 1;
        const auto lastStep = numSamples + depth;
        for (int t = 0; t < lastStep; ++t)
        {
            const auto first = juce::jmax (0, t - numSamples + 1), last = juce::jmin (depth, t);
            if (first == 0 && last == depth)
            {
                // Descending, so each band reads its neighbour's previous step.
                output (t - 3, equaliser.processBand<3> (carry[2]));
                carry[2] = equaliser.processBand<2> (carry[1]);
                carry[1] = equaliser.processBand<1> (carry[0]);
                carry[0] = equaliser.processBand<0> (input (t));
                continue;
            }
            if (first <= 3 && 3 <= last)
                output (t - 3, equaliser.processBand<3> (carry[2]));
            if (first <= 2 && 2 <= last)
                carry[2] = equaliser.processBand<2> (carry[1]);
            if (first <= 1 && 1 <= last)
                carry[1] = equaliser.processBand<1> (carry[0]);
            if (first == 0)
                carry[0] = equaliser.processBand<0> (input (t));
        }
    }

    /** Drive and colour of one chain, over a block. */
    void colour (int c, float* x, int numSamples) const noexcept
    {
        const auto& distortion = distortions[(size_t) c];
        kernels->colour (x, numSamples, (DistortionColour) distortion.sharedColour(), distortion.driveGain(), math.mode);
    }

    /** Gain, envelope and gain law of the three chains' compressors, over a block. */
    void compress (const Buffers& buffers, int numSamples) noexcept
    {
        jassert (numSamples <= maxBlockSize);
        for (int c = 0; c < numChains; ++c)
            kernels->applyGain (buffers[(size_t) c], numSamples, gainLaws[(size_t) c].constants().inputGain);

        followEnvelopes (buffers, numSamples);

        for (int c = 0; c < numChains; ++c)
        {
            const auto law = gainLaws[(size_t) c].constants();
            kernels->applyGainLaw (buffers[(size_t) c], envelopeWork[c], numSamples,
                                   { law.threshold, law.thresholdInverse, law.exponent }, math.mode);
        }
    }

    /** The vector width of the colours, the gain law and the clips: 4, 8 or 16
        floats (4 on ARM). Returns false, changing nothing, if the processor
        lacks it. */
    bool setVectorWidth (int width) noexcept
    {
        if (const auto* k = wide::withWidth (width))
        {
            kernels = k;
            return true;
        }
        return false;
    }

    const wide::Kernels& getKernels() const noexcept { return *kernels; }

    /** A chain's present compressor gain reduction in decibels. */
    float gainReductionDecibels (int chain) const noexcept
    {
        return gainLaws[(size_t) chain].reductionDecibels (envelopes.current (chain));
    }

private:
    // Each chain's envelope into envelopeWork, the chains in lanes 0 to 2.
    void followEnvelopes (const Buffers& buffers, int numSamples) noexcept
    {
        alignas (16) float frame[lanes::count];
        for (int n = 0; n < numSamples; ++n)
        {
            lanes::store (frame, envelopes.followEnvelope (lanes::make (buffers[0][n], buffers[1][n], buffers[2][n], 0.0f)));
            for (int c = 0; c < numChains; ++c)
                envelopeWork[c][n] = frame[c];
        }
    }

    Equaliser<Vec> equaliser;                                   // the chains in lanes 0..2
    std::array<Distortion<float>, numChains> distortions;       // each chain's colour and drive
    std::array<CompressorGainLaw<float>, numChains> gainLaws;   // each chain's gain and law
    CompressorEnvelope<Vec> envelopes;                          // the chains' envelopes in lanes 0..2
    LaneMath math;
    const wide::Kernels* kernels = &wide::widest();

    alignas (64) float envelopeWork[numChains][maxBlockSize] {};
};
} // namespace quorvane::dsp
