// The editor's menu, built without being shown: its sections, what is ticked,
// and what each item does.
#include "editor/EditorMenu.h"
#include "TestHelpers.h"

using namespace quorvane;

namespace
{
// Collects pointers to the menu's own top-level items; the iterator is not asked to search
// submenus, so the Scale items have to be read from the submenu itself. The pointers are valid
// only while the menu lives.
std::vector<juce::PopupMenu::Item*> itemsOf (juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item*> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (&it.getItem());
    return items;
}

/** The items under a section header, up to the next header or separator. */
std::vector<juce::PopupMenu::Item*> section (juce::PopupMenu& menu, const juce::String& title)
{
    // Example: for a menu of header "Listen", Stereo, Mid, Side, a separator, then header "A/B",
    // asking for "Listen" returns the three middle items. A title that never appears gives an
    // empty list.
    std::vector<juce::PopupMenu::Item*> found;
    bool inside = false;
    for (auto* item : itemsOf (menu))
    {
        if (item->isSectionHeader || item->isSeparator)
        {
            if (inside)
                break;
            // A header with another title, or a separator met before the section, leaves the flag
            // false, so scanning goes on to the next header.
            inside = item->isSectionHeader && item->text == title;
            continue;
        }
        if (inside)
            found.push_back (item);
    }
    return found;
}

// Returns the first top-level item whose text matches exactly, or null. Callers that dereference
// the result without checking rely on the item being present.
juce::PopupMenu::Item* itemNamed (juce::PopupMenu& menu, const juce::String& text)
{
    for (auto* item : itemsOf (menu))
        if (item->text == text)
            return item;
    return nullptr;
}

/** Actions that tell which was called, and with what. */
struct Recorded
{
    // Each action appends one entry, in call order, so a test can compare the whole sequence at
    // once.
    juce::StringArray calls;

    // The braced list fills the menu actions in order. Every lambda captures this, so the Recorded
    // object must outlive any use of the menu built from them.
    EditorMenuActions actions()
    {
        return { [this] (int f) { calls.add ("oversample " + juce::String (f)); },
                 [this] (ListenMode m) { calls.add ("listen " + listenItemText (m)); },
                 [this] (bool shown) { calls.add (shown ? "meters on" : "meters off"); },
                 [this] (int p) { calls.add ("scale " + juce::String (p)); },
                 [this] { calls.add ("undo"); },
                 [this] { calls.add ("redo"); },
                 [this] (SettingsSlot s) { calls.add (s == SettingsSlot::a ? "slot A" : "slot B"); },
                 [this] { calls.add ("copy"); },
                 [this] (OversamplingMode m)
                 { calls.add (m == OversamplingMode::linearPhase ? "linear phase" : "minimum phase"); } };
    }
};
} // namespace

TEST (EditorMenu, ListsTheOversamplingFactorsUnderTheirTitleWithTheCurrentOneTicked)
{
    // Each pair is the item text and the factor it sets; "Off" is factor 1.
    const std::vector<std::pair<juce::String, int>> expectedItems { { "Off", 1 }, { "2x", 2 }, { "4x", 4 }, { "8x", 8 } };

    for (const auto& [currentText, current] : expectedItems)
    {
        // A fresh processor each round lets the factor under test be the only one set before the
        // menu is built.
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        processor.setOversamplingFactor (current);
        EditorMenuState state;
        state.oversamplingFactor = processor.getOversamplingFactor();
        EditorMenuActions actions;
        // Only the oversampling action is filled in; the items in this section need no other.
        actions.setOversampling = [&processor] (int factor) { processor.setOversamplingFactor (factor); };
        auto menu = makeEditorMenu (state, actions);

        // The menu opens with this section.
        const auto all = itemsOf (menu);
        ASSERT_FALSE (all.empty());
        EXPECT_TRUE (all[0]->isSectionHeader);
        EXPECT_EQ (all[0]->text, "Oversampling");

        const auto items = section (menu, "Oversampling");
        ASSERT_EQ (items.size(), expectedItems.size());

        for (size_t i = 0; i < expectedItems.size(); ++i)
        {
            const auto& item = *items[i];
            EXPECT_EQ (item.text, expectedItems[i].first);
            // Only the item whose factor equals the current one is ticked. With current 4, only
            // "4x" is.
            EXPECT_EQ (item.isTicked, expectedItems[i].second == current) << currentText << ": " << item.text;
            EXPECT_TRUE (item.isEnabled);

            // Choosing the item sets its factor, latency included.
            ASSERT_TRUE (item.action != nullptr);
            // Items are chosen one after another on the same processor, so it ends each round at
            // 8x. The menu was built from the earlier state and is not rebuilt.
            item.action();
            EXPECT_EQ (processor.getOversamplingFactor(), expectedItems[i].second);
            // Latency is non-zero exactly when the factor is above 1, so "Off" must leave it at
            // zero.
            EXPECT_EQ (processor.getLatencySamples() > 0, expectedItems[i].second > 1);
        }
    }
}

TEST (EditorMenu, LinearPhaseIsTickedInThatModeAndChoosingItSwitchesTheMode)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    processor.setOversamplingFactor (4);
    // The baseline is read at 4x before any mode is set. It is later compared with the latency
    // after switching back to minimum phase.
    const auto minimumPhaseLatency = processor.getLatencySamples();

    for (auto mode : { OversamplingMode::minimumPhase, OversamplingMode::linearPhase })
    {
        // Setting the mode first each round undoes the toggle made by the previous round.
        processor.setOversamplingMode (mode);
        EditorMenuState state;
        state.oversamplingFactor = processor.getOversamplingFactor();
        state.oversamplingMode = processor.getOversamplingMode();
        EditorMenuActions actions;
        actions.setOversamplingMode = [&processor] (OversamplingMode chosen) { processor.setOversamplingMode (chosen); };
        auto menu = makeEditorMenu (state, actions);

        juce::PopupMenu::Item* linearPhase = nullptr;
        // previousWasSeparator always describes the item just before the current one. Its value is
        // frozen into separatorBefore when "Linear phase" is found.
        bool separatorBefore = false, previousWasSeparator = false;
        for (auto* item : itemsOf (menu))
        {
            if (item->text == "Linear phase")
            {
                linearPhase = item;
                separatorBefore = previousWasSeparator;
            }
            previousWasSeparator = item->isSeparator;
        }
        ASSERT_NE (linearPhase, nullptr);
        EXPECT_TRUE (separatorBefore);
        EXPECT_EQ (linearPhase->isTicked, mode == OversamplingMode::linearPhase);

        // The item toggles the mode; the factor stays, the latency follows.
        linearPhase->action();
        // The item toggles the mode, so the expected mode is the opposite of the ticked state.
        const auto expected = mode == OversamplingMode::linearPhase ? OversamplingMode::minimumPhase
                                                                     : OversamplingMode::linearPhase;
        EXPECT_EQ (processor.getOversamplingMode(), expected);
        EXPECT_EQ (processor.getOversamplingFactor(), 4);
        // Linear phase must add latency over the baseline, and minimum phase must return exactly
        // to it.
        if (expected == OversamplingMode::linearPhase)
            EXPECT_GT (processor.getLatencySamples(), minimumPhaseLatency);
        else
            EXPECT_EQ (processor.getLatencySamples(), minimumPhaseLatency);
    }
}

TEST (EditorMenu, ListenModesWithTheCurrentOneTicked)
{
    for (auto current : { ListenMode::stereo, ListenMode::mid, ListenMode::side })
    {
        // A fresh recorder per round keeps calls to just this round's three choices.
        Recorded recorded;
        EditorMenuState state;
        state.listen = current;
        auto menu = makeEditorMenu (state, recorded.actions());
        const auto items = section (menu, "Listen");
        ASSERT_EQ (items.size(), 3u);

        const char* texts[] = { "Stereo", "Mid", "Side" };
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i]->text, texts[i]);
            // An item is ticked when its text equals the text for the current mode.
            EXPECT_EQ (items[i]->isTicked, listenItemText (current) == texts[i]);
            items[i]->action();
        }
        // Each item reports its own mode whatever the current one is, so all rounds give the same
        // sequence.
        EXPECT_EQ (recorded.calls, juce::StringArray ("listen Stereo", "listen Mid", "listen Side"));
    }
}

TEST (EditorMenu, MetersItemOnlyWithAPanelAndTogglingIt)
{
    Recorded recorded;
    EditorMenuState state;
    // With metersShown never assigned, the menu has no Meters item.
    auto withoutPanel = makeEditorMenu (state, recorded.actions());
    EXPECT_EQ (itemNamed (withoutPanel, "Meters"), nullptr);

    for (auto shown : { false, true })
    {
        // One recorder serves both rounds, so its calls accumulate across them.
        state.metersShown = shown;
        auto menu = makeEditorMenu (state, recorded.actions());
        auto* meters = itemNamed (menu, "Meters");
        ASSERT_NE (meters, nullptr);
        EXPECT_EQ (meters->isTicked, shown);
        meters->action();
    }
    // The unticked item asks to turn meters on and the ticked one to turn them off.
    EXPECT_EQ (recorded.calls, juce::StringArray ("meters on", "meters off"));
}

TEST (EditorMenu, ScaleSubmenuOffersTheFiveScalesAndNamesTheHostsFactor)
{
    Recorded recorded;
    EditorMenuState state;
    // 125 % is third in the list, so only index 2 should be ticked.
    state.scalePercent = 125;
    auto menu = makeEditorMenu (state, recorded.actions());
    auto* scale = itemNamed (menu, "Scale");
    ASSERT_NE (scale, nullptr);
    ASSERT_NE (scale->subMenu, nullptr);

    // Without a host factor the submenu holds exactly the five scales.
    const auto scales = itemsOf (*scale->subMenu);
    const char* texts[] = { "75 %", "100 %", "125 %", "150 %", "200 %" };
    ASSERT_EQ (scales.size(), 5u);
    for (size_t i = 0; i < scales.size(); ++i)
    {
        EXPECT_EQ (scales[i]->text, texts[i]);
        EXPECT_EQ (scales[i]->isTicked, i == 2);
        scales[i]->action();
    }
    EXPECT_EQ (recorded.calls, juce::StringArray ("scale 75", "scale 100", "scale 125", "scale 150", "scale 200"));

    // A host factor of 1.5 shows as a disabled "Host 150 %" entry, the factor times 100.
    state.hostScale = 1.5f;
    auto withHost = makeEditorMenu (state, recorded.actions());
    // Dereferences the lookups unchecked, relying on the Scale submenu found above.
    auto* hostItem = itemNamed (*itemNamed (withHost, "Scale")->subMenu, "Host 150 %");
    ASSERT_NE (hostItem, nullptr);
    EXPECT_FALSE (hostItem->isEnabled);
}

TEST (EditorMenu, UndoRedoEnabledAsTheHistoryAllowsAndABSlots)
{
    // Three of the four combinations; both enabled at once is not covered.
    for (auto [canUndo, canRedo] : { std::pair (false, false), std::pair (true, false), std::pair (false, true) })
    {
        Recorded recorded;
        EditorMenuState state;
        state.canUndo = canUndo;
        state.canRedo = canRedo;
        auto menu = makeEditorMenu (state, recorded.actions());
        // The unchecked dereferences require Undo and Redo to exist in every state.
        EXPECT_EQ (itemNamed (menu, "Undo")->isEnabled, canUndo);
        EXPECT_EQ (itemNamed (menu, "Redo")->isEnabled, canRedo);
        // The shortcut text stays the same whether or not the item is enabled.
        EXPECT_EQ (itemNamed (menu, "Undo")->shortcutKeyDescription, "Ctrl+Z");
        EXPECT_EQ (itemNamed (menu, "Redo")->shortcutKeyDescription, "Ctrl+Shift+Z");
    }

    for (auto slot : { SettingsSlot::a, SettingsSlot::b })
    {
        Recorded recorded;
        EditorMenuState state;
        state.slot = slot;
        auto menu = makeEditorMenu (state, recorded.actions());
        const auto items = section (menu, "A/B");
        // Expects A, B, and a copy item whose text copies from the current slot to the other.
        ASSERT_EQ (items.size(), 3u);
        EXPECT_EQ (items[0]->text, "A");
        EXPECT_EQ (items[1]->text, "B");
        EXPECT_EQ (items[0]->isTicked, slot == SettingsSlot::a);
        EXPECT_EQ (items[1]->isTicked, slot == SettingsSlot::b);
        EXPECT_EQ (items[2]->text, slot == SettingsSlot::a ? "Copy A to B" : "Copy B to A");
        // Choosing all three in order records slot A, slot B, then copy; the copy action takes no
        // slot argument.
        for (auto* item : items)
            item->action();
        EXPECT_EQ (recorded.calls, juce::StringArray ("slot A", "slot B", "copy"));
    }
}
