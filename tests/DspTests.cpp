/*
 * Tests the mid-side engine with GoogleTest, from its pieces up: the column routing and strip
 * gain, the distortion colours, the selector mapping, the compressor characters' steady-state
 * levels, then the whole prepared engine. EngineFixture prepares at 48 kHz with 4096-sample blocks
 * and resets every setting to its spec default. Its midSineLevel re-prepares on each call but
 * keeps the test's settings, so successive calls in one test differ only by the settings changed
 * between them. The last test feeds the engine and ReferenceEngine the same randomly changing
 * settings and noise and demands bit-identical output, for stereo and for mono.
 */
#include "ReferenceEngine.h"
#include "TestHelpers.h"

using namespace quorvane;
using namespace quorvane::test;

//==============================================================================
// Channel strip

namespace
{
// Builds a column with only Pan and Flip set; every other field keeps the ColumnValues defaults.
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
    // Phase at 1 inverts: 0.5 times -6 dB (a gain of about 0.50119) gives 0.2506, negated.
    EXPECT_NEAR (stripColumn (0.5f, v, gainFromDecibels (-6.0f)), -0.2506f, 1e-4f);
    v.Phase = 0.5f; // exactly 0.5 is off
    EXPECT_FLOAT_EQ (stripColumn (0.5f, v, 1.0f), 0.5f);
    // Mute overrides phase and gain: the result is exactly zero even at +12 dB.
    v.Mute = 1.0f;
    v.Phase = 1.0f;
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
    // In each row a column's unit input moves between its side bus at ±100 and the mid bus near
    // centre. The left column at pan 50 puts -0.5 on mid and 0.5 on the right bus, and at -0.01 it
    // puts 0.9999 on mid and 0.0001 on the left bus. Pan exactly 0 already counts as the right
    // half for the side columns, so it sends -1 to mid rather than +1.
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
    // With the left column carrying 2 and the right carrying 3: a right flip alone makes the left
    // chain 5, and a left flip alone makes the right chain 5. Both flips give 3 on each chain, and
    // 0.5 counts as off.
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
    // +24 dB of drive is a gain of about 15.85; tape at that input still gives about 8.03.
    const auto drive24 = gainFromDecibels (24.0f);
    // The rows fix each curve's shape: tube answers +1 with 0.6816 but -1 with -0.4071, amp
    // flattens to ±0.6066 for ±1000, and destroy falls from 0.7142 at 1 to 0.5522 at 10.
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

    // Every colour maps silence to exactly zero.
    for (int colour = 0; colour < 5; ++colour)
        EXPECT_EQ (applyDistortion ((C) colour, 0.0f), 0.0f) << colour;

    // Small-signal gains.
    const float smallSignalGain[] = { 0.5f, 1.0f, 1.144f, 0.9975f, 1.8f };
    // The slope near zero is taken as output over a 1e-4 input; warm's 0.5 agrees with 0.01 giving
    // 0.005049.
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
    // Values truncate toward zero (1.7 to 1, 4.99 to 4); anything from 5 up, any negative value
    // and NaN select entry 0.
    const Case cases[] = { { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 1.7f, 1 }, { 2.0f, 2 }, { 3.5f, 3 },
                           { 4.0f, 4 }, { 4.99f, 4 }, { 5.0f, 0 }, { 17.0f, 0 }, { -0.5f, 0 }, { -1.0f, 0 },
                           { -3.0f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (selectorIndexFromValue (c.value), c.index) << c.value;
        EXPECT_EQ ((int) colourFromValue (c.value), c.index) << c.value;
    }
    // The same rule picks compressor characters: 7 falls back to the first entry, with ratio 2,
    // and 4.2 truncates to the fifth, with ratio 100.
    EXPECT_EQ (compressorCharacterFromValue (7.0f).ratio, 2.0f);
    EXPECT_EQ (compressorCharacterFromValue (4.2f).ratio, 100.0f);
}

TEST (Compressor, SteadyStateTable)
{
    const float inputs[] = { 0.5f, 1.0f, 1.585f };
    // Rows are characters, and columns are the inputs 0.5, 1.0 and 1.585 (about +4 dB). Row 0
    // leaves 0 dB untouched and turns +4 dB into 1.2589 (+2 dB), as a 0 dB threshold at ratio 2
    // does.
    const float expected[5][3] = { { 0.5f, 1.0f, 1.2589f },
                                   { 0.5f, 0.6607f, 0.7943f },
                                   { 0.5f, 0.5957f, 0.6683f },
                                   { 0.3704f, 0.4039f, 0.4278f },
                                   { 0.3560f, 0.3585f, 0.3602f } };
    for (int character = 0; character < 5; ++character)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Each case gets a fresh compressor, so no envelope carries over between cases. One
            // second of constant input on channel 1 settles it, and only the last output is
            // checked.
            juce::dsp::Compressor<float> compressor;
            compressor.prepare ({ 48000.0, 512, 2 });
            const auto& settings = compressorCharacterFromValue ((float) character);
            compressor.setThreshold (settings.thresholdDb);
            compressor.setRatio (settings.ratio);
            compressor.setAttack (settings.attackMs);
            compressor.setRelease (settings.releaseMs);
            float out = 0;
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

    // Every test starts from a prepared engine with all settings at their spec defaults.
    void SetUp() override
    {
        engine.prepare (48000.0, 4096, 2);
        setDefaults (engine.settings);
    }

    // Walks parameterSpecs() in step with the X-macro, so it relies on QUORVANE_ALL_PARAMETERS
    // listing fields in the same order as the specs; a mismatch would give fields each other's
    // defaults.
    static void setDefaults (EngineSettings& s)
    {
        const auto& specs = parameterSpecs();
        size_t i = 0;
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
        engine.prepare (48000.0, 4096, 2);
        engine.settings = chosen;
        // One second of audio with the same sine on both channels, so the side signal is zero.
        juce::AudioBuffer<float> buffer (2, 48000);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto x = amplitude * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) n / 48000.0f);
            buffer.setSample (0, n, x);
            buffer.setSample (1, n, x);
        }
        // The buffer is processed in place through 4096-sample views; the last view holds 48000 -
        // 11 × 4096 = 2944 samples.
        for (int start = 0; start < buffer.getNumSamples(); start += 4096)
        {
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start,
                                           juce::jmin (4096, buffer.getNumSamples() - start));
            engine.process (view);
        }
        // RMS of left samples 24000 to 47999, after half a second of settling.
        return buffer.getRMSLevel (0, 24000, 24000);
    }
};
} // namespace

// Band 2 at the test frequency with 6 dB of gain must add 6 dB within 0.05 dB, and gain 0 must
// return to the flat level.
TEST_F (EngineFixture, PeakBandRaisesItsFrequencyBySixDecibels)
{
    const auto flat = midSineLevel (1000.0f);
    engine.settings.midFilterFreq2 = 1000.0f;
    engine.settings.midFilterGain2 = 6.0f;
    const auto boosted = midSineLevel (1000.0f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (boosted / flat), 6.0f, 0.05f);

    engine.settings.midFilterGain2 = 0.0f;
    EXPECT_NEAR (midSineLevel (1000.0f) / flat, 1.0f, 1e-3f);
}

// Band 1 at 100 Hz must cut a 20 Hz sine by more than 25 dB.
TEST_F (EngineFixture, HighPassAttenuatesBelowItsFrequencyAndShelfAtZeroIsTransparent)
{
    const auto flat = midSineLevel (20.0f);
    engine.settings.midFilterFreq1 = 100.0f;
    const auto filtered = midSineLevel (20.0f);
    EXPECT_LT (juce::Decibels::gainToDecibels (filtered / flat), -25.0f);

    // Turning band 1 into a shelf while leaving its gain alone makes it transparent at 20 Hz.
    engine.settings.midFilterShelf1 = 1.0f;
    EXPECT_NEAR (midSineLevel (20.0f) / flat, 1.0f, 1e-3f);
}

TEST_F (EngineFixture, BandSwitchingThresholdsAndFrequencyClamp)
{
    const auto off = midSineLevel (5000.0f);
    engine.settings.midFilterFreq4 = 19.5f; // still off
    engine.settings.midFilterShelf4 = 0.0f; // low-pass if it ran
    // The comparison is exact: below 20 Hz the band must not run at all.
    EXPECT_EQ (midSineLevel (5000.0f), off);

    engine.settings.midFilterFreq4 = 20.0f; // on: a 20 Hz low-pass
    EXPECT_LT (midSineLevel (5000.0f), off * 0.01f);

    // From 12 kHz up the band frequency is clamped: 15 and 20 kHz must give output bit-identical
    // to 12 kHz.
    engine.settings.midFilterFreq4 = 12000.0f;
    const auto at12k = midSineLevel (11000.0f);
    for (auto frequency : { 15000.0f, 20000.0f })
    {
        engine.settings.midFilterFreq4 = frequency;
        EXPECT_EQ (midSineLevel (11000.0f), at12k) << frequency;
    }
}

// The comparison is exact, so the band selector and sync must reach nothing on the audio path.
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
    // Fields are collected through the same X-macro as the specs, so fields[k] pairs with
    // specs[k].
    const auto& specs = parameterSpecs();
    std::vector<RelaxedFloat*> fields;
#define QV_FIELD_COLUMN(col, Col, Word, name, kind, def) fields.push_back (&s.col##Word);
#define QV_FIELD_GLOBAL(id, name, kind, def) fields.push_back (&s.id);
    QUORVANE_ALL_PARAMETERS (QV_FIELD_COLUMN, QV_FIELD_GLOBAL)
#undef QV_FIELD_COLUMN
#undef QV_FIELD_GLOBAL

    for (int i = 0; i < howMany; ++i)
    {
        // Each pick is a random parameter, and the same one can be picked twice.
        const auto index = (size_t) random.nextInt ((int) specs.size());
        const auto range = makeRange (specs[index].kind);
        // The 0..1 draw is mapped through the parameter's range. Before snapping to a legal value,
        // one frequency pick in four is forced to 19 Hz, under the 20 Hz switch-on point.
        auto value = range.convertFrom0to1 (random.nextFloat());
        // Band frequencies switch on and off often, and sit on the off value sometimes.
        if (specs[index].kind == RangeKind::Frequency && random.nextInt (4) == 0)
            value = 19.0f;
        *fields[index] = range.snapToLegalValue (value);
    }
}
} // namespace

TEST (EngineEquivalence, CachedDesignsMatchPerSampleRecomputationExactly)
{
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        QuorvaneMidSideProcessor<float> engine;
        ReferenceEngine reference;
        engine.prepare (48000.0, 512, channels);
        reference.prepare (48000.0, 512, channels);
        EngineFixture::setDefaults (engine.settings);
        EngineFixture::setDefaults (reference.settings);

        // The seed differs per channel count, so the stereo and mono runs see different settings
        // and noise.
        juce::Random random (99 + channels);
        juce::AudioBuffer<float> block (channels, 512);
        int compared = 0;

        // 160 rounds of 1 to 300 samples each, about 150 on average, give roughly 24,000 compared
        // values in stereo and 12,000 in mono, above the 10,000 checked at the end.
        for (int round = 0; round < 160; ++round)
        {
            // Parameters change at a random point, then a random-length piece is processed.
            randomiseSomeSettings (engine.settings, random, 1 + random.nextInt (6));
            // The engine is told its settings changed, then the reference takes an identical copy,
            // so both process the piece with the same settings.
            engine.settingsChanged();
            reference.settings = engine.settings;
            const auto length = 1 + random.nextInt (300);
            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, length);
            // The input is copied before processing because the engine works in place and the
            // reference needs the untouched input.
            fillNoise (view, random, 0.6f);
            juce::AudioBuffer<float> expected;
            expected.makeCopyOf (view);

            engine.process (view);
            for (int n = 0; n < length; ++n)
            {
                // In mono the second slot is a zero, and only channel 0 is compared.
                float frame[2] = { expected.getSample (0, n), channels > 1 ? expected.getSample (1, n) : 0.0f };
                reference.processFrame (frame, channels);
                for (int ch = 0; ch < channels; ++ch)
                {
                    // Exact float equality, not a tolerance: the cached designs must reproduce the
                    // per-sample recomputation bit for bit, and ASSERT stops at the first
                    // mismatch.
                    ASSERT_EQ (view.getSample (ch, n), frame[ch]) << "round " << round << " sample " << n;
                    ++compared;
                }
            }
        }
        // Guards that the loop really compared enough samples.
        EXPECT_GT (compared, 10000);
    }
}
