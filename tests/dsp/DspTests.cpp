/*
 * Tests the DSP pieces and then the whole engine: column gain and routing through the free
 * functions on ColumnValues, reference outputs of the five distortion colours, steady-state
 * compressor levels per character, and filter behaviour measured with a mid-only sine. The last
 * group runs the engine's scalar and lane paths beside ReferenceEngine, a per-sample model, while
 * settings change at random points, and requires exact or near-exact agreement. setDefaults and
 * randomiseSomeSettings both walk QUORVANE_ALL_PARAMETERS and parameterSpecs in step, so the two
 * must list parameters in the same order.
 */
#include "ReferenceEngine.h"
#include "TestHelpers.h"

using namespace quorvane;
using namespace quorvane::test;

//==============================================================================
// Channel strip

namespace
{
// Only Pan and Flip are set; phase, mute and the other fields keep their ColumnValues defaults.
ColumnValues column (float pan, float flip = 0.0f)
{
    ColumnValues v;
    v.Pan = pan;
    v.Flip = flip;
    return v;
}
} // namespace

TEST (ChannelStrip, PhaseMuteAndVolume)
{
    ColumnValues v;
    v.Phase = 1.0f;
    EXPECT_NEAR (stripColumn (0.5f, v, gainFromDecibels (-6.0f)), -0.2506f, 1e-4f);
    v.Phase = 0.5f; // exactly 0.5 is off
    EXPECT_FLOAT_EQ (stripColumn (0.5f, v, 1.0f), 0.5f);
    v.Mute = 1.0f;
    v.Phase = 1.0f;
    // Mute overrides phase and the +12 dB gain, so the result is exactly zero.
    EXPECT_EQ (stripColumn (0.5f, v, gainFromDecibels (12.0f)), 0.0f);
}

TEST (ChannelStrip, PanRoutingTable)
{
    // Each column alone, with input 1: what it adds to the mid, left and right buses.
    struct Case
    {
        const char* what;
        float l, m, r;
        float leftPan, midPan, rightPan;
        float midBus, leftBus, rightBus;
    };
    const Case cases[] = {
        { "defaults", 1, 1, 1, -100, 0, 100, 1, 1, 1 },
        { "left column hard left", 1, 0, 0, -100, 0, 100, 0, 1, 0 },
        { "left column centred sends minus to mid", 1, 0, 0, 0, 0, 100, -1, 0, 0 },
        { "left column just left of centre", 1, 0, 0, -0.01f, 0, 100, 0.9999f, 0.0001f, 0 },
        { "left column hard right", 1, 0, 0, 100, 0, 100, 0, 0, 1 },
        { "left column half right", 1, 0, 0, 50, 0, 100, -0.5f, 0, 0.5f },
        { "mid column hard left", 0, 1, 0, -100, -100, 100, 0, 1, 0 },
        { "mid column half right", 0, 1, 0, -100, 50, 100, 0.5f, 0, -0.5f },
        { "right column hard right", 0, 0, 1, -100, 0, 100, 0, 0, 1 },
        { "right column hard left", 0, 0, 1, -100, 0, -100, 0, 1, 0 },
        { "right column centred", 0, 0, 1, -100, 0, 0, -1, 0, 0 },
    };
    for (const auto& c : cases)
    {
        // Each column's values are passed as a float struct here, where the typed suite uses
        // bools.
        const auto routed = routeColumns (c.l, c.m, c.r, column (c.leftPan), column (c.midPan), column (c.rightPan));
        EXPECT_NEAR (routed.midBus, c.midBus, 1e-6f) << c.what;
        EXPECT_NEAR (routed.leftChainInput, c.leftBus, 1e-6f) << c.what;
        EXPECT_NEAR (routed.rightChainInput, c.rightBus, 1e-6f) << c.what;
    }
}

TEST (ChannelStrip, FlipTable)
{
    // Left column feeds only the left bus (2), right column only the right bus (3).
    struct Case
    {
        float leftFlip, rightFlip, leftChain, rightChain;
    };
    // The last row shows that flips are float switches and that exactly 0.5 counts as off.
    const Case cases[] = { { 0, 0, 2, 3 }, { 0, 1, 5, 3 }, { 1, 0, 2, 5 }, { 1, 1, 3, 3 }, { 0.5f, 0.5f, 2, 3 } };
    for (const auto& c : cases)
    {
        const auto routed = routeColumns (2, 0, 3, column (-100, c.leftFlip), column (0), column (100, c.rightFlip));
        EXPECT_FLOAT_EQ (routed.leftChainInput, c.leftChain) << c.leftFlip << "/" << c.rightFlip;
        EXPECT_FLOAT_EQ (routed.rightChainInput, c.rightChain) << c.leftFlip << "/" << c.rightFlip;
        EXPECT_FLOAT_EQ (routed.midBus, 0.0f);
    }
}

//==============================================================================
// Distortion and compressor characters

TEST (Distortion, ColourReferenceValues)
{
    using C = DistortionColour;
    struct Case
    {
        C colour;
        float x, y, tolerance;
    };
    // +24 dB is a gain of about 15.85; tape at that drive is checked against 8.03 with a looser
    // tolerance.
    const auto drive24 = gainFromDecibels (24.0f);
    // Amp is symmetric and levels off near ±0.6066 at ±1000, while tube is asymmetric: +1 gives
    // 0.6816 but -1 gives -0.4071.
    const Case cases[] = {
        { C::warm, 0.01f, 0.005049f, 1e-6f }, { C::warm, 1.0f, 0.5712f, 1e-4f },
        { C::tube, 1.0f, 0.6816f, 1e-4f },    { C::tube, -1.0f, -0.4071f, 1e-4f },
        { C::tape, 1.0f, 0.8590f, 1e-4f },    { C::tape, drive24, 8.03f, 0.01f },
        { C::tape, 10.0f, 5.27f, 0.01f },     { C::amp, 1.0f, 0.5142f, 1e-4f },
        { C::amp, 1000.0f, 0.6066f, 1e-4f },  { C::amp, -1000.0f, -0.6066f, 1e-4f },
        { C::destroy, 1.0f, 0.7142f, 1e-4f }, { C::destroy, 10.0f, 0.5522f, 1e-4f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (applyDistortion (c.colour, c.x), c.y, c.tolerance) << (int) c.colour << " at " << c.x;

    // The five colours are taken as enum values 0 to 4; each must map zero input to exactly zero.
    for (int colour = 0; colour < 5; ++colour)
        EXPECT_EQ (applyDistortion ((C) colour, 0.0f), 0.0f) << colour;

    // Small-signal gains.
    const float smallSignalGain[] = { 0.5f, 1.0f, 1.144f, 0.9975f, 1.8f };
    // Gain is measured as output over input at 1e-4. Warm's 0.5 matches its 0.01 → 0.005049 row.
    for (int colour = 0; colour < 5; ++colour)
        EXPECT_NEAR (applyDistortion ((C) colour, 1e-4f) / 1e-4f, smallSignalGain[colour], 2e-3f) << colour;
}

TEST (Selectors, TruncateTowardZeroAndFallBackToTheFirstEntry)
{
    struct Case
    {
        float value;
        int index;
    };
    const Case cases[] = { { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 1.7f, 1 }, { 2.0f, 2 }, { 3.5f, 3 },
                           { 4.0f, 4 }, { 4.99f, 4 }, { 5.0f, 0 }, { 17.0f, 0 }, { -0.5f, 0 }, { -1.0f, 0 },
                           { -3.0f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (selectorIndexFromValue (c.value), c.index) << c.value;
        EXPECT_EQ ((int) colourFromValue (c.value), c.index) << c.value;
    }
    EXPECT_EQ (compressorCharacterFromValue (7.0f).ratio, 2.0f);
    EXPECT_EQ (compressorCharacterFromValue (4.2f).ratio, 100.0f);
}

TEST (Compressor, SteadyStateTable)
{
    const float inputs[] = { 0.5f, 1.0f, 1.585f };
    // Rows are characters and columns are the three inputs. Character 0 takes 1.585 (about +4 dB)
    // to 1.2589 (+2 dB), which is what a 2:1 ratio above 0 dB gives.
    const float expected[5][3] = { { 0.5f, 1.0f, 1.2589f },
                                   { 0.5f, 0.6607f, 0.7943f },
                                   { 0.5f, 0.5957f, 0.6683f },
                                   { 0.3704f, 0.4039f, 0.4278f },
                                   { 0.3560f, 0.3585f, 0.3602f } };
    for (int character = 0; character < 5; ++character)
    {
        for (int i = 0; i < 3; ++i)
        {
            // A fresh compressor for each case, so no envelope state carries over between rows.
            juce::dsp::Compressor<float> compressor;
            compressor.prepare ({ 48000.0, 512, 2 });
            const auto& settings = compressorCharacterFromValue ((float) character);
            compressor.setThreshold (settings.thresholdDb);
            compressor.setRatio (settings.ratio);
            compressor.setAttack (settings.attackMs);
            compressor.setRelease (settings.releaseMs);
            float out = 0;
            // 48000 samples is one second at 48 kHz of constant input, enough for attack and
            // release to settle, and only the last output is checked.
            for (int n = 0; n < 48000; ++n)
                out = compressor.processSample (1, inputs[i]);
            EXPECT_NEAR (out, expected[character][i], 2e-3f) << character << " at " << inputs[i];
        }
    }
}

//==============================================================================
// Engine-level checks

namespace
{
struct EngineFixture : ::testing::Test
{
    QuorvaneMidSideProcessor<float> engine;

    void SetUp() override
    {
        // Every test starts prepared at 48 kHz with blocks of up to 4096 and with every setting at
        // its spec default.
        engine.prepare (48000.0, 4096, 2);
        setDefaults (engine.settings);
    }

    static void setDefaults (EngineSettings& s)
    {
        const auto& specs = parameterSpecs();
        size_t i = 0;
// Token pasting builds column field names such as midFilterFreq2, and i advances once per
// parameter, so each field takes the default of the spec at the same position.
#define QV_DEFAULT_COLUMN(col, Col, Word, name, kind, def) s.col##Word = specs[i++].defaultValue;
#define QV_DEFAULT_GLOBAL(id, name, kind, def) s.id = specs[i++].defaultValue;
        QUORVANE_ALL_PARAMETERS (QV_DEFAULT_COLUMN, QV_DEFAULT_GLOBAL)
#undef QV_DEFAULT_COLUMN
#undef QV_DEFAULT_GLOBAL
    }

    /** Sends a mid-only sine through the engine and returns the RMS of the
        left output over the second half. */
    float midSineLevel (float frequency, float amplitude = 1.0e-3f)
    {
        // Preparing resets the engine's own settings; keep the test's.
        const EngineSettings chosen (engine.settings);
        // Re-preparing before each measurement means every call starts from a freshly prepared
        // engine.
        engine.prepare (48000.0, 4096, 2);
        engine.settings = chosen;
        // One second at 48 kHz. The same sample goes to both channels, so left and right are equal
        // and only the mid signal is present.
        juce::AudioBuffer<float> buffer (2, 48000);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto x = amplitude * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) n / 48000.0f);
            buffer.setSample (0, n, x);
            buffer.setSample (1, n, x);
        }
        // Blocks of 4096 fill 48000 samples as eleven full blocks plus one of 2944, which jmin
        // covers.
        for (int start = 0; start < buffer.getNumSamples(); start += 4096)
        {
            // The view points into the buffer's own channel memory, so the engine writes its
            // output back into buffer.
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start,
                                           juce::jmin (4096, buffer.getNumSamples() - start));
            engine.process (view);
        }
        // RMS over samples 24000 to 47999 only, leaving out the first half where filter transients
        // are still settling.
        return buffer.getRMSLevel (0, 24000, 24000);
    }
};
} // namespace

TEST_F (EngineFixture, PeakBandRaisesItsFrequencyBySixDecibels)
{
    const auto flat = midSineLevel (1000.0f);
    engine.settings.midFilterFreq2 = 1000.0f;
    engine.settings.midFilterGain2 = 6.0f;
    const auto boosted = midSineLevel (1000.0f);
    // Band 2 at 1000 Hz with +6 dB must raise a 1000 Hz sine by 6 dB within ±0.05 dB.
    EXPECT_NEAR (juce::Decibels::gainToDecibels (boosted / flat), 6.0f, 0.05f);

    engine.settings.midFilterGain2 = 0.0f;
    // Gain 0 on the same band must bring the level back to within 0.1% of flat.
    EXPECT_NEAR (midSineLevel (1000.0f) / flat, 1.0f, 1e-3f);
}

TEST_F (EngineFixture, HighPassAttenuatesBelowItsFrequencyAndShelfAtZeroIsTransparent)
{
    const auto flat = midSineLevel (20.0f);
    engine.settings.midFilterFreq1 = 100.0f;
    const auto filtered = midSineLevel (20.0f);
    // Band 1 at 100 Hz, in its default form, must cut a 20 Hz sine by more than 25 dB.
    EXPECT_LT (juce::Decibels::gainToDecibels (filtered / flat), -25.0f);

    engine.settings.midFilterShelf1 = 1.0f;
    // Switched to its shelf form at the default gain, band 1 must leave the 20 Hz level within
    // 0.1% of flat.
    EXPECT_NEAR (midSineLevel (20.0f) / flat, 1.0f, 1e-3f);
}

TEST_F (EngineFixture, BandSwitchingThresholdsAndFrequencyClamp)
{
    const auto off = midSineLevel (5000.0f);
    engine.settings.midFilterFreq4 = 19.5f; // still off
    engine.settings.midFilterShelf4 = 0.0f; // low-pass if it ran
    // A band frequency below 20 Hz keeps the band off, so the output must be bit-identical to the
    // band not running at all.
    EXPECT_EQ (midSineLevel (5000.0f), off);

    engine.settings.midFilterFreq4 = 20.0f; // on: a 20 Hz low-pass
    // At 20 Hz the band runs as a low-pass and must cut 5 kHz below 1% of the level, that is more
    // than 40 dB.
    EXPECT_LT (midSineLevel (5000.0f), off * 0.01f);

    engine.settings.midFilterFreq4 = 12000.0f;
    const auto at12k = midSineLevel (11000.0f);
    for (auto frequency : { 15000.0f, 20000.0f })
    {
        engine.settings.midFilterFreq4 = frequency;
        // Band 4 settings of 15 kHz and 20 kHz must give exactly the 12 kHz result, so its
        // frequency is expected to be held at 12 kHz.
        EXPECT_EQ (midSineLevel (11000.0f), at12k) << frequency;
    }
}

// The band selector and the sync switch must leave the output bit-identical.
TEST_F (EngineFixture, BandSelectorAndSyncDoNotAffectTheSound)
{
    engine.settings.midFilterFreq2 = 700.0f;
    const auto reference = midSineLevel (700.0f);
    engine.settings.midFilter = 3.0f;
    engine.settings.sync = 0.0f;
    EXPECT_EQ (midSineLevel (700.0f), reference);
}

//==============================================================================
// The engine against the plain per-sample model

namespace
{
/** Random but valid values for every column field, changed at random points. */
void randomiseSomeSettings (EngineSettings& s, juce::Random& random, int howMany)
{
    const auto& specs = parameterSpecs();
    // Fields are collected in the same order as parameterSpecs, so fields[index] and specs[index]
    // describe the same parameter.
    std::vector<RelaxedFloat*> fields;
#define QV_FIELD_COLUMN(col, Col, Word, name, kind, def) fields.push_back (&s.col##Word);
#define QV_FIELD_GLOBAL(id, name, kind, def) fields.push_back (&s.id);
    QUORVANE_ALL_PARAMETERS (QV_FIELD_COLUMN, QV_FIELD_GLOBAL)
#undef QV_FIELD_COLUMN
#undef QV_FIELD_GLOBAL

    for (int i = 0; i < howMany; ++i)
    {
        // The same parameter may be picked more than once, in which case the last value wins.
        const auto index = (size_t) random.nextInt ((int) specs.size());
        const auto range = makeRange (specs[index].kind);
        // The value is drawn uniformly over the normalised range, then mapped through the range of
        // the parameter's kind.
        auto value = range.convertFrom0to1 (random.nextFloat());
        // Band frequencies switch on and off often, and sit on the off value sometimes.
        if (specs[index].kind == RangeKind::Frequency && random.nextInt (4) == 0)
            value = 19.0f;
        *fields[index] = range.snapToLegalValue (value);
    }
}
} // namespace

namespace
{
using EnginePath = QuorvaneMidSideProcessor<float>::Path;
using lanes::MathMode;

struct PathCase
{
    const char* name;
    EnginePath path;
    MathMode mode;
    // Tolerance 0 means the two outputs must be bit-identical.
    float tolerance; // relative to max (1, |expected|); 0 means bit-identical
};

/** Runs the engine and the per-sample model side by side on noise while
    parameters change at random points; returns how many samples were compared. */
int compareWithReference (const PathCase& c, int channels, int rounds, juce::uint32 seed)
{
    QuorvaneMidSideProcessor<float> engine;
    ReferenceEngine reference;
    // The path is chosen before prepare.
    engine.setProcessingPath (c.path, c.mode);
    engine.prepare (48000.0, 512, channels);
    reference.prepare (48000.0, 512, channels);
    EngineFixture::setDefaults (engine.settings);
    // The engine is told through settingsChanged after every change to its settings; the reference
    // is simply given a copy.
    engine.settingsChanged();
    EngineFixture::setDefaults (reference.settings);

    juce::Random random ((juce::int64) seed);
    juce::AudioBuffer<float> block (channels, 512);
    int compared = 0;

    for (int round = 0; round < rounds; ++round)
    {
        randomiseSomeSettings (engine.settings, random, 1 + random.nextInt (6));
        engine.settingsChanged();
        reference.settings = engine.settings;

        // Lengths of 1 to 300 stay inside the 512 samples both sides were prepared for and vary
        // where block boundaries fall.
        const auto length = 1 + random.nextInt (300);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, length);
        // Mostly noise, sometimes full-scale squares that drive everything hard.
        if (random.nextInt (5) == 0)
            for (int ch = 0; ch < channels; ++ch)
                for (int n = 0; n < length; ++n)
                    view.setSample (ch, n, ((n / (3 + ch)) % 2) ? 1.0f : -1.0f);
        else
            fillNoise (view, random, 0.1f + random.nextFloat());

        juce::AudioBuffer<float> expected;
        // The untouched input is kept for the reference, because the engine processes view in
        // place.
        expected.makeCopyOf (view);

        engine.process (view);
        for (int n = 0; n < length; ++n)
        {
            // With one channel, the second frame slot is fed zero.
            float frame[2] = { expected.getSample (0, n), channels > 1 ? expected.getSample (1, n) : 0.0f };
            reference.processFrame (frame, channels);
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto got = view.getSample (ch, n), want = frame[ch];
                if (c.tolerance == 0.0f)
                    EXPECT_EQ (got, want) << "round " << round << " sample " << n;
                else
                    EXPECT_LE (std::abs (got - want), c.tolerance * std::max (1.0f, std::abs (want)))
                        << "round " << round << " sample " << n;
                // The comparison stops at the first mismatch, so a broken path fails once and not
                // on thousands of samples. The short count it returns then also fails the caller's
                // check above 10000.
                if (c.tolerance == 0.0f ? got != want : std::abs (got - want) > c.tolerance * std::max (1.0f, std::abs (want)))
                    return compared;
                ++compared;
            }
        }
    }
    return compared;
}
} // namespace

TEST (EngineEquivalence, EveryPathMatchesPerSampleRecomputation)
{
    // Scalar chains and lanes with exact math must be bit-identical to the
    // model. The vector math library's functions are within one unit in the
    // last place of the C library's; with every gain at random, up to +24 dB
    // of compressor gain and the +6 dB matrix after the distortion magnify
    // that to a few 1e-6 of the engine's output.
    const PathCase cases[] = {
        { "scalar", EnginePath::scalar, MathMode::exact, 0.0f },
        { "lanes, exact math", EnginePath::lanes, MathMode::exact, 0.0f },
        { "lanes, fast math", EnginePath::lanes, MathMode::fast, 5.0e-6f },
    };
    for (const auto& c : cases)
        for (int channels : { 2, 1 })
        {
            SCOPED_TRACE (juce::String (c.name) + ", channels " + juce::String (channels));
            // 200 rounds of about 150 samples average give roughly 30000 frames per channel, well
            // over 10000. The seed differs between the stereo and mono runs.
            EXPECT_GT (compareWithReference (c, channels, 200, (juce::uint32) (17 * channels)), 10000);
        }
}

TEST (EngineEquivalence, LanesCoverEveryColourCharacterBandStateAndRouting)
{
    // Each chain on its own colour and character, bands toggling and shelves
    // switching, pans and flips moving: the lanes must agree with the model.
    for (int colour = 0; colour < 5; ++colour)
    {
        SCOPED_TRACE (colour);
        QuorvaneMidSideProcessor<float> engine;
        ReferenceEngine reference;
        engine.setProcessingPath (EnginePath::lanes, MathMode::exact);
        engine.prepare (44100.0, 256, 2);
        reference.prepare (44100.0, 256, 2);
        auto& s = engine.settings;
        EngineFixture::setDefaults (s);
        // Offsetting each chain's colour and character puts the three chains on different stages
        // in every iteration.
        s.midDistColor = (float) colour;
        s.leftDistColor = (float) ((colour + 1) % 5);
        s.rightDistColor = (float) ((colour + 3) % 5);
        s.midCompressType = (float) colour;
        s.leftCompressType = (float) ((colour + 2) % 5);
        s.rightCompressType = (float) ((colour + 4) % 5);
        for (auto* gain : { &s.midCompressGain, &s.leftCompressGain, &s.rightCompressGain, &s.midDistGain })
            *gain = 12.0f;

        juce::Random random (colour + 40);
        juce::AudioBuffer<float> buffer (2, 64);
        for (int step = 0; step < 120; ++step)
        {
            // Each toggle turns a band on at the given frequency or off at 19 Hz, chosen at random
            // each step.
            const auto toggle = [&] (RelaxedFloat& freq, float on) { freq = random.nextBool() ? on : 19.0f; };
            toggle (s.midFilterFreq1, 150.0f);
            toggle (s.leftFilterFreq3, 2500.0f);
            toggle (s.rightFilterFreq4, 6000.0f);
            toggle (s.leftFilterFreq1, 90.0f);
            s.midFilterShelf1 = random.nextBool() ? 1.0f : 0.0f;
            s.rightFilterShelf4 = random.nextBool() ? 1.0f : 0.0f;
            s.leftFilterGain1 = -12.0f + 24.0f * random.nextFloat();
            s.leftPan = -100.0f + 200.0f * random.nextFloat();
            s.midPan = random.nextBool() ? 0.0f : -100.0f + 200.0f * random.nextFloat();
            s.leftFlip = random.nextBool() ? 1.0f : 0.0f;
            s.rightFlip = random.nextBool() ? 1.0f : 0.0f;
            s.rightPhase = random.nextBool() ? 1.0f : 0.0f;
            engine.settingsChanged();
            reference.settings = s;

            fillNoise (buffer, random, 0.9f);
            juce::AudioBuffer<float> expected;
            expected.makeCopyOf (buffer);
            engine.process (buffer);
            for (int n = 0; n < 64; ++n)
            {
                float frame[2] = { expected.getSample (0, n), expected.getSample (1, n) };
                reference.processFrame (frame, 2);
                // ASSERT_EQ stops at the first differing sample, since the lanes here use exact
                // math and must match the model bit for bit.
                ASSERT_EQ (buffer.getSample (0, n), frame[0]) << step << ":" << n;
                ASSERT_EQ (buffer.getSample (1, n), frame[1]) << step << ":" << n;
            }
        }
    }
}

TEST (EngineEquivalence, FastMathOutputStaysWithinAFewMillionthsOfTheScalarPath)
{
    // The plug-in's output with every stage busy at ordinary settings, for each
    // colour and character, on noise, a sine sweep and full-scale squares.
    for (int colour = 0; colour < 5; ++colour)
    for (float driveDb : { 0.0f, 3.0f, 6.0f })
    {
        SCOPED_TRACE (juce::String (colour) + " at " + juce::String (driveDb) + " dB");
        // Two full processors with the same parameters, one on the scalar exact path and one on
        // the lanes fast path.
        TWQuorvaneMidSideProcessorAudioProcessor scalar, fast;
        scalar.engine.setProcessingPath (EnginePath::scalar, MathMode::exact);
        fast.engine.setProcessingPath (EnginePath::lanes, MathMode::fast);
        for (auto* p : { &scalar, &fast })
        {
            for (const auto& spec : parameterSpecs())
            {
                const auto& id = spec.id;
                // Bands 1 to 4 are set to 90, 600, 2500 and 8000 Hz, band 3 cut by 4 dB and the
                // others raised by 4 dB; left chains use one filter form and mid and right the
                // other.
                if (id.contains ("FilterFreq"))
                    setParameter (*p, id, id.endsWith ("1") ? 90.0f : id.endsWith ("2") ? 600.0f : id.endsWith ("3") ? 2500.0f : 8000.0f);
                else if (id.contains ("FilterGain"))
                    setParameter (*p, id, id.endsWith ("3") ? -4.0f : 4.0f);
                else if (id.contains ("FilterShelf"))
                    setParameter (*p, id, id.startsWith ("left") ? 0.0f : 1.0f);
                else if (id.contains ("DistColor"))
                    setParameter (*p, id, (float) colour);
                else if (id.contains ("CompressType"))
                    setParameter (*p, id, (float) ((colour + (id.startsWith ("mid") ? 0 : id.startsWith ("left") ? 2 : 4)) % 5));
                else if (id.contains ("DistGain") || id.contains ("CompressGain"))
                    setParameter (*p, id, driveDb);
            }
            setParameter (*p, widthID, 40.0f);
            setParameter (*p, leftPanID, -60.0f);
            p->prepareToPlay (48000.0, 512);
        }

        juce::Random random (colour);
        juce::AudioBuffer<float> a (2, 512);
        float worst = 0.0f;
        for (int block = 0; block < 60; ++block)
        {
            for (int n = 0; n < 512; ++n)
            {
                const auto t = (float) (block * 512 + n) / 48000.0f;
                // Blocks cycle through noise, a rising sine sweep, and a full-scale square with an
                // 80-sample period.
                const auto kind = block % 3;
                const auto sweep = 0.7f * std::sin (juce::MathConstants<float>::twoPi * (50.0f + 4000.0f * t) * t);
                const auto square = ((block * 512 + n) / 40) % 2 ? 1.0f : -1.0f;
                a.setSample (0, n, kind == 0 ? 0.8f * (2.0f * random.nextFloat() - 1.0f) : kind == 1 ? sweep : square);
                a.setSample (1, n, kind == 0 ? 0.8f * (2.0f * random.nextFloat() - 1.0f) : kind == 1 ? -0.5f * sweep : 0.3f * square);
            }
            // b is a copy made before processing, so both processors see the same input.
            juce::AudioBuffer<float> b (a);
            juce::MidiBuffer midi;
            scalar.processBlock (a, midi);
            fast.processBlock (b, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 512; ++n)
                    worst = std::max (worst, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));
        }
        // One unit in the last place of a vector function, carried through the
        // drive, the compressor gain, the matrix and the output stage.
        EXPECT_LE (worst, driveDb == 0.0f ? 2.0e-6f : 4.0e-6f);
    }
}
