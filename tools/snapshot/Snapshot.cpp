/*
 * Paints a component into an image and saves images as PNG. renderComponent draws the component's
 * snapshot over a freshly cleared opaque RGB image, so any transparent area comes out black.
 * writePng encodes the image in memory first and touches the file only once encoding has
 * succeeded.
 */
#include "Snapshot.h"

namespace quorvane::snapshot
{
juce::Image renderComponent (juce::Component& component, float scale)
{
    const auto snapshot = component.createComponentSnapshot (component.getLocalBounds(), true, scale);

    juce::Image opaque (juce::Image::RGB, snapshot.getWidth(), snapshot.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (opaque);
    g.drawImageAt (snapshot, 0, 0);
    return opaque;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;

    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;

    return file.replaceWithData (png.getData(), png.getDataSize());
}
} // namespace quorvane::snapshot
