#pragma once

#include <JuceHeader.h>

namespace quorvane::artwork
{
// The background is drawn in editor coordinates (800 x 500) and rendered at four
// times that size, so one editor pixel covers 4 x 4 image pixels.
constexpr int editorWidth = 800;
constexpr int editorHeight = 500;
constexpr int imageScale = 4;
constexpr int imageWidth = editorWidth * imageScale;
constexpr int imageHeight = editorHeight * imageScale;
constexpr int pixelsPerMetre = 3780;

/** Draws the whole editor background into g, in editor coordinates. */
void drawBackground (juce::Graphics& g);

/** Renders the background as a 3200 x 2000 RGB image (no alpha). */
juce::Image renderBackground();

/** Encodes the image as a PNG carrying a pHYs chunk of pixelsPerMetre. */
juce::MemoryBlock encodePng (const juce::Image& image);

/** Renders the background and writes it to file; returns false if writing failed. */
bool writeBackground (const juce::File& file);
} // namespace quorvane::artwork
