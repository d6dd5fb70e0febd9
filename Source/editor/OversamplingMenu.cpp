/*
 * Builds the oversampling popup menu: one item per entry of oversamplingFactors, with a tick on
 * the current one, then a linear-phase toggle. Each choice is reported through the caller's
 * callbacks.
 */
#include "editor/OversamplingMenu.h"

namespace quorvane
{
juce::String oversamplingItemText (int factor)
{
    // A factor of 1 reads "Off"; any other factor reads like "4x".
    return factor == 1 ? juce::String ("Off") : juce::String (factor) + "x";
}

juce::PopupMenu makeOversamplingMenu (int currentFactor, OversamplingMode currentMode,
                                      std::function<void (int)> chooseFactor,
                                      std::function<void (OversamplingMode)> chooseMode)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Oversampling");
    for (auto factor : oversamplingFactors)
    {
        juce::PopupMenu::Item item (oversamplingItemText (factor));
        // Each action captures its own factor by value.
        item.setTicked (factor == currentFactor).setAction ([chooseFactor, factor] { chooseFactor (factor); });
        menu.addItem (std::move (item));
    }

    menu.addSeparator();
    const auto linear = currentMode == OversamplingMode::linearPhase;
    juce::PopupMenu::Item linearPhase ("Linear phase");
    // The action asks for the opposite of the mode that was current when the menu was built.
    linearPhase.setTicked (linear).setAction (
        [chooseMode, linear]
        { chooseMode (linear ? OversamplingMode::minimumPhase : OversamplingMode::linearPhase); });
    menu.addItem (std::move (linearPhase));
    return menu;
}
} // namespace quorvane
