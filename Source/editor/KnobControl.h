#pragma once

#include "ValueText.h"

namespace quorvane::editor
{
/** A knob or slider with its caption label and its attachment. The caption shows the
    value while the mouse holds the knob and its caption otherwise, and takes typed
    values; every edit the user makes runs onUserEdit (the Left/Right link step). */
class KnobControl
{
public:
    struct Style
    {
        juce::Slider::SliderStyle sliderStyle;
        juce::LookAndFeel& sliderLook;
        juce::LookAndFeel& captionLook;
        const juce::Font& captionFont;
    };

    KnobControl() = default;
    ~KnobControl() = default;

    /** Configures the pair, adds both to the parent (slider first), attaches the slider
        to its parameter and then installs the callbacks, so that the attachment's
        first update is not taken for an edit. */
    void setUp (juce::Component& parent, juce::AudioProcessorValueTreeState&, const juce::String& parameterID,
                ValueFormat, const Style&, std::function<void()> onUserEdit);

    /** The text the caption shows for the parameter's current value. */
    juce::String valueText() const;

    const juce::String& parameterID() const { return id; }

    juce::Slider slider;
    juce::Label caption;

    /** The start and end of every drag (wheel and arrow-key steps included) and
        typed entry, around the values it sets and the link step after them. */
    std::function<void()> onEditStart, onEditEnd;

private:
    void showValueIfHeld();
    void showValueAndLink();
    void showCaption();
    void captionEditorShown();
    void captionEditorHidden();

    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::String id, captionText;
    ValueFormat format = ValueFormat::plain;
    std::function<void()> onUserEdit;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (KnobControl)
};
} // namespace quorvane::editor
