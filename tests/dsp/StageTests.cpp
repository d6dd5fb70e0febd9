// The DSP stages, each run as a float stage and as a four-lane stage through
// the same tests. Every lane gets its own case, so the lanes are also shown to
// be independent.

#include "QuorvaneMidSideProcessor.h"

#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::dsp;

namespace
{
// Builds one sample of type T from four floats. A float stage takes only values[0], so the other
// three are dropped; a lane vector packs all four in order.
template <typename T>
T fromLanes (const std::array<float, 4>& values) noexcept
{
    // Being `if constexpr`, the lanes::make branch is never instantiated for float.
    if constexpr (std::is_same_v<T, float>)
        return values[0];
    else
        return lanes::make (values[0], values[1], values[2], values[3]);
}

/** Runs `cases` through a stage type, numLanes cases at a time: `run` gets the
    first case index and how many lanes are in use. */
template <typename T, typename Run>
void inLaneGroups (int numCases, Run&& run)
{
    // Each call gets the first case index and the number of lanes it fills. If numLanesOf<T> is 4,
    // six cases give run (0, 4) and then run (4, 2), and the unused lanes of the last group are
    // left at whatever the stage starts with.
    for (int first = 0; first < numCases; first += numLanesOf<T>)
        run (first, juce::jmin (numLanesOf<T>, numCases - first));
}

// Forwards to the library's lane accessor, so float and lane outputs are read through one name.
// The qualified call keeps this helper from finding itself.
template <typename T>
float laneValue (T x, int index) noexcept
{
    return quorvane::dsp::lane (x, index);
}

// nextFloat is in [0, 1), so this gives uniform noise in [-1, 1).
float noise (juce::Random& random) { return 2.0f * random.nextFloat() - 1.0f; }

// An empty fixture; each TYPED_TEST below runs once for float and once for lanes::Vec.
template <typename T>
struct Stages : ::testing::Test
{
};
using SampleTypes = ::testing::Types<float, lanes::Vec>;
TYPED_TEST_SUITE (Stages, SampleTypes);
} // namespace

//==============================================================================
TYPED_TEST (Stages, BiquadMatchesTheFrameworkFilterToTheBit)
{
    using T = TypeParam;
    using Designs = juce::dsp::IIR::ArrayCoefficients<float>;
    // Six framework designs at three sample rates, each as six raw coefficient values. With four
    // lanes they fill one full group and one group of two.
    const std::array<std::array<float, 6>, 6> designs { {
        Designs::makeHighPass (48000.0, 80.0f, 0.7f),
        Designs::makeLowShelf (48000.0, 200.0f, 1.2f, 0.5f),
        Designs::makePeakFilter (48000.0, 1000.0f, 2.0f, 2.0f),
        Designs::makePeakFilter (44100.0, 3000.0f, 8.0f, 0.25f),
        Designs::makeLowPass (48000.0, 5000.0f, 0.7f),
        Designs::makeHighShelf (96000.0, 8000.0f, 0.5f, 1.4f),
    } };

    inLaneGroups<T> ((int) designs.size(), [&] (int first, int used)
    {
        // A fresh Biquad per group, so no filter state carries from one group into the next.
        Biquad<T> biquad;
        // One reference filter per lane in use; each keeps its own state, just as the stage's
        // lanes must.
        std::vector<juce::dsp::IIR::Filter<float>> framework ((size_t) used);
        for (int lane = 0; lane < used; ++lane)
        {
            // Both sides get the same six values: the stage through fromDesign, the framework
            // filter through a Coefficients object built from the same array.
            biquad.setCoefficients (lane, BiquadCoefficients::fromDesign (designs[(size_t) (first + lane)]));
            framework[(size_t) lane].coefficients = new juce::dsp::IIR::Coefficients<float> (designs[(size_t) (first + lane)]);
        }

        // Seeded by the group's first index: every group gets different noise, yet each run is
        // repeatable.
        juce::Random random (first);
        for (int n = 0; n < 4000; ++n)
        {
            // Lanes beyond `used` stay at zero and are never compared.
            std::array<float, 4> in {};
            for (int lane = 0; lane < used; ++lane)
                in[(size_t) lane] = noise (random);
            // The second argument compares zero with zero, which is true in every lane.
            const auto out = biquad.processSample (fromLanes<T> (in), greaterOrEqual (splat<T> (0.0f), splat<T> (0.0f)));
            for (int lane = 0; lane < used; ++lane)
                ASSERT_EQ (laneValue (out, lane), framework[(size_t) lane].processSample (in[(size_t) lane]))
                    << "design " << first + lane << ", sample " << n;
        }
    });
}

//==============================================================================
namespace
{
// One equaliser setting: a label, four bands, and whether the first and last band are shelves
// rather than high-pass and low-pass.
struct EqualiserCase
{
    const char* what;
    std::array<EqualiserBand, 4> bands;
    bool lowShelf, highShelf;
};

/** The equaliser as plainly as it can be said: the framework's filters, one per
    slot, designed from the clamped frequency, run when their band is on. */
struct EqualiserModel
{
    // Slots 0/1 are band 0 as high-pass or low shelf, 2 and 3 are the two peaks, and 4/5 are band
    // 3 as low-pass or high shelf. process runs one slot of each pair.
    std::array<juce::dsp::IIR::Filter<float>, 6> slots;

    // Designs all six slots whether or not they will run. Every frequency is clamped to 20..12000
    // Hz first, so a 15000 Hz band designs at 12 kHz and the 19 Hz `off` value designs at 20 Hz.
    void design (double rate, const EqualiserCase& c)
    {
        using C = juce::dsp::IIR::Coefficients<float>;
        const auto f = [] (float hz) { return juce::jlimit (20.0f, 12000.0f, hz); };
        const auto g = [] (float db) { return juce::Decibels::decibelsToGain (db); };
        const auto& b = c.bands;
        slots[0].coefficients = C::makeHighPass (rate, f (b[0].frequency), b[0].q);
        slots[1].coefficients = C::makeLowShelf (rate, f (b[0].frequency), b[0].q, g (b[0].gainDb));
        slots[2].coefficients = C::makePeakFilter (rate, f (b[1].frequency), b[1].q, g (b[1].gainDb));
        slots[3].coefficients = C::makePeakFilter (rate, f (b[2].frequency), b[2].q, g (b[2].gainDb));
        slots[4].coefficients = C::makeLowPass (rate, f (b[3].frequency), b[3].q);
        slots[5].coefficients = C::makeHighShelf (rate, f (b[3].frequency), b[3].q, g (b[3].gainDb));
    }

    // A slot runs only while its band is on. A slot skipped for a stretch keeps its state
    // untouched and resumes from it.
    float process (float x, const EqualiserCase& c)
    {
        // Strictly above 19.5 Hz: the `off` value of 19 Hz and exactly 19.5 Hz are off, while 20
        // Hz is on.
        const auto on = [&] (int band) { return c.bands[(size_t) band].frequency > 19.5f; };
        if (on (0)) x = slots[c.lowShelf ? 1 : 0].processSample (x);
        if (on (1)) x = slots[2].processSample (x);
        if (on (2)) x = slots[3].processSample (x);
        if (on (3)) x = slots[c.highShelf ? 5 : 4].processSample (x);
        return x;
    }
};

// The marker for a band that is off: 19 Hz is below the 19.5 Hz threshold.
const EqualiserBand off { 19.0f, 0.7f, 0.0f };

// Eight cases, so two full groups with four lanes. Some check the band switch itself: "every band
// off" sets highShelf to show a flag has no effect on a band that is off. The high-pass case
// carries 6 dB of gain that the high-pass design takes no gain for.
const std::vector<EqualiserCase> equaliserCases {
    { "every band off", { off, off, off, off }, false, true },
    { "high-pass 100 Hz", { { { 100.0f, 0.7f, 6.0f }, off, off, off } }, false, false },
    { "low shelf 100 Hz +6 dB", { { { 100.0f, 0.7f, 6.0f }, off, off, off } }, true, false },
    { "two peaks", { { off, { 1000.0f, 2.0f, 6.0f }, { 4000.0f, 0.3f, -9.0f }, off } }, false, false },
    { "low-pass at 20 Hz, the lowest band on", { { off, off, off, { 20.0f, 0.7f, 0.0f } } }, false, false },
    { "19.5 Hz is still off", { { { 19.5f, 0.7f, 0.0f }, off, off, { 19.5f, 0.7f, 0.0f } } }, false, false },
    { "high shelf above 12 kHz designs at 12 kHz", { { off, off, off, { 15000.0f, 0.7f, 4.0f } } }, true, true },
    { "every band on", { { { 80.0f, 0.5f, -3.0f }, { 400.0f, 1.0f, 3.0f }, { 2500.0f, 4.0f, -6.0f }, { 8000.0f, 0.7f, 2.0f } } }, true, true },
};
} // namespace

TYPED_TEST (Stages, EqualiserMatchesTheFrameworkFiltersForEveryBandState)
{
    using T = TypeParam;
    const auto numCases = (int) equaliserCases.size();

    inLaneGroups<T> (numCases, [&] (int first, int used)
    {
        // Sample rate, maximum block size and channel count.
        Equaliser<T> equaliser;
        equaliser.prepare ({ 48000.0, 512, 1 });
        std::vector<EqualiserModel> models ((size_t) used);
        // A copy of this group's cases, since the loop below changes the third band's frequency
        // midway.
        std::vector<EqualiserCase> cases (equaliserCases.begin() + first, equaliserCases.begin() + first + used);

        // Pushes every lane's case into both the stage and its model. It runs again after each
        // change, so the two always see the same settings.
        const auto apply = [&]
        {
            for (int lane = 0; lane < used; ++lane)
            {
                const auto& c = cases[(size_t) lane];
                for (int band = 0; band < 4; ++band)
                    equaliser.setBand (lane, band, c.bands[(size_t) band]);
                equaliser.setShelves (lane, c.lowShelf, c.highShelf);
                models[(size_t) lane].design (48000.0, c);
            }
        };
        apply();

        juce::Random random (first + 1);
        for (int n = 0; n < 3000; ++n)
        {
            // Midway band 3 goes off for a while, then on again: its filter
            // resumes from the state it had.
            if (n == 1000 || n == 1500)
            {
                // Index 2 is the third band. At sample 1000 it is set to 19 Hz, off. At 1500 it is
                // set to 2500 Hz, on with the q and gain the case gave it. So cases that began
                // with that band off, or at 4000 Hz, also end with a 2500 Hz peak.
                for (auto& c : cases)
                    c.bands[2].frequency = n == 1000 ? 19.0f : 2500.0f;
                apply();
            }

            std::array<float, 4> in {};
            for (int lane = 0; lane < used; ++lane)
                in[(size_t) lane] = noise (random);
            // Compared exactly, sample by sample, against the model run on the same lane's input.
            const auto out = equaliser.processSample (fromLanes<T> (in));
            for (int lane = 0; lane < used; ++lane)
                ASSERT_EQ (laneValue (out, lane), models[(size_t) lane].process (in[(size_t) lane], cases[(size_t) lane]))
                    << cases[(size_t) lane].what << ", sample " << n;
        }
    });
}

//==============================================================================
TYPED_TEST (Stages, DistortionColourReferenceValues)
{
    using T = TypeParam;
    using C = DistortionColour;
    struct Case
    {
        C colour;
        float driveDb, x, y, tolerance;
    };
    // Seventeen reference points, which need five groups with four lanes. A zero input must give
    // exactly zero for every colour, hence the zero tolerance. Amp at plus and minus 100 gives
    // outputs of equal size and opposite sign.
    const std::vector<Case> cases {
        { C::warm, 0, 0.01f, 0.005049f, 1e-6f }, { C::warm, 0, 1.0f, 0.5712f, 1e-4f },
        { C::tube, 0, 1.0f, 0.6816f, 1e-4f },    { C::tube, 0, -1.0f, -0.4071f, 1e-4f },
        { C::tape, 0, 1.0f, 0.8590f, 1e-4f },    { C::tape, 24, 1.0f, 8.03f, 0.01f },
        { C::tape, 20, 1.0f, 5.27f, 0.01f },     { C::amp, 0, 1.0f, 0.5142f, 1e-4f },
        { C::amp, 24, 100.0f, 0.6066f, 1e-4f },  { C::amp, 24, -100.0f, -0.6066f, 1e-4f },
        { C::destroy, 0, 1.0f, 0.7142f, 1e-4f }, { C::destroy, 20, 1.0f, 0.5522f, 1e-4f },
        { C::warm, 0, 0.0f, 0.0f, 0.0f },        { C::tube, 0, 0.0f, 0.0f, 0.0f },
        { C::tape, 0, 0.0f, 0.0f, 0.0f },        { C::amp, 0, 0.0f, 0.0f, 0.0f },
        { C::destroy, 0, 0.0f, 0.0f, 0.0f },
    };

    inLaneGroups<T> ((int) cases.size(), [&] (int first, int used)
    {
        Distortion<T> distortion;
        std::array<float, 4> in {};
        for (int lane = 0; lane < used; ++lane)
        {
            const auto& c = cases[(size_t) (first + lane)];
            distortion.setColour (lane, c.colour);
            distortion.setDriveDecibels (lane, c.driveDb);
            in[(size_t) lane] = c.x;
        }
        // One call per group, so each reference value is the first output of a freshly set stage.
        const auto out = distortion.processSample (fromLanes<T> (in), MathFor<T> {});
        for (int lane = 0; lane < used; ++lane)
        {
            const auto& c = cases[(size_t) (first + lane)];
            EXPECT_NEAR (laneValue (out, lane), c.y, c.tolerance) << colourNames[(size_t) c.colour] << " at " << c.x;
        }
    });
}

TYPED_TEST (Stages, DistortionSmallSignalGains)
{
    using T = TypeParam;
    // Indexed by the colour's enum value 0 to 4; drive is left at the stage's default. The warm
    // entry matches the table above: 0.01 in gives 0.005049 out, a gain of about 0.505.
    const float smallSignalGain[] = { 0.5f, 1.0f, 1.144f, 0.9975f, 1.8f };
    for (int colour = 0; colour < 5; ++colour)
    {
        Distortion<T> distortion;
        distortion.setColour (0, (DistortionColour) colour);
        // The input is broadcast to every lane, but only lane 0 has its colour set and only lane 0
        // is read. The output divided by 1e-4 approximates the slope at zero.
        const auto out = distortion.processSample (splat<T> (1e-4f), MathFor<T> {});
        EXPECT_NEAR (laneValue (out, 0) / 1e-4f, smallSignalGain[colour], 2e-3f) << colourNames[(size_t) colour];
    }
}

//==============================================================================
TYPED_TEST (Stages, CompressorSteadyStateTable)
{
    using T = TypeParam;
    struct Case
    {
        int character;
        float input, output;
    };
    // Inputs 0.5, 1.0 and 1.585, the last being about +4 dB. For character 0 the table gives 0 dB
    // out for 0 dB in, and +2 dB out (1.2589) for +4 dB in.
    const std::vector<Case> cases {
        { 0, 0.5f, 0.5f },    { 0, 1.0f, 1.0f },       { 0, 1.585f, 1.2589f }, { 1, 0.5f, 0.5f },
        { 1, 1.0f, 0.6607f }, { 1, 1.585f, 0.7943f },  { 2, 0.5f, 0.5f },      { 2, 1.0f, 0.5957f },
        { 2, 1.585f, 0.6683f }, { 3, 0.5f, 0.3704f },  { 3, 1.0f, 0.4039f },   { 3, 1.585f, 0.4278f },
        { 4, 0.5f, 0.3560f }, { 4, 1.0f, 0.3585f },    { 4, 1.585f, 0.3602f },
    };

    inLaneGroups<T> ((int) cases.size(), [&] (int first, int used)
    {
        Compressor<T> compressor;
        compressor.prepare ({ 48000.0, 512, 1 });
        std::array<float, 4> in {};
        for (int lane = 0; lane < used; ++lane)
        {
            compressor.setCharacter (lane, cases[(size_t) (first + lane)].character);
            in[(size_t) lane] = cases[(size_t) (first + lane)].input;
        }
        auto out = splat<T> (0.0f);
        // A constant input held for 48000 samples, one second at 48 kHz. Only the final output is
        // compared, after the envelope has settled.
        for (int n = 0; n < 48000; ++n)
            out = compressor.processSample (fromLanes<T> (in), MathFor<T> {});
        for (int lane = 0; lane < used; ++lane)
        {
            const auto& c = cases[(size_t) (first + lane)];
            EXPECT_NEAR (laneValue (out, lane), c.output, 2e-3f) << characterNames[(size_t) c.character] << " at " << c.input;
        }
    });
}

TYPED_TEST (Stages, CompressorMatchesTheFrameworkCompressorToTheBit)
{
    // Each lane its own character and gain, switched mid-signal: the envelope
    // carries on and the gain law follows the new character at once.
    using T = TypeParam;
    // One character and one gain for each of up to four lanes. Lanes past numLanesOf<T> are never
    // set or read.
    const std::array<int, 4> characters { 3, 4, 1, 2 };
    const std::array<float, 4> gainsDb { 12.0f, 6.0f, 0.0f, 18.0f };

    Compressor<T> compressor;
    compressor.prepare ({ 44100.0, 512, 1 });
    std::vector<juce::dsp::Compressor<float>> framework (numLanesOf<T>);
    // Sets the character on the stage lane and the same table entry's threshold, ratio, attack and
    // release on that lane's framework compressor. Neither side is prepared again, so both
    // envelopes carry on through a switch.
    const auto setCharacter = [&] (int lane, int index)
    {
        compressor.setCharacter (lane, index);
        const auto& c = compressorCharacters[(size_t) index];
        auto& f = framework[(size_t) lane];
        f.setThreshold (c.thresholdDb);
        f.setRatio (c.ratio);
        f.setAttack (c.attackMs);
        f.setRelease (c.releaseMs);
    };
    for (int lane = 0; lane < numLanesOf<T>; ++lane)
    {
        // The framework compressor is prepared for two channels, and channel 1 is the one fed
        // below.
        framework[(size_t) lane].prepare ({ 44100.0, 512, 2 });
        setCharacter (lane, characters[(size_t) lane]);
        compressor.setGainDecibels (lane, gainsDb[(size_t) lane]);
    }

    juce::Random random (7);
    for (int n = 0; n < 6000; ++n)
    {
        // Each character moves on by two, modulo 5: 3 becomes 0, 4 becomes 1, 1 becomes 3 and 2
        // becomes 4.
        if (n == 3000)
            for (int lane = 0; lane < numLanesOf<T>; ++lane)
                setCharacter (lane, (characters[(size_t) lane] + 2) % 5);

        std::array<float, 4> in {};
        for (auto& x : in)
            x = (n / 500) % 2 ? 0.9f * noise (random) : 0.05f * noise (random);
        const auto out = compressor.processSample (fromLanes<T> (in), MathFor<T> {});
        // The stage's gain is matched by scaling the framework compressor's input before
        // compression, not its output.
        for (int lane = 0; lane < numLanesOf<T>; ++lane)
            ASSERT_EQ (laneValue (out, lane),
                       framework[(size_t) lane].processSample (1, in[(size_t) lane] * gainFromDecibels (gainsDb[(size_t) lane])))
                << "lane " << lane << ", sample " << n;
    }
}

//==============================================================================
TEST (Chain, LaneChainsAreThreeFloatChainsToTheBit)
{
    // The lane path splits each chain into steps run side by side and steps
    // run four samples at a time; every chain must still be its float chain.
    std::array<ChainSettings, 3> settings {};
    // Chain 0 takes case 1, chain 1 case 3 and chain 2 case 5 ((chain * 2 + 1) % 8). Chains 0 and
    // 2 use both shelves. Colours are 2 to 4, drives 0, 6 and 12 dB, characters 2 to 4, gains 6, 9
    // and 12 dB.
    for (int chain = 0; chain < 3; ++chain)
    {
        auto& s = settings[(size_t) chain];
        s.bands = equaliserCases[(size_t) (chain * 2 + 1) % equaliserCases.size()].bands;
        s.lowShelf = chain % 2 == 0;
        s.highShelf = chain != 1;
        s.colour = (DistortionColour) (chain + 2);
        s.driveDb = 6.0f * (float) chain;
        s.character = (chain + 2) % 5;
        s.compressorGainDb = 6.0f + 3.0f * (float) chain;
    }

    const juce::dsp::ProcessSpec spec { 48000.0, 512, 1 };
    // Every vector width the build offers, each in both math modes. A null entry is a width this
    // processor cannot run.
    for (const auto* kernels : wide::available())
    for (const auto mode : { lanes::MathMode::exact, lanes::MathMode::fast })
    {
        if (kernels == nullptr)
            continue; // a width this processor lacks
        SCOPED_TRACE (kernels->name);
        // A fresh lane processor and fresh float chains for each width and mode, so each
        // comparison starts from silence.
        LaneChains laneChains;
        laneChains.prepare (spec);
        laneChains.setMath ({ mode });
        ASSERT_TRUE (laneChains.setVectorWidth (kernels->width));
        std::array<Chain, 3> floatChains;
        for (int chain = 0; chain < 3; ++chain)
        {
            floatChains[(size_t) chain].prepare (spec);
            floatChains[(size_t) chain].set (settings[(size_t) chain]);
            laneChains.set (chain, settings[(size_t) chain]);
        }

        // The same seed for every width and mode, so each sees the same lengths and noise.
        juce::Random random (3);
        std::array<std::array<float, LaneChains::maxBlockSize>, 3> buffers {};
        for (int round = 0; round < 200; ++round)
        {
            // nextInt returns 0 to maxBlockSize - 1, so a block holds 1 to maxBlockSize samples.
            // Varying the length moves where blocks split the lane steps.
            const auto length = 1 + random.nextInt (LaneChains::maxBlockSize);
            std::array<std::array<float, LaneChains::maxBlockSize>, 3> expected {};
            for (int chain = 0; chain < 3; ++chain)
                for (int n = 0; n < length; ++n)
                {
                    // Quiet for 20 rounds, then loud for 20, in turn.
                    buffers[(size_t) chain][(size_t) n] = (round / 20) % 2 ? 0.9f * noise (random) : 0.05f * noise (random);
                    // The float result is taken sample by sample before the lane call overwrites
                    // these buffers in place.
                    expected[(size_t) chain][(size_t) n] = floatChains[(size_t) chain].processSample (buffers[(size_t) chain][(size_t) n]);
                }
            laneChains.process ({ buffers[0].data(), buffers[1].data(), buffers[2].data() }, length);

            // Fast math differs from the float chains' C library by a few units
            // in the last place; exact math not at all.
            for (int chain = 0; chain < 3; ++chain)
                for (int n = 0; n < length; ++n)
                {
                    // The fast-mode tolerance is relative to the wanted value, with a floor of 1:
                    // below magnitude 1 it is an absolute 1e-5.
                    const auto got = buffers[(size_t) chain][(size_t) n], want = expected[(size_t) chain][(size_t) n];
                    if (mode == lanes::MathMode::exact)
                        ASSERT_EQ (got, want) << "chain " << chain << ", round " << round << ", sample " << n;
                    else
                        ASSERT_NEAR (got, want, 1e-5f * std::max (1.0f, std::abs (want))) << "chain " << chain << ", round " << round;
                }
        }
    }
}
