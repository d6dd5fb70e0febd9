// The Left/Right link on the parameters alone, without any display.

#include "PluginProcessor.h"
#include "editor/SideLink.h"

#include <gtest/gtest.h>

using namespace quorvane::editor;

namespace
{
class SideLinkTest : public ::testing::Test
{
protected:
    SideLinkTest() : link (state(), [this] { ++columnCopies; }) {}

    juce::AudioProcessorValueTreeState& state() { return processor.parameters; }

    float value (const juce::String& id) { return state().getRawParameterValue (id)->load(); }

    /** Sets a parameter the way the host does: no change gesture. */
    void automate (const juce::String& id, float plainValue)
    {
        auto* parameter = state().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Sets a parameter the way a button's attachment does on the user's click. */
    void clickSets (const juce::String& id, float plainValue)
    {
        auto* parameter = state().getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        parameter->endChangeGesture();
    }

    /** The linked (continuous) parameters of a side, catalogue order, by their word. */
    std::vector<std::pair<juce::String, float>> continuousValues (const juce::String& prefix)
    {
        std::vector<std::pair<juce::String, float>> values;

        for (const auto& spec : quorvane::parameterSpecs())
            if (spec.id.startsWith (prefix) && spec.kind != quorvane::RangeKind::Switch)
                values.emplace_back (spec.id.substring (prefix.length()), value (spec.id));

        return values;
    }

    void detuneRight()
    {
        automate ("rightVol", -7.5f);
        automate ("rightPan", 33.0f);
        automate ("rightFilter", 3.0f);
        automate ("rightFilterFreq2", 880.0f);
        automate ("rightFilterQ4", 3.3f);
        automate ("rightDistColor", 2.0f);
        automate ("rightCompressGain", 9.0f);
        automate ("rightMute", 1.0f);
    }

    TWQuorvaneMidSideProcessorAudioProcessor processor;
    int columnCopies = 0;
    SideLink link;
};
} // namespace

TEST_F (SideLinkTest, LinksTheFiveSwitchesOfEachSide)
{
    EXPECT_EQ (SideLink::switchIDs (Side::left),
               juce::StringArray ("leftFlip", "leftPhase", "leftMute", "leftFilterShelf1", "leftFilterShelf4"));
    EXPECT_EQ (SideLink::switchIDs (Side::right),
               juce::StringArray ("rightFlip", "rightPhase", "rightMute", "rightFilterShelf1", "rightFilterShelf4"));
}

// Following an edit copies all 19 continuous values, pan mirrored, in either direction;
// the switches stay as they were.
TEST_F (SideLinkTest, FollowingAnEditCopiesTheWholeColumnWithPanMirrored)
{
    for (const auto edited : { Side::left, Side::right })
    {
        const juce::String from = edited == Side::left ? "left" : "right";
        const juce::String to = edited == Side::left ? "right" : "left";
        SCOPED_TRACE (from.toStdString());

        detuneRight();
        automate ("leftPan", -40.0f);
        automate ("leftFilterGain3", 5.25f);
        columnCopies = 0;

        ASSERT_TRUE (link.isOn());
        EXPECT_TRUE (link.follow (edited));
        EXPECT_EQ (columnCopies, 1);

        const auto source = continuousValues (from);
        const auto target = continuousValues (to);
        ASSERT_EQ (source.size(), 19u);
        ASSERT_EQ (target.size(), 19u);

        for (size_t i = 0; i < source.size(); ++i)
        {
            SCOPED_TRACE (source[i].first.toStdString());
            EXPECT_EQ (target[i].first, source[i].first);
            EXPECT_NEAR (target[i].second, source[i].first == "Pan" ? -source[i].second : source[i].second, 1.0e-4f);
        }

        EXPECT_EQ (value ("rightMute"), 1.0f);
        EXPECT_EQ (value ("leftMute"), 0.0f);
    }
}

TEST_F (SideLinkTest, NothingIsCopiedWhileTheLinkIsOff)
{
    automate ("sync", 0.0f);
    detuneRight();
    const auto before = continuousValues ("right");

    EXPECT_FALSE (link.follow (Side::left));
    EXPECT_EQ (continuousValues ("right"), before);
    EXPECT_EQ (columnCopies, 0);

    clickSets ("leftPhase", 1.0f);
    link.switchClicked (Side::left, "leftPhase", true);
    EXPECT_EQ (value ("rightPhase"), 0.0f);
}

// A switch's state crosses over only when the user clicked it, and only once per click.
TEST_F (SideLinkTest, OnlyTheUsersSwitchClickCrossesOver)
{
    automate ("leftFlip", 1.0f); // automation: the button's onClick would follow
    link.switchClicked (Side::left, "leftFlip", true);
    EXPECT_EQ (value ("rightFlip"), 0.0f);

    clickSets ("rightMute", 1.0f);
    link.switchClicked (Side::left, "leftMute", true); // another switch's click
    EXPECT_EQ (value ("rightMute"), 1.0f);
    EXPECT_EQ (value ("leftMute"), 0.0f);
    link.switchClicked (Side::right, "rightMute", true);
    EXPECT_EQ (value ("leftMute"), 1.0f);

    automate ("leftMute", 0.0f);
    link.switchClicked (Side::right, "rightMute", true); // that click is used up
    EXPECT_EQ (value ("leftMute"), 0.0f);

    clickSets ("leftFilterShelf4", 0.0f);
    link.switchClicked (Side::left, "leftFilterShelf4", false);
    EXPECT_EQ (value ("rightFilterShelf4"), 0.0f);
    EXPECT_EQ (columnCopies, 0);
}

// Switching the link on by a click makes Right a copy of Left, switches included as
// the Left buttons show them; switching it off, or on by automation, copies nothing.
TEST_F (SideLinkTest, SwitchingTheLinkOnCopiesLeftToRight)
{
    std::map<juce::String, bool> leftButtons { { "leftFlip", true }, { "leftPhase", false }, { "leftMute", true },
                                               { "leftFilterShelf1", true }, { "leftFilterShelf4", false } };
    auto leftState = [&] (const juce::String& id) { return leftButtons.at (id); };

    automate ("sync", 0.0f);
    detuneRight();
    const auto detuned = continuousValues ("right");

    clickSets ("sync", 0.0f);
    link.syncClicked (leftState);
    automate ("sync", 1.0f);
    link.syncClicked (leftState);
    EXPECT_EQ (continuousValues ("right"), detuned);
    EXPECT_EQ (columnCopies, 0);

    const auto left = continuousValues ("left");
    clickSets ("sync", 1.0f);
    link.syncClicked (leftState);
    EXPECT_EQ (columnCopies, 1);
    EXPECT_EQ (continuousValues ("left"), left);
    EXPECT_NEAR (value ("rightPan"), 100.0f, 1.0e-4f);
    EXPECT_EQ (value ("rightFilter"), 0.0f);
    EXPECT_EQ (value ("rightVol"), 0.0f);

    for (const auto& [id, on] : leftButtons)
        EXPECT_EQ (value ("right" + id.substring (4)), on ? 1.0f : 0.0f) << id;
}
