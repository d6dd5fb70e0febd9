// The editor's background menu for the oversampling setting, built without
// being shown.
#include "editor/OversamplingMenu.h"
#include "TestHelpers.h"

TEST (OversamplingMenu, ListsTheFactorsUnderItsTitleWithTheCurrentOneTicked)
{
    const std::vector<std::pair<juce::String, int>> expectedItems { { "Off", 1 }, { "2x", 2 }, { "4x", 4 }, { "8x", 8 } };

    for (const auto& [currentText, current] : expectedItems)
    {
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        processor.setOversamplingFactor (current);
        auto menu = quorvane::makeOversamplingMenu (processor.getOversamplingFactor(),
                                                    [&processor] (int factor) { processor.setOversamplingFactor (factor); });

        std::vector<juce::PopupMenu::Item*> items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (&it.getItem());
        ASSERT_EQ (items.size(), expectedItems.size() + 1);
        EXPECT_TRUE (items[0]->isSectionHeader);
        EXPECT_EQ (items[0]->text, "Oversampling");

        for (size_t i = 0; i < expectedItems.size(); ++i)
        {
            const auto& item = *items[i + 1];
            EXPECT_EQ (item.text, expectedItems[i].first);
            EXPECT_EQ (item.isTicked, expectedItems[i].second == current) << currentText << ": " << item.text;
            EXPECT_TRUE (item.isEnabled);

            // Choosing the item sets its factor, latency included.
            ASSERT_TRUE (item.action != nullptr);
            item.action();
            EXPECT_EQ (processor.getOversamplingFactor(), expectedItems[i].second);
            EXPECT_EQ (processor.getLatencySamples() > 0, expectedItems[i].second > 1);
        }
    }
}
