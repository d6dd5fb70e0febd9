#pragma once

#include <JuceHeader.h>

namespace quorvane::snapshot
{
/** Paints a component and its children into an opaque RGB image at the given scale. */
juce::Image renderComponent (juce::Component& component, float scale);

/** Writes an image as PNG, replacing the file; returns false if that failed. */
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace quorvane::snapshot
