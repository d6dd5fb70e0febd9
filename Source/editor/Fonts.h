#pragma once

#include <JuceHeader.h>
#include <BinaryData.h>

namespace quorvane
{
/** A new typeface over the embedded DM Sans Regular font. */
inline juce::Typeface::Ptr createDMSansTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::DMSansRegular_ttf,
                                                    (size_t) BinaryData::DMSansRegular_ttfSize);
}

/** A font of the given height on a typeface, or the default sans-serif font of that
    height if there is no typeface. This is the only place that depends on how the
    framework version builds fonts from typefaces. */
inline juce::Font fontFromTypeface (const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font (height);

   #if JUCE_MAJOR_VERSION >= 8
    auto font = juce::Font (juce::FontOptions (typeface));
   #else
    auto font = juce::Font (typeface);
   #endif
    font.setHeight (height);
    return font;
}

/** The editor's typefaces, one per text role, each its own object over the same font
    bytes. Made with the first editor and shared by every editor in the process until
    the plug-in is unloaded, so fonts are parsed once, never per editor or per paint. */
struct EditorTypefaces
{
    juce::Typeface::Ptr largeCaption = createDMSansTypeface();
    juce::Typeface::Ptr horizontalSliderCaption = createDMSansTypeface();
    juce::Typeface::Ptr smallCaption = createDMSansTypeface();
    juce::Typeface::Ptr smallerCaption = createDMSansTypeface();
    juce::Typeface::Ptr toggleText = createDMSansTypeface();

    static const EditorTypefaces& get()
    {
        static const EditorTypefaces typefaces;
        return typefaces;
    }
};
} // namespace quorvane
