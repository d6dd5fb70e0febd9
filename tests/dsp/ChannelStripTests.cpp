/*
 * Checks ChannelStrip for both plain float and the lane vector type in one typed suite, feeding
 * every lane the same input so that each lane must reproduce the float result. makeStrip builds a
 * strip whose columns differ only in pan and flip, and route runs one sample through it and
 * unpacks the three buses lane by lane for comparison. The tests cover phase, mute and volume on
 * one column, a table of pan routings onto the mid bus and the two chain inputs, a table of flip
 * combinations, and how selector values map to indices.
 */
#include "dsp/ChannelStrip.h"
#include "dsp/Compressor.h"
#include "dsp/Distortion.h"
#include "dsp/SampleOps.h"

#include <gtest/gtest.h>

using namespace quorvane;

//==============================================================================
// Channel strip

namespace
{
/** A float strip, and a strip over lanes with the same input in every lane:
    each lane must give what the float strip gives. */
template <typename T>
struct ChannelStrips : ::testing::Test
{
    using Strip = quorvane::dsp::ChannelStrip<T>;

    /** A strip with the given pans and flips, every column otherwise neutral. */
    static Strip makeStrip (float leftPan, float midPan, float rightPan, bool leftFlip = false, bool rightFlip = false)
    {
        Strip strip;
        // Column fields in order are phase, mute, volume in dB, pan and flip; all three columns
        // start with phase and mute off and 0 dB.
        strip.setColumn (Strip::left, { false, false, 0.0f, leftPan, leftFlip });
        strip.setColumn (Strip::mid, { false, false, 0.0f, midPan, false });
        strip.setColumn (Strip::right, { false, false, 0.0f, rightPan, rightFlip });
        return strip;
    }

    /** The routed buses for one input, from every lane in turn. */
    static std::vector<quorvane::dsp::RoutedInputs<float>> route (const Strip& strip, float l, float m, float r)
    {
        // splat copies each input into every lane, so any lane that differs from the others shows
        // a lane-specific error.
        const auto routed = strip.process (dsp::splat<T> (l), dsp::splat<T> (m), dsp::splat<T> (r));
        std::vector<quorvane::dsp::RoutedInputs<float>> perLane;
        // Each lane becomes one float RoutedInputs, so the tests check every lane against the same
        // expected numbers.
        for (int lane = 0; lane < dsp::numLanesOf<T>; ++lane)
            perLane.push_back ({ dsp::lane (routed.midBus, lane), dsp::lane (routed.leftChainInput, lane),
                                dsp::lane (routed.rightChainInput, lane) });
        return perLane;
    }
};
using StripSampleTypes = ::testing::Types<float, lanes::Vec>;
// Every TYPED_TEST below runs once with float and once with lanes::Vec.
TYPED_TEST_SUITE (ChannelStrips, StripSampleTypes);
} // namespace

TYPED_TEST (ChannelStrips, PhaseMuteAndVolume)
{
    using Strip = typename TestFixture::Strip;
    auto strip = TestFixture::makeStrip (-100, 0, 100);
    // Phase on at -6 dB: 0.5 × 0.5012 is about 0.2506, negated.
    strip.setColumn (Strip::left, { true, false, -6.0f, -100.0f });
    for (const auto& routed : TestFixture::route (strip, 0.5f, 0, 0))
        EXPECT_NEAR (routed.leftChainInput, -0.2506f, 1e-4f);
    strip.setColumn (Strip::left, { false, false, 0.0f, -100.0f });
    for (const auto& routed : TestFixture::route (strip, 0.5f, 0, 0))
        EXPECT_FLOAT_EQ (routed.leftChainInput, 0.5f);
    // Mute wins over both phase and +12 dB, giving exactly zero.
    strip.setColumn (Strip::left, { true, true, 12.0f, -100.0f });
    for (const auto& routed : TestFixture::route (strip, 0.5f, 0, 0))
        EXPECT_EQ (routed.leftChainInput, 0.0f);
}

TYPED_TEST (ChannelStrips, PanRoutingTable)
{
    // Each column alone, with input 1: what it adds to the mid, left and right buses.
    struct Case
    {
        const char* what;
        float l, m, r;
        float leftPan, midPan, rightPan;
        float midBus, leftBus, rightBus;
    };
    // Each row gives the input, the three pans and the expected mid, left and right bus values.
    // For the left column the sign of the mid contribution changes at exactly 0: pan -0.01 sends
    // +0.9999 to mid, while pan 0 sends -1.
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
        for (const auto& routed : TestFixture::route (TestFixture::makeStrip (c.leftPan, c.midPan, c.rightPan), c.l, c.m, c.r))
        {
            EXPECT_NEAR (routed.midBus, c.midBus, 1e-6f) << c.what;
            EXPECT_NEAR (routed.leftChainInput, c.leftBus, 1e-6f) << c.what;
            EXPECT_NEAR (routed.rightChainInput, c.rightBus, 1e-6f) << c.what;
        }
}

TYPED_TEST (ChannelStrips, FlipTable)
{
    // Left column feeds only the left bus (2), right column only the right bus (3).
    struct Case
    {
        bool leftFlip, rightFlip;
        float leftChain, rightChain;
    };
    // With inputs 2 (left) and 3 (right), one flip adds that column's signal to the other chain (2
    // + 3 = 5); with both flips on, both chains expect 3.
    const Case cases[] = { { false, false, 2, 3 }, { false, true, 5, 3 }, { true, false, 2, 5 }, { true, true, 3, 3 } };
    for (const auto& c : cases)
        for (const auto& routed : TestFixture::route (TestFixture::makeStrip (-100, 0, 100, c.leftFlip, c.rightFlip), 2, 0, 3))
        {
            EXPECT_FLOAT_EQ (routed.leftChainInput, c.leftChain) << c.leftFlip << "/" << c.rightFlip;
            EXPECT_FLOAT_EQ (routed.rightChainInput, c.rightChain) << c.leftFlip << "/" << c.rightFlip;
            EXPECT_FLOAT_EQ (routed.midBus, 0.0f);
        }
}

//==============================================================================
// Selectors

TEST (Selectors, TruncateTowardZeroAndFallBackToTheFirstEntry)
{
    struct Case
    {
        float value;
        int index;
    };
    // Values truncate toward zero into 0 to 4; 5 and above, negatives and NaN all give index 0.
    const Case cases[] = { { 0.0f, 0 }, { 0.99f, 0 }, { 1.0f, 1 }, { 1.7f, 1 }, { 2.0f, 2 }, { 3.5f, 3 },
                           { 4.0f, 4 }, { 4.99f, 4 }, { 5.0f, 0 }, { 17.0f, 0 }, { -0.5f, 0 }, { -1.0f, 0 },
                           { -3.0f, 0 }, { std::numeric_limits<float>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (selectorIndexFromValue (c.value), c.index) << c.value;
        EXPECT_EQ ((int) colourFromValue (c.value), c.index) << c.value;
    }
    // 7 falls back to the first character, whose ratio is expected to be 2; 4.2 truncates to index
    // 4, ratio 100.
    EXPECT_EQ (compressorCharacterFromValue (7.0f).ratio, 2.0f);
    EXPECT_EQ (compressorCharacterFromValue (4.2f).ratio, 100.0f);
}
