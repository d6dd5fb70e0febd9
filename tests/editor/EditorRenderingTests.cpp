// Pixels of the rendered editor where its looks fix the colours, and the background
// artwork against the program that draws it.

#include "Artwork.h"
#include "EditorHarness.h"
#include "Snapshot.h"

#include <BinaryData.h>

using namespace quorvane::test;

namespace
{
juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
        && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
        && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

::testing::AssertionResult hasColour (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 3)
{
    const auto actual = pixel (image, x, y);

    if (isNear (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #"
                                         << actual.toDisplayString (false) << ", expected #"
                                         << expected.toDisplayString (false);
}

// The brightest grey level inside a rectangle of the image.
int brightestLevel (const juce::Image& image, juce::Rectangle<int> area)
{
    int brightest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = juce::jmax (brightest, (int) pixel (image, x, y).getRed());

    return brightest;
}

// Anti-aliased grey text: never brighter than its grey, but clearly drawn.
bool isGreyText (int brightestLevel) { return brightestLevel <= 0x8a && brightestLevel > 0x60; }

juce::Rectangle<int> toggleTextArea (juce::Component& toggle) { return toggle.getBounds().withTrimmedLeft (15); }

const juce::Colour white { 0xffffffff }, black { 0xff000000 }, grey { 0xff8a8a8a };

class EditorRendering : public ::testing::Test, public EditorHarness
{
protected:
    juce::Image render() { return quorvane::snapshot::renderComponent (*editor, 1.0f); }
};
} // namespace

TEST_F (EditorRendering, SnapshotIsTheWindowSize)
{
    const auto image = render();
    EXPECT_EQ (image.getWidth(), 800);
    EXPECT_EQ (image.getHeight(), 500);
    EXPECT_EQ (quorvane::snapshot::renderComponent (*editor, 2.0f).getWidth(), 1600);
}

TEST_F (EditorRendering, BackgroundIsBlackAtTheCornersAndGreenAtTheDividers)
{
    const auto image = render();
    EXPECT_TRUE (hasColour (image, 0, 0, black, 0));
    EXPECT_TRUE (hasColour (image, 799, 0, black, 0));
    EXPECT_TRUE (hasColour (image, 265, 120, juce::Colour (0xff00b300)));
    EXPECT_TRUE (hasColour (image, 535, 380, juce::Colour (0xff00b300)));
}

TEST_F (EditorRendering, LargeKnobHasADarkRedFace)
{
    EXPECT_TRUE (hasColour (render(), 400, 131, juce::Colour (0xff8c0000), 0));
}

// A dot knob at mid-range has its dot straight up; disabled (a band-1 gain with the
// shelf off) the dot is drawn at half opacity over the black face.
TEST_F (EditorRendering, DisabledDotKnobIsDimmed)
{
    ASSERT_FALSE (slider ("midFilterGain1").isEnabled());
    ASSERT_TRUE (slider ("midVol").isEnabled());

    const auto image = render();
    EXPECT_TRUE (hasColour (image, 320, 162, white));       // Mid Vol at 0 dB
    EXPECT_TRUE (hasColour (image, 452, 279, juce::Colour (0xff808080), 2)); // Mid band-1 gain at 0 dB
}

// The thumb of a horizontal slider is centred on the ends of its groove at the
// range ends; the groove left of it is white, right of it grey.
TEST_F (EditorRendering, HorizontalSliderThumbTravelsTheGroove)
{
    const auto grooveY = 462; // mix slider: y 455 + 7.5
    const auto left = 311 + 15, right = 311 + 163, middle = 400;

    automate (mixID, 100.0f);
    auto image = render();
    EXPECT_TRUE (hasColour (image, right, grooveY, white));
    EXPECT_TRUE (hasColour (image, middle, grooveY, white));

    automate (mixID, 0.0f);
    image = render();
    EXPECT_TRUE (hasColour (image, left, grooveY, white));
    EXPECT_TRUE (hasColour (image, middle, grooveY, grey));
    EXPECT_TRUE (hasColour (image, right - 2, grooveY, grey));
}

// A line knob's pointer points straight up at mid-range and away from there otherwise.
TEST_F (EditorRendering, LineKnobPointerFollowsTheValue)
{
    const auto x = 370, y = 360; // above the centre of the Mid distortion gain knob

    automate (midDistGainID, 12.0f);
    EXPECT_TRUE (hasColour (render(), x, y, white, 8));

    automate (midDistGainID, 0.0f);
    EXPECT_TRUE (hasColour (render(), x, y, black, 8));
}

TEST_F (EditorRendering, TogglesShowTheirOwnState)
{
    ASSERT_TRUE (toggle ("sync").getToggleState());
    ASSERT_FALSE (toggle ("midPhase").getToggleState());

    const auto image = render();

    // The circle: filled white when on, hollow when off.
    EXPECT_TRUE (hasColour (image, 385, 424, white));
    EXPECT_LT (pixel (image, 465, 88).getBrightness(), 0.3f);

    // The text: white when on, never brighter than the grey when off.
    EXPECT_EQ (brightestLevel (image, toggleTextArea (toggle ("sync"))), 255);
    EXPECT_TRUE (isGreyText (brightestLevel (image, toggleTextArea (toggle ("midPhase")))));

    automate (syncID, 0.0f);
    automate (midPhaseID, 1.0f);
    const auto flipped = render();
    EXPECT_LT (pixel (flipped, 385, 424).getBrightness(), 0.3f);
    EXPECT_TRUE (hasColour (flipped, 465, 88, white));
    EXPECT_TRUE (isGreyText (brightestLevel (flipped, toggleTextArea (toggle ("sync")))));
    EXPECT_EQ (brightestLevel (flipped, toggleTextArea (toggle ("midPhase"))), 255);
}

// Painting never changes a look: every colour a look holds is the same before and
// after the whole editor has been drawn, whatever state the last toggle was in.
TEST_F (EditorRendering, DrawingLeavesTheLooksUnchanged)
{
    const auto& looks = editor->looks();
    const juce::LookAndFeel* all[] = {
        &looks.largeRotarySlider, &looks.syncButton, &looks.smallDotRotarySlider, &looks.smallLineRotarySlider,
        &looks.horizontalSlider, &looks.horizontalSliderLabel, &looks.textButton, &looks.largeLabel,
        &looks.smallLabel, &looks.smallerLabel,
    };
    const int colourIds[] = {
        juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId, juce::ToggleButton::tickDisabledColourId,
        juce::Slider::thumbColourId, juce::Slider::trackColourId, juce::Slider::backgroundColourId,
        juce::Slider::rotarySliderOutlineColourId, juce::Slider::rotarySliderFillColourId,
        juce::Label::textColourId, juce::Label::outlineColourId, juce::Label::backgroundColourId,
        juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId, juce::TextButton::textColourOffId,
        juce::TextButton::textColourOnId, juce::ComboBox::outlineColourId,
    };

    auto colours = [&]
    {
        std::vector<juce::uint32> argb;

        for (const auto* look : all)
            for (auto id : colourIds)
                argb.push_back (look->findColour (id).getARGB());

        return argb;
    };

    const auto before = colours();

    for (const auto syncOn : { false, true })
    {
        automate (syncID, syncOn ? 1.0f : 0.0f); // the last toggle drawn
        render();
        EXPECT_EQ (colours(), before) << "after drawing with sync " << (syncOn ? "on" : "off");
    }
}

TEST_F (EditorRendering, SelectedBandButtonIsWhiteAndTheOthersGrey)
{
    const auto image = render();

    for (juce::String column : { "mid", "left", "right" })
    {
        for (int band = 1; band <= 4; ++band)
        {
            SCOPED_TRACE ((column + juce::String (band)).toStdString());
            const auto face = bandButton (column, band).getBounds().getTopLeft() + juce::Point<int> (5, 8);
            EXPECT_TRUE (hasColour (image, face.x, face.y, band == 1 ? white : grey, 0));
        }
    }
}

//==============================================================================
// The committed artwork is exactly what the artwork program draws today. If this
// fails after a change to the drawing, regenerate it:
//     ninja -C <build> quorvane-regenerate-artwork
TEST (Artwork, CommittedBackgroundIsTheGeneratedOne)
{
    const auto committedFile = juce::File (QUORVANE_SOURCE_DIR).getChildFile ("Resources/background.png");
    ASSERT_TRUE (committedFile.existsAsFile());

    juce::MemoryBlock committedBytes;
    committedFile.loadFileAsData (committedBytes);
    const auto committed = juce::ImageFileFormat::loadFrom (committedBytes.getData(), committedBytes.getSize());
    const auto generated = quorvane::artwork::renderBackground();

    ASSERT_EQ (committed.getWidth(), 3200);
    ASSERT_EQ (committed.getHeight(), 2000);
    ASSERT_EQ (generated.getBounds(), committed.getBounds());

    const juce::Image::BitmapData a (committed, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (generated, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixelColour (x, y).withAlpha (1.0f) != b.getPixelColour (x, y).withAlpha (1.0f))
                ++differing;

    EXPECT_EQ (differing, 0) << "Resources/background.png is out of date: regenerate it";

    // The plug-in embeds that very file. (If only this fails, the build embeds an older
    // copy: the resource generator does not notice a changed file, so re-run cmake.)
    EXPECT_EQ (committedBytes, juce::MemoryBlock (BinaryData::background_png, (size_t) BinaryData::background_pngSize));
}

// An 8-bit RGB PNG without alpha, 3780 pixels per metre.
TEST (Artwork, PngHeaderDescribesAn8BitRgbImageAt3780PixelsPerMetre)
{
    const auto png = quorvane::artwork::encodePng (quorvane::artwork::renderBackground());
    const auto* bytes = static_cast<const juce::uint8*> (png.getData());

    auto bigEndian = [bytes] (size_t at) { return (int) juce::ByteOrder::bigEndianInt (bytes + at); };

    ASSERT_GT (png.getSize(), 70u);
    EXPECT_EQ (juce::String ((const char*) bytes + 12, 4), "IHDR");
    EXPECT_EQ (bigEndian (16), 3200);
    EXPECT_EQ (bigEndian (20), 2000);
    EXPECT_EQ (bytes[24], 8); // bit depth
    EXPECT_EQ (bytes[25], 2); // colour type: RGB

    const auto chunk = std::search (bytes, bytes + png.getSize(), "pHYs", "pHYs" + 4);
    ASSERT_NE (chunk, bytes + png.getSize());
    const auto at = (size_t) (chunk - bytes) + 4;
    EXPECT_EQ (bigEndian (at), 3780);
    EXPECT_EQ (bigEndian (at + 4), 3780);
    EXPECT_EQ (bytes[at + 8], 1); // unit: metre

    // The framework's own reader still decodes it.
    const auto decoded = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
    EXPECT_EQ (decoded.getWidth(), 3200);
}
