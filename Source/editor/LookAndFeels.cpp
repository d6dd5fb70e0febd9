// The editor's look-and-feel classes: knobs, sliders, caption labels and buttons.

#include "PluginEditor.h"

#include "editor/Fonts.h"

using Editor = TWQuorvaneMidSideProcessorAudioProcessorEditor;

namespace
{
const juce::Colour white { 0xffffffff };
const juce::Colour black { 0xff000000 };
// White with zero alpha: colours set to it draw nothing.
const juce::Colour transparentWhite { 0x00ffffff };
const juce::Colour grey = juce::Colour::fromString ("FF8a8a8a");
const juce::Colour darkRed = juce::Colour::fromString ("FF8c0000");

//==============================================================================
// Geometry shared by the rotary looks, in the knob's local float coordinates.
struct RotaryGeometry
{
    // Inset one pixel from the component's own origin, ignoring x and y, so a one-pixel rim stays
    // inside the bounds.
    juce::Rectangle<float> face;      // the knob's disc and rim
    juce::Point<float> centre;        // centre of the arc box
    float radius;                     // half the smaller side of the arc box
    // Position 0 to 1 is mapped between the start and end angles: with -2.5 and 2.5 radians,
    // position 0.5 gives 0.
    float valueAngle;

    juce::Point<float> pointAt (float distance, float angle) const
    {
        // Angles count clockwise from twelve o'clock, as the rotary angles do; subtracting a
        // quarter turn maps them onto cos and sin with y growing downwards, so angle 0 gives the
        // point straight above the centre.
        return { centre.x + distance * std::cos (angle - juce::MathConstants<float>::halfPi),
                 centre.y + distance * std::sin (angle - juce::MathConstants<float>::halfPi) };
    }
};

RotaryGeometry rotaryGeometry (int x, int y, int width, int height, float position, float startAngle, float endAngle)
{
    // The arc box is the drawing area less 10 pixels on each side: for a 100 by 100 area at 0, 0
    // it is 80 by 80, centred at 50, 50, with radius 40.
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
    // Uses the same clockwise-from-top angles as pointAt; true starts a new subpath so the arc is
    // not joined to anything.
    arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, fromAngle, toAngle, true);
    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void setRotaryColours (juce::LookAndFeel& look)
{
    look.setColour (juce::Slider::thumbColourId, white);
    // The track and value arcs are transparent unless a slider sets its own colours for these ids,
    // in which case findColour returns the slider's.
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

    // The stroke is at most 8 pixels, or half the radius for small knobs, and arcRadius keeps it
    // inside the radius: radius 40 gives width 8 and arc radius 36, radius 10 gives 5 and 7.5.
    const auto lineWidth = juce::jmin (8.0f, geometry.radius * 0.5f);
    const auto arcRadius = geometry.radius - lineWidth * 0.5f;

    strokeArc (g, geometry.centre, arcRadius, startAngle, endAngle, lineWidth,
               slider.findColour (juce::Slider::rotarySliderOutlineColourId));

    // A disabled knob shows the track arc but no value arc.
    if (slider.isEnabled())
        strokeArc (g, geometry.centre, arcRadius, startAngle, geometry.valueAngle, lineWidth,
                   slider.findColour (juce::Slider::rotarySliderFillColourId));

    // The dot is twice the stroke width and sits on the arc at the value angle, over both arcs.
    const auto dotSize = lineWidth * 2.0f;
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre (geometry.pointAt (arcRadius, geometry.valueAngle)));

    // The rim is drawn last so it lies on top of the face's edge.
    g.setColour (white);
    g.drawEllipse (geometry.face, 1.0f);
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

    // This stroke reaches 0.2 of its width past the radius: radius 20 gives width 10, arc radius
    // 17, and a stroke from 12 to 22.
    const auto lineWidth = geometry.radius * 0.5f;
    const auto arcRadius = geometry.radius - lineWidth * 0.3f;

    strokeArc (g, geometry.centre, arcRadius, startAngle, endAngle, lineWidth,
               slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    strokeArc (g, geometry.centre, arcRadius, startAngle, geometry.valueAngle, lineWidth,
               slider.findColour (juce::Slider::rotarySliderFillColourId));

    // A disabled knob dims its dot and rim, not its face.
    g.setColour (slider.findColour (juce::Slider::thumbColourId));

    // setOpacity changes the current colour set just above, so it must come after setColour.
    if (! slider.isEnabled())
        g.setOpacity (0.5f);

    const auto dotSize = lineWidth * 2.0f;
    g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre (geometry.pointAt (arcRadius, geometry.valueAngle)));
    g.drawEllipse (geometry.face, 1.0f);
}

//==============================================================================
Editor::SmallLineRotarySliderLookAndFeel::SmallLineRotarySliderLookAndFeel() { setRotaryColours (*this); }
Editor::SmallLineRotarySliderLookAndFeel::~SmallLineRotarySliderLookAndFeel() = default;

void Editor::SmallLineRotarySliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                                 float position, float startAngle, float endAngle,
                                                                 juce::Slider&)
{
    // Each half is taken by integer division first: a 41 by 60 area gives min (20, 30) = 20 and a
    // pointer radius of 17.
    const auto pointerRadius = 0.85f * (float) juce::jmin (width / 2, height / 2);
    const auto valueAngle = startAngle + position * (endAngle - startAngle);

    juce::Path pointer;
    // A 2-pixel-wide bar centred on the vertical axis above the origin, running from 2 pixels past
    // the pointer radius inward by 0.8 of it; with radius 17 it spans y = -19 to about -5.4.
    pointer.addRoundedRectangle (-1.0f, -(pointerRadius + 2.0f), 2.0f, pointerRadius * 0.8f, 0.2f);

    g.setColour (white);
    // Rotating about the origin before moving it to the centre swings the bar around the knob's
    // centre, pointing up at angle 0.
    g.fillPath (pointer, juce::AffineTransform::rotation (valueAngle)
                             .translated ((float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f));
    // No enabled state or slider colour is read: this knob is always a white pointer and ring.
    g.drawEllipse (juce::Rectangle<float> (1.0f, 1.0f, (float) width - 2.0f, (float) height - 2.0f), 1.0f);
}

//==============================================================================
Editor::HorizontalSliderLookAndFeel::HorizontalSliderLookAndFeel()
{
    setColour (juce::Slider::thumbColourId, white);
    setColour (juce::Slider::trackColourId, white);
    setColour (juce::Slider::backgroundColourId, grey);
}

Editor::HorizontalSliderLookAndFeel::~HorizontalSliderLookAndFeel() = default;

// Only the input, mix and output sliders use this look, all of them LinearHorizontal:
// never a bar, never vertical, never two or three values.
void Editor::HorizontalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                            float position, float, float, juce::Slider::SliderStyle style,
                                                            juce::Slider& slider)
{
    // Asserts in debug builds only; jassertquiet also keeps release builds free of an
    // unused-variable warning for style.
    jassertquiet (style == juce::Slider::LinearHorizontal);

    constexpr auto trackWidth = 2.0f;
    const auto centreY = (float) y + (float) height * 0.5f;
    // For linear sliders `position` is a pixel x coordinate, not a fraction, so it is used
    // directly as the thumb's x.
    const juce::Point<float> start { (float) x, centreY }, end { (float) (width + x), centreY }, thumb { position, centreY };
    const auto stroke = juce::PathStrokeType (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // The full-length background track is drawn first, and the value track from the left end to
    // the thumb is drawn over it.
    juce::Path backgroundTrack;
    backgroundTrack.startNewSubPath (start);
    backgroundTrack.lineTo (end);
    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (backgroundTrack, stroke);

    juce::Path valueTrack;
    valueTrack.startNewSubPath (start);
    valueTrack.lineTo (thumb);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.strokePath (valueTrack, stroke);

    // The 15 returned below is used here as a diameter, so the thumb is 15 pixels across.
    const auto thumbDiameter = (float) getSliderThumbRadius (slider);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (thumb));
}

int Editor::HorizontalSliderLookAndFeel::getSliderThumbRadius (juce::Slider&) { return 15; }

//==============================================================================
Editor::CaptionLabelLookAndFeel::CaptionLabelLookAndFeel()
{
    // A transparent outline, background and editing outline leave only white text, with no box
    // around it while shown or edited.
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

    // A caption's editor sits in its label, never in an alert window.
    g.fillAll (textEditor.findColour (juce::TextEditor::backgroundColourId));
}

// Empty, so no outline is drawn around a caption's editor.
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
    // The box is 15 pixels, or three quarters of a shorter button's height, centred vertically:
    // height 20 gives size 15 and y 2.5.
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

    // The text starts at x 15, clear of the 10-pixel circle drawn at x 1; the opacity set after
    // the colour halves it when disabled.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().withX (15), juce::Justification::centredLeft, 1);
}

void Editor::SyncButtonLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y,
                                                 float, float, bool ticked, bool, bool, bool)
{
    // The circle is always 10 pixels wide at x + 1; the width and height passed in are ignored.
    const juce::Rectangle<float> circle { x + 1.0f, y, 10.0f, 10.0f };

    // The outline always uses the disabled tick colour; when ticked, the fill in the tick colour
    // covers it.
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

    // Focus multiplies saturation by 1.3, otherwise by 0.9, and a disabled button has its alpha
    // halved; for the grey and white set here, which have no saturation, only the alpha change
    // shows.
    auto baseColour = background.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressed shifts the colour 0.2 towards its contrasting colour, hover only 0.05.
    if (down || highlighted)
        baseColour = baseColour.contrasting (down ? 0.2f : 0.05f);

    g.setColour (baseColour);

    // The band selectors are never connected to a neighbour: all four corners round.
    g.fillRoundedRectangle (bounds, cornerSize);
    // The outline colour is looked up under the combo box outline id, which this look does not
    // set.
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}
