/*
 * Builds the audio settings panel: a mute toggle bound to the holder's mute-input value, above the
 * framework's device selector. The panel's height follows the selector's. fitToSelector sets it to
 * the selector's height plus two rows: half a row of margin, the toggle's row, then half a row.
 */
#include "AudioSettings.h"

namespace quorvane::standalone
{
AudioSettings::AudioSettings (juce::StandalonePluginHolder& holder, int maxInputs, int maxOutputs)
    : deviceSelector (holder.deviceManager, 0, maxInputs, 0, maxOutputs, false, false, true, false)
{
    setOpaque (true);
    muteButton.setClickingTogglesState (true);
    muteButton.getToggleStateValue().referTo (holder.getMuteInputValue());
    muteLabel.attachToComponent (&muteButton, true);
    addAndMakeVisible (muteButton);
    addAndMakeVisible (deviceSelector);
}

void AudioSettings::fitToSelector()
{
    setSize (getWidth(), deviceSelector.getHeight() + 2 * rowHeight());
}

void AudioSettings::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void AudioSettings::resized()
{
    // Placing the selector below fires childBoundsChanged; this flag keeps that from resizing the
    // panel again in the middle of layout.
    const juce::ScopedValueSetter<bool> resizing (isResizing, true);
    auto r = getLocalBounds();
    r.removeFromTop (rowHeight() / 2);
    const auto muteRow = r.removeFromTop (rowHeight());
    muteButton.setBounds (proportionOfWidth (0.35f), muteRow.getY(), proportionOfWidth (0.6f), muteRow.getHeight());
    r.removeFromTop (rowHeight() / 2);
    deviceSelector.setBounds (r);
}

// The selector grows and shrinks with the device type's options.
void AudioSettings::childBoundsChanged (juce::Component* child)
{
    if (! isResizing && child == &deviceSelector)
        fitToSelector();
}
} // namespace quorvane::standalone
