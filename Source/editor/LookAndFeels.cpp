// The editor's look-and-feel classes: knobs, sliders, caption labels and buttons.

#include "PluginEditor.h"

#include "editor/Fonts.h"

using Editor = TWQuorvaneMidSideProcessorAudioProcessorEditor;

namespace
{
const juce::Colour white { 0xffffffff };
const juce::Colour black { 0xff000000 };
const juce::Colour transparentWhite { 0x00ffffff };
const juce::Colour grey = juce::Colour::fromString ("FF8a8a8a");
const juce::Colour darkRed = juce::Colour::fromString ("FF8c0000");

//==============================================================================
// Geometry shared by the rotary looks, in the knob's local float coordinates.
struct RotaryGeometry
{
    juce::Rectangle<float> face;      // the knob's disc and rim
    juce::Point<float> centre;        // centre of the arc box
    float radius;                     // half the smaller side of the arc box
    float valueAngle;

    juce::Point<float> pointAt (float distance, float angle) const
    {
        return { centre.x + distance * std::cos (angle - juce::MathConstants<float>::halfPi),
                 centre.y + distance * std::sin (angle - juce::MathConstants<float>::halfPi) };
    }
};

RotaryGeometry rotaryGeometry (int x, int y, int width, int height, float position, float startAngle, float endAngle)
{
    const auto arcBox = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (10.0f);
    return { juce::Rectangle<float> (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f),
             arcBox.getCentre(),
             juce::jmin (arcBox.getWidth(), arcBox.getHeight()) / 2.0f,
             startAngle + position * (endAngle - startAngle) };
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float arcRadius, float fromAngle, float toAngle,
                float lineWidth, juce::Colour colour)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, fromAngle, toAngle, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void setRotaryColours (juce::LookAndFeel& look)
{
    look.setColour (juce::Slider::thumbColourId, white);
    look.setColour (juce::Slider::rotarySliderOutlineColourId, transparentWhite);
    look.setColour (juce::Slider::rotarySliderFillColourId, transparentWhite);
}
} // namespace

//==============================================================================
Editor::LargeRotarySliderLookAndFeel::LargeRotarySliderLookAndFeel() { setRotaryColours (*this); }
Editor::LargeRotarySliderLookAndFeel::~LargeRotarySliderLookAndFeel() = default;

void Editor::LargeRotarySliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                             float position, float startAngle, float endAngle,
                                                             juce::Slider& slider)
{
    const auto geometry = rotaryGeometry (x, y, width, height, position, startAngle, endAngle);

    g.setColour (darkRed);
    g.fillEllipse (geometry.face);

    const auto lineWidth = juce::jmin (8.0f, geometry.radius * 0.5f);
    const auto arcRadius = geometry.radius - lineWidth * 0.5f;

    strokeArc (g, geometry.centre, arcRadius, startAngle, endAngle, lineWidth,
               slider.findColour (juce::Slider::rotarySliderOutlineColourId));

    if (slider.isEnabled())
        strokeArc (g, geometry.centre, arcRadius, startAngle, geometry.valueAngle, lineWidth,
                   slider.findColour (juce::Slider::rotarySliderFillColourId));

    const auto dotSize = lineWidth * 2.0f;
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre (geometry.pointAt (arcRadius, geometry.valueAngle)));

    g.setColour (white);
    g.drawEllipse (geometry.face, 1.0f);
}

juce::Slider::SliderLayout Editor::LargeRotarySliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderLayout (slider);
}

//==============================================================================
Editor::SmallDotRotarySliderLookAndFeel::SmallDotRotarySliderLookAndFeel() { setRotaryColours (*this); }
Editor::SmallDotRotarySliderLookAndFeel::~SmallDotRotarySliderLookAndFeel() = default;

void Editor::SmallDotRotarySliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                float position, float startAngle, float endAngle,
                                                                juce::Slider& slider)
{
    const auto geometry = rotaryGeometry (x, y, width, height, position, startAngle, endAngle);

    g.setColour (black);
    g.fillEllipse (geometry.face);

    const auto lineWidth = geometry.radius * 0.5f;
    const auto arcRadius = geometry.radius - lineWidth * 0.3f;

    strokeArc (g, geometry.centre, arcRadius, startAngle, endAngle, lineWidth,
               slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    strokeArc (g, geometry.centre, arcRadius, startAngle, geometry.valueAngle, lineWidth,
               slider.findColour (juce::Slider::rotarySliderFillColourId));

    // A disabled knob dims its dot and rim, not its face.
    g.setColour (slider.findColour (juce::Slider::thumbColourId));

    if (! slider.isEnabled())
        g.setOpacity (0.5f);

    const auto dotSize = lineWidth * 2.0f;
    g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre (geometry.pointAt (arcRadius, geometry.valueAngle)));
    g.drawEllipse (geometry.face, 1.0f);
}

juce::Slider::SliderLayout Editor::SmallDotRotarySliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderLayout (slider);
}

//==============================================================================
Editor::SmallLineRotarySliderLookAndFeel::SmallLineRotarySliderLookAndFeel() { setRotaryColours (*this); }
Editor::SmallLineRotarySliderLookAndFeel::~SmallLineRotarySliderLookAndFeel() = default;

void Editor::SmallLineRotarySliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                 float position, float startAngle, float endAngle,
                                                                 juce::Slider&)
{
    const auto pointerRadius = 0.85f * (float) juce::jmin (width / 2, height / 2);
    const auto valueAngle = startAngle + position * (endAngle - startAngle);

    juce::Path pointer;
    pointer.addRoundedRectangle (-1.0f, -(pointerRadius + 2.0f), 2.0f, pointerRadius * 0.8f, 0.2f);

    g.setColour (white);
    g.fillPath (pointer, juce::AffineTransform::rotation (valueAngle)
                             .translated ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f));
    g.drawEllipse (juce::Rectangle<float> (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f), 1.0f);
}

juce::Slider::SliderLayout Editor::SmallLineRotarySliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderLayout (slider);
}

//==============================================================================
Editor::HorizontalSliderLookAndFeel::HorizontalSliderLookAndFeel()
{
    setColour (juce::Slider::thumbColourId, white);
    setColour (juce::Slider::trackColourId, white);
    setColour (juce::Slider::backgroundColourId, grey);
}

Editor::HorizontalSliderLookAndFeel::~HorizontalSliderLookAndFeel() = default;

void Editor::HorizontalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                            float position, float minPosition, float maxPosition,
                                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    constexpr auto trackWidth = 2.0f;

    if (slider.isBar())
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRect (slider.isHorizontal()
                        ? juce::Rectangle<float> ((float) x, (float) y + 0.5f, position - (float) x, (float) height - 1.0f)
                        : juce::Rectangle<float> ((float) x + 0.5f, position, (float) width - 1.0f,
                                                  (float) y + ((float) height - position)));
        return;
    }

    const auto isTwoValue = style == juce::Slider::TwoValueVertical || style == juce::Slider::TwoValueHorizontal;
    const auto isThreeValue = style == juce::Slider::ThreeValueVertical || style == juce::Slider::ThreeValueHorizontal;
    const auto horizontal = slider.isHorizontal();

    const juce::Point<float> start { horizontal ? (float) x : (float) x + (float) width * 0.5f,
                                     horizontal ? (float) y + (float) height * 0.5f : (float) (height + y) };
    const juce::Point<float> end { horizontal ? (float) (width + x) : start.x, horizontal ? start.y : (float) y };

    const auto stroke = juce::PathStrokeType (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path backgroundTrack;
    backgroundTrack.startNewSubPath (start);
    backgroundTrack.lineTo (end);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (backgroundTrack, stroke);

    auto pointOnTrack = [&] (float along)
    {
        return horizontal ? juce::Point<float> { along, (float) y + (float) height * 0.5f }
                          : juce::Point<float> { (float) x + (float) width * 0.5f, along };
    };

    juce::Point<float> trackStart = start, trackEnd = pointOnTrack (position);

    if (isTwoValue || isThreeValue)
    {
        // The framework places range markers relative to the component, not the track area.
        trackStart = horizontal ? juce::Point<float> { minPosition, (float) height * 0.5f }
                                : juce::Point<float> { (float) width * 0.5f, minPosition };
        trackEnd = horizontal ? juce::Point<float> { isThreeValue ? position : maxPosition, (float) height * 0.5f }
                              : juce::Point<float> { (float) width * 0.5f, isThreeValue ? position : maxPosition };
    }

    juce::Path valueTrack;
    valueTrack.startNewSubPath (trackStart);
    valueTrack.lineTo (trackEnd);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (valueTrack, stroke);

    const auto thumbDiameter = (float) getSliderThumbRadius (slider);

    if (! isTwoValue)
    {
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (trackEnd));
    }

    if (isTwoValue || isThreeValue)
    {
        const auto pointerSize = trackWidth * 2.0f;
        const auto sr = juce::jmin (trackWidth, (horizontal ? (float) height : (float) width) * 0.4f);
        const auto colour = slider.findColour (juce::Slider::thumbColourId);

        if (horizontal)
        {
            drawPointer (g, minPosition - sr, juce::jmax (0.0f, (float) y + (float) height * 0.5f - pointerSize),
                         pointerSize, colour, 2);
            drawPointer (g, maxPosition - trackWidth,
                         juce::jmin ((float) (y + height) - pointerSize, (float) y + (float) height * 0.5f),
                         pointerSize, colour, 4);
        }
        else
        {
            drawPointer (g, juce::jmax (0.0f, (float) x + (float) width * 0.5f - pointerSize), minPosition - trackWidth,
                         pointerSize, colour, 1);
            drawPointer (g, juce::jmin ((float) (x + width) - pointerSize, (float) x + (float) width * 0.5f),
                         maxPosition - sr, pointerSize, colour, 3);
        }
    }
}

int Editor::HorizontalSliderLookAndFeel::getSliderThumbRadius (juce::Slider&) { return 15; }

juce::Slider::SliderLayout Editor::HorizontalSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderLayout (slider);
}

//==============================================================================
Editor::CaptionLabelLookAndFeel::CaptionLabelLookAndFeel()
{
    setColour (juce::Label::textColourId, white);
    setColour (juce::Label::outlineColourId, transparentWhite);
    setColour (juce::Label::backgroundColourId, transparentWhite);
    setColour (juce::Label::outlineWhenEditingColourId, transparentWhite);
}

Editor::CaptionLabelLookAndFeel::~CaptionLabelLookAndFeel() = default;

void Editor::CaptionLabelLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                                juce::TextEditor& textEditor)
{
    // Typed text sits centred, like the caption it replaces.
    textEditor.setJustification (juce::Justification::centred);

    const auto background = textEditor.findColour (juce::TextEditor::backgroundColourId);

    if (dynamic_cast<juce::AlertWindow*> (textEditor.getParentComponent()) != nullptr)
    {
        g.setColour (background);
        g.fillRect (0, 0, width, height);
    }
    else
    {
        g.fillAll (background);
    }
}

void Editor::CaptionLabelLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

//==============================================================================
Editor::SyncButtonLookAndFeel::SyncButtonLookAndFeel()
{
    setColour (juce::ToggleButton::tickColourId, white);
    setColour (juce::ToggleButton::tickDisabledColourId, grey);
    setColour (juce::ToggleButton::textColourId, white);
}

Editor::SyncButtonLookAndFeel::~SyncButtonLookAndFeel() = default;

void Editor::SyncButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                      bool highlighted, bool down)
{
    const auto height = (float) button.getHeight();
    const auto size = juce::jmin (15.0f, height * 0.75f);
    const auto ticked = button.getToggleState();

    drawTickBox (g, button, 0.0f, (height - size) * 0.5f, size, size, ticked, button.isEnabled(), highlighted, down);

    // The text is white when on and grey when off, like the circle.
    g.setColour (ticked ? white : grey);

    auto font = quorvane::fontFromTypeface (quorvane::EditorTypefaces::get().toggleText, 15.0f);
    font.setBold (false);
    font.setHorizontalScale (1.0f);
    g.setFont (font);

    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(), button.getLocalBounds().withX (15), juce::Justification::centredLeft, 1);
}

void Editor::SyncButtonLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y,
                                                 float, float, bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> circle { x + 1.0f, y, 10.0f, 10.0f };

    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawEllipse (circle, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        g.fillEllipse (circle);
    }
}

//==============================================================================
Editor::TextButtonLookAndFeel::TextButtonLookAndFeel()
{
    setColour (juce::TextButton::buttonColourId, grey);
    setColour (juce::TextButton::buttonOnColourId, white);
    setColour (juce::TextButton::textColourOffId, black);
    setColour (juce::TextButton::textColourOnId, black);
}

Editor::TextButtonLookAndFeel::~TextButtonLookAndFeel() = default;

void Editor::TextButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                          const juce::Colour& background, bool highlighted, bool down)
{
    constexpr auto cornerSize = 3.0f;
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    auto baseColour = background.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    if (down || highlighted)
        baseColour = baseColour.contrasting (down ? 0.2f : 0.05f);

    g.setColour (baseColour);

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();
    const auto flatOnTop = button.isConnectedOnTop();
    const auto flatOnBottom = button.isConnectedOnBottom();

    if (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom)
    {
        juce::Path path;
        path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(),
                                  cornerSize, cornerSize,
                                  ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                  ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));
        g.fillPath (path);
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
    else
    {
        g.fillRoundedRectangle (bounds, cornerSize);
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
    }
}
