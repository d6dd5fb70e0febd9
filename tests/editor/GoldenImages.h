#pragma once

#include <JuceHeader.h>

namespace quorvane::test
{
/** A committed editor image from tests/editor/golden, by name ("editor-default@2x"). */
inline juce::Image goldenImage (const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (
        juce::File (QUORVANE_SOURCE_DIR).getChildFile ("tests/editor/golden").getChildFile (name + ".png"));
}

struct ImageDifference
{
    int differingPixels = -1; // -1: the sizes do not match
    int largestChannelDifference = 0;
};

/** How `actual` inside `area` differs from `expected` placed at the area's origin. */
inline ImageDifference compareImages (const juce::Image& expected, const juce::Image& actual, juce::Rectangle<int> area)
{
    if (expected.getBounds() != area.withZeroOrigin() || ! actual.getBounds().contains (area))
        return {};

    ImageDifference difference { 0, 0 };
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto e = expected.getPixelAt (x, y), a = actual.getPixelAt (area.getX() + x, area.getY() + y);
            const auto largest = juce::jmax (std::abs (e.getRed() - a.getRed()), std::abs (e.getGreen() - a.getGreen()),
                                             std::abs (e.getBlue() - a.getBlue()));
            if (largest > 0)
            {
                ++difference.differingPixels;
                difference.largestChannelDifference = juce::jmax (difference.largestChannelDifference, largest);
            }
        }
    return difference;
}

/** Number of differing pixels (-1: sizes differ). */
inline int differingPixels (const juce::Image& expected, const juce::Image& actual, juce::Rectangle<int> area)
{
    return compareImages (expected, actual, area).differingPixels;
}
} // namespace quorvane::test
