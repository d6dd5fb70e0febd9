#pragma once

#include "engine/Oversampling.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quorvane
{
/** The editor's background menu: the title "Oversampling", one item per
    offered factor ("Off", "2x", ...) with the current one ticked, then
    "Linear phase", ticked in the linear-phase mode. Choosing a factor calls
    `chooseFactor` with it; "Linear phase" calls `chooseMode` with the other
    mode. */
juce::PopupMenu makeOversamplingMenu (int currentFactor, OversamplingMode currentMode,
                                      std::function<void (int)> chooseFactor,
                                      std::function<void (OversamplingMode)> chooseMode);

/** The text of a factor's item. */
juce::String oversamplingItemText (int factor);
} // namespace quorvane
