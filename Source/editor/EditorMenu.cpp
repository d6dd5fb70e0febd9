/*
 * Builds the editor's popup menu from a snapshot of the editor's state and a set of callbacks,
 * section by section in a fixed order: oversampling, listen, view, history, A/B. Each item copies
 * its callback and its own value into its action, so a menu keeps working after the state and
 * actions it was built from are gone.
 */
#include "editor/EditorMenu.h"

#include "engine/Oversampling.h"

namespace quorvane
{
namespace
{
// Ticked marks the current choice; the action runs when the item is chosen.
juce::PopupMenu::Item choice (const juce::String& text, bool ticked, std::function<void()> action)
{
    juce::PopupMenu::Item item (text);
    item.setTicked (ticked).setAction (std::move (action));
    return item;
}

// Rounds to a whole percent: a host scale of 1.5 shows as "150 %".
juce::String percentText (float percent) { return juce::String (juce::roundToInt (percent)) + " %"; }

void addOversampling (juce::PopupMenu& menu, const EditorMenuState& state, const EditorMenuActions& actions)
{
    menu.addSectionHeader ("Oversampling");
    for (auto factor : oversamplingFactors)
        menu.addItem (choice (oversamplingItemText (factor), factor == state.oversamplingFactor,
                              [set = actions.setOversampling, factor] { set (factor); }));

    // One item toggles between the two ways of raising the rate.
    menu.addSeparator();
    // A single item flips between the two modes: it is ticked when linear phase is on, and
    // choosing it asks for whichever mode is not current.
    const auto linear = state.oversamplingMode == OversamplingMode::linearPhase;
    menu.addItem (choice ("Linear phase", linear,
                          [set = actions.setOversamplingMode, linear]
                          { set (linear ? OversamplingMode::minimumPhase : OversamplingMode::linearPhase); }));
}

void addListen (juce::PopupMenu& menu, const EditorMenuState& state, const EditorMenuActions& actions)
{
    menu.addSectionHeader ("Listen");
    for (auto mode : { ListenMode::stereo, ListenMode::mid, ListenMode::side })
        menu.addItem (choice (listenItemText (mode), mode == state.listen, [set = actions.setListen, mode] { set (mode); }));
}

void addView (juce::PopupMenu& menu, const EditorMenuState& state, const EditorMenuActions& actions)
{
    menu.addSeparator();
    // An empty optional leaves out the Meters item; otherwise choosing it asks for the opposite of
    // the shown state.
    if (state.metersShown.has_value())
        menu.addItem (choice ("Meters", *state.metersShown,
                              [show = actions.showMeters, shown = *state.metersShown] { show (! shown); }));

    juce::PopupMenu scales;
    for (auto percent : editorScalesPercent)
        scales.addItem (choice (percentText ((float) percent), percent == state.scalePercent,
                                [set = actions.setScale, percent] { set (percent); }));
    // The host's factor is listed as a disabled line only when it differs from 1, so it informs
    // without being choosable.
    if (state.hostScale != 1.0f)
    {
        scales.addSeparator();
        scales.addItem (juce::PopupMenu::Item ("Host " + percentText (state.hostScale * 100.0f)).setEnabled (false));
    }
    menu.addSubMenu ("Scale", scales);
}

void addHistory (juce::PopupMenu& menu, const EditorMenuState& state, const EditorMenuActions& actions)
{
    const auto step = [] (const char* text, const char* shortcut, bool enabled, std::function<void()> action)
    {
        juce::PopupMenu::Item item (text);
        // The shortcut is only text shown beside the item; it registers no key.
        item.shortcutKeyDescription = shortcut;
        item.setEnabled (enabled).setAction (std::move (action));
        return item;
    };
    menu.addSeparator();
    menu.addItem (step ("Undo", "Ctrl+Z", state.canUndo, actions.undo));
    menu.addItem (step ("Redo", "Ctrl+Shift+Z", state.canRedo, actions.redo));
}

void addComparison (juce::PopupMenu& menu, const EditorMenuState& state, const EditorMenuActions& actions)
{
    menu.addSectionHeader ("A/B");
    for (auto slot : { SettingsSlot::a, SettingsSlot::b })
        menu.addItem (choice (slot == SettingsSlot::a ? "A" : "B", slot == state.slot,
                              [set = actions.switchSlot, slot] { set (slot); }));
    // The copy item names the direction from the active slot to the other one.
    menu.addItem (juce::PopupMenu::Item (state.slot == SettingsSlot::a ? "Copy A to B" : "Copy B to A")
                      .setAction (actions.copySlot));
}
} // namespace

juce::String oversamplingItemText (int factor)
{
    // Factor 1 means no oversampling and reads "Off"; 4 reads "4x".
    return factor == 1 ? juce::String ("Off") : juce::String (factor) + "x";
}

juce::String listenItemText (ListenMode mode)
{
    // Any mode other than mid or side reads "Stereo".
    return mode == ListenMode::mid ? "Mid" : mode == ListenMode::side ? "Side" : "Stereo";
}

juce::PopupMenu makeEditorMenu (const EditorMenuState& state, const EditorMenuActions& actions)
{
    juce::PopupMenu menu;
    addOversampling (menu, state, actions);
    addListen (menu, state, actions);
    addView (menu, state, actions);
    addHistory (menu, state, actions);
    addComparison (menu, state, actions);
    return menu;
}
} // namespace quorvane
