/*
 * Places the editor's fixed-size picture in a window of any size, and implements the logo button
 * that opens the menu and the badge that shows the listen mode.
 */
#include "EditorFrame.h"

#include "Fonts.h"

namespace quorvane::editor
{
juce::AffineTransform placePicture (juce::Rectangle<int> picture, float scale, juce::Rectangle<int> window)
{
    const auto width = (float) picture.getWidth(), height = (float) picture.getHeight();
    auto fitted = scale;

    // Shrinks only when the requested scale overflows: an 800 by 500 picture at 1.5 in a 1000 by
    // 700 window gets min (1.25, 1.4) = 1.25, is 625 high and sits at y = floor (75 / 2) = 37.
    if (width * scale > (float) window.getWidth() || height * scale > (float) window.getHeight())
        fitted = juce::jmin ((float) window.getWidth() / width, (float) window.getHeight() / height);

    const auto x = std::floor (((float) window.getWidth() - width * fitted) / 2.0f);
    const auto y = std::floor (((float) window.getHeight() - height * fitted) / 2.0f);
    return juce::AffineTransform::scale (fitted).translated ((float) window.getX() + x, (float) window.getY() + y);
}

//==============================================================================
LogoButton::LogoButton()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Menu");
}

void LogoButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

//==============================================================================
ListenBadge::ListenBadge()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setInterceptsMouseClicks (true, false);
}

void ListenBadge::show (ListenMode mode)
{
    // Stereo gives empty text and hides the badge.
    text = mode == ListenMode::mid ? "Listening to Mid" : mode == ListenMode::side ? "Listening to Side" : "";
    setVisible (mode != ListenMode::stereo);
    repaint();
}

void ListenBadge::paint (juce::Graphics& g)
{
    // Amber, a colour found nowhere else on the window, so it cannot be missed.
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (0xffffb000));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colours::black);
    g.setFont (fontFromTypeface (EditorTypefaces::get().largeCaption, 14.0f));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
}

void ListenBadge::mouseUp (const juce::MouseEvent& event)
{
    // Fires on release only inside the badge, so dragging off before letting go cancels the click.
    if (onClick != nullptr && getLocalBounds().contains (event.getPosition()))
        onClick();
}
} // namespace quorvane::editor
