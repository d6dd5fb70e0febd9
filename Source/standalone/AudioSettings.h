#pragma once

#include "StandaloneWindow.h"

namespace quorvane::standalone
{
/** The Standalone's audio settings: the framework's device selector without
    the MIDI lists, as the plug-in takes no MIDI, and the framework's switch
    that keeps the input muted against a feedback loop from microphone to
    speakers. */
class AudioSettings : public juce::Component
{
public:
    AudioSettings (juce::StandalonePluginHolder& holder, int maxInputs, int maxOutputs);

    /** As high as the selector needs for the current device type's options. */
    void fitToSelector();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

private:
    int rowHeight() const { return deviceSelector.getItemHeight(); }

    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label muteLabel { {}, "Feedback Loop:" };
    juce::ToggleButton muteButton { "Mute audio input" };
    bool isResizing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioSettings)
};
} // namespace quorvane::standalone
