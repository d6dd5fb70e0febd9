/*
 * Checks the processor's published parameters against a catalogue written out by hand in
 * expectedCatalogue, comparing each entry in order: ID, name, range, step, skew, default and host
 * flags. The other tests use the global ID and name constants and the setParameter and
 * parameterValue helpers. They check that values snap to their step and clamp to their range, that
 * normalised positions land where the skews put them, and that host text takes its decimals from
 * the step. The static_asserts at the end tie the display-name tables to the counts that the
 * distortion and compressor stages and the Character range define.
 */
#include "TestHelpers.h"
#include "dsp/Compressor.h"
#include "dsp/Distortion.h"

using namespace quorvane::test;

namespace
{
// Mirrors the start, end, interval and skew of a juce::NormalisableRange, so each field can be
// compared on its own.
struct Range
{
    float start, end, interval, skew;
};

// One expected entry. defaultValue is checked both as the live value of a fresh processor and as
// the normalised default converted back.
struct ExpectedParameter
{
    std::string id, name;
    Range range;
    float defaultValue;
};

// The catalogue as published to hosts, written out independently of the
// source tables.
std::vector<ExpectedParameter> expectedCatalogue()
{
    std::vector<ExpectedParameter> list;
    // Ranges shared below: sw is a 0 or 1 switch, and band and character are whole-number
    // selectors. freq is the only range whose skew is not 1, which is why its midpoint lies far
    // below the middle of 19 to 20000.
    const Range sw { 0, 1, 1, 1 }, gain { -24, 24, 0.01f, 1 }, pan { -100, 100, 0.01f, 1 }, band { 0, 3, 1, 1 },
        freq { 19, 20000, 1, 0.4f }, q { 0.1f, 18, 0.01f, 1 }, character { 0, 4, 1, 1 }, drive { 0, 24, 0.01f, 1 },
        percent { 0, 100, 0.01f, 1 };

    // Entries are appended in call order, so the order of the add calls below is the order the
    // host must see.
    const auto add = [&] (std::string id, std::string name, Range range, float def)
    { list.push_back ({ std::move (id), std::move (name), range, def }); };

    add ("width", "Width", percent, 0);
    // Mid gives 23 entries, and left and right give 24 each because their Flip switch comes first.
    // With width in front and four globals after, the total is 1 + 23 + 24 + 24 + 4 = 76.
    for (std::string column : { "mid", "left", "right" })
    {
        std::string word = column == "mid" ? "Mid" : column == "left" ? "Left" : "Right";
        // Pans start centred for mid, hard left for left and hard right for right.
        const float panDefault = column == "mid" ? 0.0f : column == "left" ? -100.0f : 100.0f;
        if (column != "mid")
            add (column + "Flip", word + " Flip", sw, 0);
        add (column + "Phase", word + " Phase", sw, 0);
        add (column + "Mute", word + " Mute", sw, 0);
        add (column + "Vol", word + " Vol", gain, 0);
        add (column + "Pan", word + " Pan", pan, panDefault);
        add (column + "Filter", word + " Filter", band, 0);
        // Each column has four bands, each starting at 19 Hz (the bottom of its range) and Q 0.7.
        // Only bands 1 and 4 get a shelf switch, and only band 4's starts on.
        for (int k = 1; k <= 4; ++k)
        {
            const auto n = std::to_string (k);
            add (column + "FilterFreq" + n, word + " Filter Freq " + n, freq, 19);
            add (column + "FilterQ" + n, word + " Filter Q " + n, q, 0.7f);
            add (column + "FilterGain" + n, word + " Filter Gain " + n, gain, 0);
            if (k == 1 || k == 4)
                add (column + "FilterShelf" + n, word + " Filter Shelf " + n, sw, k == 4 ? 1.0f : 0.0f);
        }
        add (column + "DistColor", word + " Distort Color", character, 0);
        add (column + "DistGain", word + " Distort Gain", drive, 0);
        add (column + "CompressType", word + " Compress Type", character, 0);
        add (column + "CompressGain", word + " Compress Gain", drive, 0);
    }
    // The globals come last. Sync starts on and mix starts at 100%.
    add ("sync", "Sync", sw, 1);
    add ("input", "Input", gain, 0);
    add ("mix", "Mix", percent, 100);
    add ("output", "Output", gain, 0);
    return list;
}
} // namespace

TEST (ParameterCatalogue, MatchesTheTableInOrderWithRangesAndDefaults)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    const auto expected = expectedCatalogue();
    const auto& params = processor.getParameters();

    // Both sizes are asserted first, so the loop can index either list without running past its
    // end.
    ASSERT_EQ (params.size(), 76);
    ASSERT_EQ (expected.size(), 76u);

    for (int i = 0; i < params.size(); ++i)
    {
        SCOPED_TRACE (expected[(size_t) i].id);
        // Switches and selectors must be float parameters too. ASSERT_NE ends the test at the
        // first one that is not, before p is used.
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& e = expected[(size_t) i];
        EXPECT_EQ (p->getParameterID(), juce::String (e.id.c_str()));
        EXPECT_EQ (p->getName (100), juce::String (e.name.c_str()));
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_FLOAT_EQ (p->range.start, e.range.start);
        EXPECT_FLOAT_EQ (p->range.end, e.range.end);
        EXPECT_FLOAT_EQ (p->range.interval, e.range.interval);
        EXPECT_FLOAT_EQ (p->range.skew, e.range.skew);
        EXPECT_FALSE (p->range.symmetricSkew);
        EXPECT_FLOAT_EQ (p->get(), e.defaultValue);
        // The normalised default that the host reads must convert back to the same value as the
        // live one.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), e.defaultValue);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_TRUE (p->getLabel().isEmpty());
    }

    // Width is at 0 and mid's 23 entries fill 1 to 23, so Left Flip lands at 24 and Right Flip 24
    // entries later at 48.
    EXPECT_EQ (params[24]->getName (100), "Left Flip");
    EXPECT_EQ (params[48]->getName (100), "Right Flip");
    // The parameters sit in a flat tree with no groups.
    EXPECT_EQ (processor.getParameterTree().getSubgroups (true).size(), 0);
}

TEST (ParameterCatalogue, GlobalsHoldTheirOwnIdAndName)
{
    EXPECT_EQ (widthID, "width");
    EXPECT_EQ (widthName, "Width");
    EXPECT_EQ (midFilterFreq1ID, "midFilterFreq1");
    EXPECT_EQ (midDistColorName, "Mid Distort Color");
    EXPECT_EQ (rightCompressTypeName, "Right Compress Type");
    EXPECT_EQ (leftFilterQ3Name, "Left Filter Q 3");
    EXPECT_EQ (leftFlipID, "leftFlip");
}

TEST (ParameterCatalogue, SnapsAndLimitsValues)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    struct Case
    {
        const juce::String& id;
        float set, expected;
    };
    // Each value is snapped to its step, counted from the range start, or clamped to the range.
    // For example, 0.123 snaps to 0.1 + 2 × 0.01 = 0.12, 2.6 rounds to colour 3, 50000 clamps to
    // 20000, and -3 clamps to 0 because the drive range starts at 0.
    const Case cases[] = {
        { midFilterFreq2ID, 1000.4f, 1000.0f },    { leftFilterQ1ID, 0.123f, 0.12f },
        { rightFilterFreq4ID, 50000.0f, 20000.0f }, { midVolID, -40.0f, -24.0f },
        { widthID, 150.0f, 100.0f },               { leftPanID, -33.333f, -33.33f },
        { midDistColorID, 2.6f, 3.0f },            { rightCompressGainID, -3.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, c.id, c.set);
        EXPECT_NEAR (parameterValue (processor, c.id), c.expected, 1.0e-4f) << c.id;
    }
}

TEST (ParameterCatalogue, NormalisedMidpoints)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    struct Case
    {
        const juce::String& id;
        float atHalf, tolerance;
    };
    // Linear ranges have their midpoint at the centre: 0 for gain and pan, 50 for percent. With
    // skew 0.4, JUCE maps p to 19 + 19981 × p^(1/0.4), so 0.5 gives 19 + 19981 × 0.1768 ≈ 3551 Hz.
    const Case cases[] = {
        { midFilterFreq1ID, 3551.0f, 1.0f }, { leftFilterFreq3ID, 3551.0f, 1.0f }, { midVolID, 0.0f, 1e-4f },
        { rightPanID, 0.0f, 1e-4f },         { widthID, 50.0f, 1e-4f },            { mixID, 50.0f, 1e-4f },
    };
    for (const auto& c : cases)
    {
        auto* p = processor.parameters.getParameter (c.id);
        EXPECT_NEAR (p->convertFrom0to1 (0.5f), c.atHalf, c.tolerance) << c.id;
    }

    auto* freq = processor.parameters.getParameter (midFilterFreq1ID);
    // By the same formula, 0.25 gives 19 + 19981 × 0.03125 ≈ 643 Hz and 0.75 gives 19 + 19981 ×
    // 0.4871 ≈ 9753 Hz.
    EXPECT_NEAR (freq->convertFrom0to1 (0.25f), 643.0f, 1.0f);
    EXPECT_NEAR (freq->convertFrom0to1 (0.75f), 9753.0f, 1.0f);
}

TEST (ParameterCatalogue, HostTextUsesTheIntervalsDecimals)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    auto* vol = processor.parameters.getParameter (midVolID);
    auto* freq = processor.parameters.getParameter (midFilterFreq1ID);
    // A step of 0.01 gives two decimals, so -6.5 dB reads "-6.50". A step of 1 gives none, so 1000
    // Hz reads "1000".
    EXPECT_EQ (vol->getText (vol->convertTo0to1 (-6.5f), 100), "-6.50");
    EXPECT_EQ (freq->getText (freq->convertTo0to1 (1000.0f), 100), "1000");
}

// The names people see cover exactly the entries the stages know and the
// Character range offers.
static_assert (quorvane::colourNames.size() == (size_t) quorvane::dsp::Distortion<float>::numColours);
static_assert (quorvane::characterNames.size() == quorvane::compressorCharacters.size());
// A range from 0 in steps of 1 up to end holds end + 1 choices, so the colour names must number
// exactly that.
static_assert (quorvane::rangeSpecFor (quorvane::RangeKind::Character).end + 1.0f == (float) quorvane::colourNames.size());
