#pragma once

#include <string>

/** A saved plug-in state file (the bytes getStateInformation wrote) as the
    text JUCE's LV2 wrapper keeps in its state string: the framework's own
    base64 form. Empty if the file cannot be read or is empty. */
std::string juceStateText (const std::string& file);
