// The window around the picture: scales, a host's forced window size, the menu
// the logo and a right click open, the listen badge and the user's preferences.

#include "EditorHarness.h"
#include "GoldenImages.h"
#include "Snapshot.h"

using namespace quorvane::test;
using quorvane::ListenMode;
using quorvane::editor::UserSettings;

namespace
{
juce::Image render (Editor& editor) { return quorvane::snapshot::renderComponent (editor, 1.0f); }

/** Each test starts from the first-run preferences, in the run's own folder. */
class EditorFrame : public ::testing::Test
{
protected:
    EditorFrame() { UserSettings::folder().deleteRecursively(); }
    ~EditorFrame() override { UserSettings::folder().deleteRecursively(); }
};

::testing::AssertionResult allBlackOutside (const juce::Image& image, juce::Rectangle<int> inner)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! inner.contains (x, y) && image.getPixelAt (x, y).withAlpha (1.0f) != juce::Colours::black)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not black";
    return ::testing::AssertionSuccess();
}
} // namespace

//==============================================================================
// 100 % is today's picture and 200 % today's 2x picture, pixel for pixel, as the
// window shows them; the other scales size the window and leave the layout alone.
TEST_F (EditorFrame, ScalesShowTheCommittedPicturesAndSizeTheWindow)
{
    EditorHarness h;
    auto& editor = *h.editor;
    EXPECT_EQ (editor.getScalePercent(), 100);

    struct Case { int percent, width, height; const char* golden; };
    const Case cases[] = { { 200, 1600, 1000, "editor-default@2x" }, { 75, 600, 375, nullptr }, { 125, 1000, 625, nullptr },
                           { 150, 1200, 750, nullptr }, { 100, 800, 500, "editor-default" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        editor.setScalePercent (c.percent);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (editor.face().getBounds(), juce::Rectangle<int> (0, 0, 800, 500));
        EXPECT_EQ (editor.getLocalArea (&editor.face(), editor.face().getLocalBounds()), editor.getLocalBounds());
        EXPECT_EQ (h.control ("midVolSlider").getBounds(), juce::Rectangle<int> (301, 151, 38, 38));

        if (c.golden != nullptr)
            EXPECT_EQ (differingPixels (goldenImage (c.golden), render (editor), editor.getLocalBounds()), 0);
    }
}

// A host that forces another window size gets the picture unstretched: at its own
// size and centred when there is room, scaled down with its aspect kept when not.
// Moved off the window's origin, the looks' anti-aliased edges round a little
// differently (a few dozen pixels, by a few levels); a stretched picture, as
// the editor used to draw it, moves everything.
TEST_F (EditorFrame, AForcedWindowSizeNeverStretchesThePicture)
{
    const auto isThePicture = [] (const juce::Image& expected, const juce::Image& actual, juce::Rectangle<int> area)
        -> ::testing::AssertionResult
    {
        const auto difference = compareImages (expected, actual, area);
        const auto allowed = expected.getWidth() * expected.getHeight() / 2000;
        if (difference.differingPixels >= 0 && difference.differingPixels <= allowed && difference.largestChannelDifference <= 32)
            return ::testing::AssertionSuccess() << difference.differingPixels << " pixels differ, by at most "
                                                 << difference.largestChannelDifference;
        return ::testing::AssertionFailure() << difference.differingPixels << " pixels differ (-1: size), by up to "
                                             << difference.largestChannelDifference;
    };

    EditorHarness h;
    auto& editor = *h.editor;

    // As jalv.gtk3 did: 820 x 560 around an 800 x 500 editor.
    editor.setSize (820, 560);
    const auto forced = render (editor);
    const juce::Rectangle<int> centred (10, 30, 800, 500);
    EXPECT_TRUE (isThePicture (goldenImage ("editor-default"), forced, centred));
    EXPECT_TRUE (allBlackOutside (forced, centred));
    // The controls stay on their artwork.
    auto& knob = h.control ("leftFilterFreq1Slider");
    EXPECT_EQ (editor.getLocalArea (&knob, knob.getLocalBounds()), juce::Rectangle<int> (70, 298, 38, 38));

    // What stretching the artwork under controls that stay put looks like: the
    // comparison above would see it.
    {
        EditorHarness stretched;
        stretched.editor->face().setSize (820, 560);
        const auto old = quorvane::snapshot::renderComponent (stretched.editor->face(), 1.0f);
        EXPECT_FALSE (isThePicture (goldenImage ("editor-default"), old, { 0, 0, 800, 500 }));
    }

    // At 200 % with room to spare: the 2x picture, centred.
    editor.setScalePercent (200);
    editor.setSize (1700, 1100);
    const auto forcedLarge = render (editor);
    const juce::Rectangle<int> centredLarge (50, 50, 1600, 1000);
    EXPECT_TRUE (isThePicture (goldenImage ("editor-default@2x"), forcedLarge, centredLarge));
    EXPECT_TRUE (allBlackOutside (forcedLarge, centredLarge));

    // Too small a window, of another aspect: the picture shrinks as a whole, as
    // the 75 % scale shows it.
    editor.setScalePercent (100);
    editor.setSize (600, 500);
    const auto shrunk = render (editor);
    EditorHarness reference;
    reference.editor->setScalePercent (75);
    const juce::Rectangle<int> inside (0, 62, 600, 375);
    EXPECT_TRUE (isThePicture (render (*reference.editor), shrunk, inside));
    EXPECT_TRUE (allBlackOutside (shrunk, inside));

    // Back at its own size, the window is today's picture exactly.
    editor.setSize (800, 500);
    EXPECT_EQ (differingPixels (goldenImage ("editor-default"), render (editor), editor.getLocalBounds()), 0);
}

TEST_F (EditorFrame, ScaleIsRememberedForTheUsersNextEditorAndNotSaved)
{
    juce::MemoryBlock before, after;
    {
        EditorHarness h;
        h.processor.getStateInformation (before);
        h.editor->setScalePercent (150);
        h.processor.getStateInformation (after);
    }
    EXPECT_EQ (before, after);
    EXPECT_EQ (UserSettings (UserSettings::folder()).scalePercent(), 150);

    // Another instance's editor opens at the user's scale.
    EditorHarness next;
    EXPECT_EQ (next.editor->getScalePercent(), 150);
    EXPECT_EQ (next.editor->getBounds(), juce::Rectangle<int> (0, 0, 1200, 750));
}

// The host's own factor is applied by the framework to the whole window; the
// chosen scale applies within it.
TEST_F (EditorFrame, TheHostsScaleFactorScalesTheWindowOnTopOfTheChosenScale)
{
    EditorHarness h;
    h.editor->setScalePercent (125);
    h.editor->setScaleFactor (1.5f);
    EXPECT_EQ (h.editor->getBounds().getWidth(), 1000);
    EXPECT_EQ (h.editor->getTransform(), juce::AffineTransform::scale (1.5f));

    auto menu = h.editor->makeMenu();
    bool namesHost = false;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        namesHost = namesHost || it.getItem().text == "Host 150 %";
    EXPECT_TRUE (namesHost);
}

//==============================================================================
TEST_F (EditorFrame, TheLogoAndARightClickOnTheBackgroundOpenTheMenu)
{
    InteractiveEditor window;
    ASSERT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    window.click (window.editor->logoButton());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());

    // A left click on the background elsewhere opens nothing; a right click does.
    window.click (window.editor->face());
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    window.click (window.editor->face(), juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    dispatchPendingMessages();
}

TEST_F (EditorFrame, ListeningToMidOrSideShowsABadgeAndStereoIsTodaysPicture)
{
    EditorHarness h;
    auto& editor = *h.editor;
    EXPECT_FALSE (editor.listenBadge().isVisible());

    const std::pair<ListenMode, const char*> cases[] = { { ListenMode::mid, "Listening to Mid" },
                                                         { ListenMode::side, "Listening to Side" } };
    for (const auto& [mode, text] : cases)
    {
        editor.setListenMode (mode);
        EXPECT_EQ (h.processor.getListenMode(), mode);
        EXPECT_TRUE (editor.listenBadge().isVisible());
        EXPECT_EQ (editor.listenBadge().getText(), text);

        // Amber where the artwork is black.
        const auto badgeArea = editor.listenBadge().getBounds();
        EXPECT_EQ (render (editor).getPixelAt (badgeArea.getX() + 4, badgeArea.getCentreY()).withAlpha (1.0f),
                   juce::Colour (0xffffb000));
    }

    editor.setListenMode (ListenMode::stereo);
    EXPECT_FALSE (editor.listenBadge().isVisible());
    EXPECT_EQ (differingPixels (goldenImage ("editor-default"), render (editor), editor.getLocalBounds()), 0);

    // A new editor shows the processor's mode.
    h.processor.setListenMode (ListenMode::side);
    h.editor = std::make_unique<Editor> (h.processor, h.processor.parameters);
    EXPECT_TRUE (h.editor->listenBadge().isVisible());
}

TEST_F (EditorFrame, ClickingTheBadgeReturnsToStereo)
{
    InteractiveEditor window;
    window.editor->setListenMode (ListenMode::mid);
    auto& badge = const_cast<quorvane::editor::ListenBadge&> (window.editor->listenBadge());
    window.click (badge);
    EXPECT_EQ (window.processor.getListenMode(), ListenMode::stereo);
    EXPECT_FALSE (badge.isVisible());
}

TEST_F (EditorFrame, MenuItemsReachTheProcessor)
{
    EditorHarness h;
    auto menu = h.editor->makeMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.text == "4x" || item.text == "Side" || item.text == "125 %")
            item.action();
    }
    EXPECT_EQ (h.processor.getOversamplingFactor(), 4);
    EXPECT_EQ (h.processor.getListenMode(), ListenMode::side);
    EXPECT_EQ (h.editor->getScalePercent(), 125);
    EXPECT_TRUE (h.editor->listenBadge().isVisible());
}

//==============================================================================
// The meter panel opens below the 800 x 500 area, which stays exactly as it was,
// meters only while shown, and is remembered for the user's next editor.
TEST_F (EditorFrame, MetersGrowTheWindowBelowAnUnchangedPicture)
{
    juce::MemoryBlock before, after;
    {
        EditorHarness h;
        auto& editor = *h.editor;
        auto& metering = h.processor.getMetering();
        h.processor.getStateInformation (before);
        EXPECT_FALSE (editor.areMetersShown());
        EXPECT_FALSE (metering.isActive());

        editor.setMetersShown (true);
        ASSERT_NE (editor.getMeterPanel(), nullptr);
        const auto panelHeight = quorvane::editor::MeterPanel::height;
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 500 + panelHeight));
        EXPECT_EQ (editor.getLocalArea (editor.getMeterPanel(), editor.getMeterPanel()->getLocalBounds()),
                   juce::Rectangle<int> (0, 500, 800, panelHeight));
        EXPECT_TRUE (metering.isActive());
        EXPECT_EQ (differingPixels (goldenImage ("editor-default"), render (editor), { 0, 0, 800, 500 }), 0);

        // Scaled with the rest.
        editor.setScalePercent (200);
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1600, 1000 + 2 * panelHeight));
        EXPECT_EQ (differingPixels (goldenImage ("editor-default@2x"), render (editor), { 0, 0, 1600, 1000 }), 0);
        editor.setScalePercent (100);

        // The menu shows it ticked and hides it.
        auto menu = editor.makeMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "Meters")
            {
                EXPECT_TRUE (it.getItem().isTicked);
                it.getItem().action();
            }
        EXPECT_FALSE (editor.areMetersShown());
        EXPECT_FALSE (metering.isActive());
        EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 500));
        EXPECT_EQ (differingPixels (goldenImage ("editor-default"), render (editor), editor.getLocalBounds()), 0);

        editor.setMetersShown (true);
        h.processor.getStateInformation (after);
    }
    EXPECT_EQ (before, after);
    EXPECT_TRUE (UserSettings (UserSettings::folder()).metersShown());

    // The next editor opens with the panel, and closing it stops the metering.
    Processor processor;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        EXPECT_NE (dynamic_cast<Editor&> (*editor).getMeterPanel(), nullptr);
        EXPECT_TRUE (processor.getMetering().isActive());
    }
    EXPECT_FALSE (processor.getMetering().isActive());
}
