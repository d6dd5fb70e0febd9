#include "AudioSettings.h"

#include <gtest/gtest.h>

namespace
{
/** What the user can read in a component and everything below it: label
    texts, button texts and every item of every drop-down list. */
juce::StringArray textsIn (juce::Component& component)
{
    juce::StringArray texts;
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        texts.add (label->getText());
    if (auto* button = dynamic_cast<juce::Button*> (&component))
        texts.add (button->getButtonText());
    if (auto* comboBox = dynamic_cast<juce::ComboBox*> (&component))
        for (int i = 0; i < comboBox->getNumItems(); ++i)
            texts.add (comboBox->getItemText (i));
    for (auto* child : component.getChildren())
        texts.addArray (textsIn (*child));
    return texts;
}

bool mentionsMidi (const juce::StringArray& texts)
{
    for (const auto& text : texts)
        if (text.containsIgnoreCase ("MIDI"))
            return true;
    return false;
}

class StandaloneAudioSettings : public ::testing::Test
{
protected:
    juce::PropertySet settings;
    juce::StandalonePluginHolder holder { &settings, false };
};

TEST_F (StandaloneAudioSettings, OfferAlsaAndJackAndTheFeedbackSwitch)
{
    quorvane::standalone::AudioSettings audioSettings (holder, 2, 2);
    audioSettings.setSize (500, 450);
    const auto texts = textsIn (audioSettings);

    for (const auto* expected : { "ALSA", "JACK", "Audio device type:", "Feedback Loop:", "Mute audio input" })
        EXPECT_TRUE (texts.contains (expected)) << expected << " missing from: " << texts.joinIntoString (" | ");
}

TEST_F (StandaloneAudioSettings, OfferNoMidiInputsOrOutputs)
{
    quorvane::standalone::AudioSettings audioSettings (holder, 2, 2);
    audioSettings.setSize (500, 450);
    EXPECT_FALSE (mentionsMidi (textsIn (audioSettings))) << textsIn (audioSettings).joinIntoString (" | ");

    // The framework's selector with its MIDI list, as its own Standalone shows
    // it: the search above would have found it.
    juce::AudioDeviceSelectorComponent withMidi (holder.deviceManager, 0, 2, 0, 2, true, false, true, false);
    withMidi.setSize (500, 450);
    EXPECT_TRUE (textsIn (withMidi).contains ("Active MIDI inputs:"));
}

TEST_F (StandaloneAudioSettings, TheSwitchMutesTheInputTheHolderUses)
{
    quorvane::standalone::AudioSettings audioSettings (holder, 2, 2);
    juce::ToggleButton* muteButton = nullptr;
    for (auto* child : audioSettings.getChildren())
        if (auto* button = dynamic_cast<juce::ToggleButton*> (child))
            muteButton = button;
    ASSERT_NE (muteButton, nullptr);

    for (const auto muted : { false, true })
    {
        holder.getMuteInputValue() = muted;
        EXPECT_EQ (muteButton->getToggleState(), muted);
    }
    // What a click on the ticked switch does.
    muteButton->setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) holder.getMuteInputValue().getValue());
}
} // namespace
