#pragma once

#include <juce_core/juce_core.h>

// The framework's LV2 description of the plug-in, put right where it does not
// follow the LV2 vocabularies, so that validators and hosts read it as meant.
namespace quorvane::lv2
{
/** The URI of the plug-in. */
juce::String pluginUri();

/** The key under which the framework's LV2 client keeps the saved state. */
juce::String stateProperty();

struct Corrected
{
    juce::String turtle;
    juce::String error; // empty when the framework's text was as expected
};

/** dsp.ttl: the plug-in also typed as the doap:Project its maintainer and
    release belong to, the maintainer's e-mail as a mailto: address (left out
    when there is none), and the state property declared. */
Corrected correctedPluginTurtle (const juce::String& frameworkTurtle);

/** ui.ttl: noUserResize only as a feature and the options interface only as
    extension data, the roles their vocabularies give them. */
Corrected correctedUiTurtle (const juce::String& frameworkTurtle);
} // namespace quorvane::lv2
