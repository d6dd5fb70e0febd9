/*
 * Binds a slider and an editable caption label to one parameter. Drag and caption-editor callbacks
 * bracket each edit with onEditStart and onEditEnd. While the mouse holds the slider, each value
 * change shows the formatted value in the caption and runs onUserEdit, and typed caption text is
 * parsed by the value format and set on the parameter. setUp must run first, since every other
 * method reads the state and id it stores.
 */
#include "KnobControl.h"

#include "ParameterValues.h"

namespace quorvane::editor
{
void KnobControl::setUp (juce::Component& parent, juce::AudioProcessorValueTreeState& stateToUse,
                         const juce::String& parameterID, ValueFormat valueFormat, const Style& style,
                         std::function<void()> userEdit)
{
    state = &stateToUse;
    id = parameterID;
    format = valueFormat;
    onUserEdit = std::move (userEdit);
    captionText = captionFor (state->getParameter (id)->getName (256));

    slider.setSliderStyle (style.sliderStyle);
    slider.setLookAndFeel (&style.sliderLook);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    parent.addAndMakeVisible (slider);
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*state, id, slider);

    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (style.captionFont);
    caption.setJustificationType (juce::Justification::centred);
    // A single click opens the caption's editor, and losing focus keeps the typed text rather than
    // discarding it.
    caption.setEditable (true, false, false);
    caption.setLookAndFeel (&style.captionLook);
    parent.addAndMakeVisible (caption);

    // The framework also wraps mouse-wheel and arrow-key steps in drag notifications,
    // and changes the value for the host, automation, the attachment and the link:
    // only a change with the mouse held on the knob itself shows a value and links.
    slider.onValueChange = [this] { showValueIfHeld(); };
    // onEditStart runs before the first value is shown and linked, so whatever listens for edit
    // starts sees the values from before the link step.
    slider.onDragStart = [this]
    {
        juce::NullCheckedInvocation::invoke (onEditStart);
        showValueIfHeld();
    };
    slider.onDragEnd = [this]
    {
        showCaption();
        juce::NullCheckedInvocation::invoke (onEditEnd);
    };
    caption.onEditorShow = [this]
    {
        juce::NullCheckedInvocation::invoke (onEditStart);
        captionEditorShown();
    };
    caption.onEditorHide = [this]
    {
        captionEditorHidden();
        juce::NullCheckedInvocation::invoke (onEditEnd);
    };
}

juce::String KnobControl::valueText() const { return editor::valueText (format, plainValueOf (*state, id)); }

void KnobControl::showValueIfHeld()
{
    if (slider.isMouseButtonDown (false))
        showValueAndLink();
}

void KnobControl::showValueAndLink()
{
    caption.setText (valueText(), juce::dontSendNotification);

    juce::NullCheckedInvocation::invoke (onUserEdit);
}

void KnobControl::showCaption() { caption.setText (captionText, juce::dontSendNotification); }

void KnobControl::captionEditorShown()
{
    if (auto* editor = caption.getCurrentTextEditor())
    {
        const auto text = valueText();
        editor->setText (text, true);
        // The whole value is selected so typing replaces it.
        editor->setHighlightedRegion ({ 0, text.length() });
    }
}

void KnobControl::captionEditorHidden()
{
    const auto text = caption.getText();

    // Text still equal to the caption's name has nothing to parse, so the parameter is left as it
    // was.
    if (text == captionText)
        return;

    setPlainValue (*state, id, (float) typedValue (format, text));
    // The caption goes back to the name, since the label now holds the typed text.
    showCaption();

    juce::NullCheckedInvocation::invoke (onUserEdit);
}
} // namespace quorvane::editor
