#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorvane
{
/** The editor's background menu: the title "Oversampling" and one item per
    offered factor ("Off", "2x", ...), the current one ticked. Choosing an
    item calls `choose` with its factor. */
juce::PopupMenu makeOversamplingMenu (int currentFactor, std::function<void (int)> choose);

/** The text of a factor's item. */
juce::String oversamplingItemText (int factor);
} // namespace quorvane
