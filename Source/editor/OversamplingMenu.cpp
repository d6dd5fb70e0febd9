#include "editor/OversamplingMenu.h"

#include "engine/Oversampling.h"

namespace quorvane
{
juce::String oversamplingItemText (int factor)
{
    return factor == 1 ? juce::String ("Off") : juce::String (factor) + "x";
}

juce::PopupMenu makeOversamplingMenu (int currentFactor, std::function<void (int)> choose)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Oversampling");
    for (auto factor : oversamplingFactors)
    {
        juce::PopupMenu::Item item (oversamplingItemText (factor));
        item.setTicked (factor == currentFactor).setAction ([choose, factor] { choose (factor); });
        menu.addItem (std::move (item));
    }
    return menu;
}
} // namespace quorvane
