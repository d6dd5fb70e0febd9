#pragma once

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace quorvane::standalone
{
/** The Standalone's window: the editor, an "Options" menu in the title bar and,
    while the audio input is muted, a line saying so. Audio, devices and the
    saved state are the framework's StandalonePluginHolder; the audio settings
    are the framework's device selector without the MIDI lists, as the plug-in
    takes no MIDI. */
class StandaloneWindow : public juce::DocumentWindow
{
public:
    explicit StandaloneWindow (juce::PropertySet& settings);
    ~StandaloneWindow() override;

    /** Keeps the plug-in's state in the settings, for the next start. */
    void savePluginState();

    void closeButtonPressed() override;
    void resized() override;

private:
    class Content;

    void showOptionsMenu();
    void showAudioSettings();
    void resetToDefaultState();
    void updateContent();

    juce::StandalonePluginHolder holder;
    juce::TextButton optionsButton { "Options" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindow)
};
} // namespace quorvane::standalone
