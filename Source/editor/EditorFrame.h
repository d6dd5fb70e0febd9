#pragma once

#include "dsp/ListenMatrix.h"

#include <JuceHeader.h>

// The parts of the editor's window around its controls: where its fixed-size
// picture goes in a window of any size, the logo that opens the menu and the
// badge that says what is being listened to.
namespace quorvane::editor
{
/** The logo at the top left of the artwork, in picture pixels. */
inline const juce::Rectangle<int> logoArea { 22, 16, 122, 24 };

/** The listen badge's place, at the top right of the picture. */
inline const juce::Rectangle<int> listenBadgeArea { 652, 16, 128, 22 };

/** Where a picture of the given size goes in a window: at the given scale,
    centred on whole pixels, when the window has room for it, else scaled down to
    fit with its aspect kept. The picture is never stretched. */
juce::AffineTransform placePicture (juce::Rectangle<int> picture, float scale, juce::Rectangle<int> window);

/** An invisible button over the logo: a click on it opens the menu. */
class LogoButton : public juce::Component
{
public:
    LogoButton();
    std::function<void()> onClick;

private:
    void mouseDown (const juce::MouseEvent&) override;
};

/** "Listening to Mid" or "Listening to Side" while the output is not stereo;
    hidden at stereo. A click on it returns to stereo. */
class ListenBadge : public juce::Component
{
public:
    ListenBadge();
    void show (ListenMode);
    std::function<void()> onClick;

    juce::String getText() const { return text; }

private:
    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::String text;
};
} // namespace quorvane::editor
