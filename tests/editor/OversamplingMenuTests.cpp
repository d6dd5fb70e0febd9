// The editor's background menu for the oversampling setting, built without
// being shown.
#include "editor/OversamplingMenu.h"
#include "TestHelpers.h"

TEST (OversamplingMenu, ListsTheFactorsUnderItsTitleWithTheCurrentOneTicked)
{
    // Each entry pairs the text an item must show with the factor it sets. The entries are in the
    // order the items must follow the title, and factor 1 shows as "Off".
    const std::vector<std::pair<juce::String, int>> expectedItems { { "Off", 1 }, { "2x", 2 }, { "4x", 4 }, { "8x", 8 } };

    for (const auto& [currentText, current] : expectedItems)
    {
        // A fresh processor each round means the tick can only come from the factor set here, not
        // from an earlier round's actions.
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        processor.setOversamplingFactor (current);
        // Both callbacks write straight into the processor, so running an item's action shows up
        // in the processor's getters.
        auto menu = quorvane::makeOversamplingMenu (
            processor.getOversamplingFactor(), processor.getOversamplingMode(),
            [&processor] (int factor) { processor.setOversamplingFactor (factor); },
            [&processor] (quorvane::OversamplingMode mode) { processor.setOversamplingMode (mode); });

        std::vector<juce::PopupMenu::Item*> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (&it.getItem());
        // With four factors this is 7 items: the title, four factors, a separator and the mode
        // item, in that order.
        ASSERT_EQ (items.size(), expectedItems.size() + 3); // title, factors, separator, mode
        EXPECT_TRUE (items[0]->isSectionHeader);
        EXPECT_EQ (items[0]->text, "Oversampling");

        for (size_t i = 0; i < expectedItems.size(); ++i)
        {
            const auto& item = *items[i + 1];
            EXPECT_EQ (item.text, expectedItems[i].first);
            // The ticks come from the menu built before any action ran. With current 4, only "4x"
            // is ticked, even after earlier items in this loop changed the processor's factor.
            EXPECT_EQ (item.isTicked, expectedItems[i].second == current) << currentText << ": " << item.text;
            EXPECT_TRUE (item.isEnabled);

            // Choosing the item sets its factor, latency included.
            ASSERT_TRUE (item.action != nullptr);
            // Actions run in list order, so each one overwrites the factor the previous one set.
            item.action();
            EXPECT_EQ (processor.getOversamplingFactor(), expectedItems[i].second);
            // Latency must be positive exactly when the factor is above 1, so "Off" leaves no
            // latency.
            EXPECT_EQ (processor.getLatencySamples() > 0, expectedItems[i].second > 1);
        }
    }
}

TEST (OversamplingMenu, LinearPhaseIsTickedInThatModeAndChoosingItSwitchesTheMode)
{
    using quorvane::OversamplingMode;
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    // The factor is fixed at 4 so the two modes give different latencies. The baseline is read
    // before any mode is set, so the test relies on the processor starting in minimum phase.
    processor.setOversamplingFactor (4);
    const auto minimumPhaseLatency = processor.getLatencySamples();

    for (auto mode : { OversamplingMode::minimumPhase, OversamplingMode::linearPhase })
    {
        // The mode is set again each round, because the action in the previous round toggled it.
        processor.setOversamplingMode (mode);
        // The factor callback does nothing, since only the mode item is used here.
        auto menu = quorvane::makeOversamplingMenu (
            processor.getOversamplingFactor(), processor.getOversamplingMode(), [] (int) {},
            [&processor] (OversamplingMode chosen) { processor.setOversamplingMode (chosen); });

        juce::PopupMenu::Item* linearPhase = nullptr;
        bool separatorBefore = false, previousWasSeparator = false;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            if (it.getItem().text == "Linear phase")
            {
                linearPhase = &it.getItem();
                separatorBefore = previousWasSeparator;
            }
            // This updates after the text check, so it always describes the item just before the
            // next one.
            previousWasSeparator = it.getItem().isSeparator;
        }
        ASSERT_NE (linearPhase, nullptr);
        EXPECT_TRUE (separatorBefore);
        EXPECT_EQ (linearPhase->isTicked, mode == OversamplingMode::linearPhase);

        // The item toggles the mode; the factor stays, the latency follows.
        linearPhase->action();
        // Choosing the item flips the mode: a ticked item goes back to minimum phase, an unticked
        // one selects linear phase.
        const auto expected = mode == OversamplingMode::linearPhase ? OversamplingMode::minimumPhase
                                                                     : OversamplingMode::linearPhase;
        EXPECT_EQ (processor.getOversamplingMode(), expected);
        EXPECT_EQ (processor.getOversamplingFactor(), 4);
        if (expected == OversamplingMode::linearPhase)
            EXPECT_GT (processor.getLatencySamples(), minimumPhaseLatency);
        else
            EXPECT_EQ (processor.getLatencySamples(), minimumPhaseLatency);
    }
}
