// The editor as built: its children, their looks, attachments, fonts and layout.

#include "EditorHarness.h"

#include <set>

using namespace quorvane::test;

namespace
{
// The four control kinds the tests tell apart, chosen by kindOfName from a member name alone.
enum class Kind { slider, label, textButton, toggle };

// Tests run in a fixed order. A name ending in "Slider" or "Label" is settled before the
// "FilterBand" test, so "midFilterBand1Button" is a textButton while "midFilterShelf1Button" and
// "syncButton" fall through to toggle. Any name matching none of the tests counts as a toggle.
Kind kindOfName (const juce::String& name)
{
    if (name.endsWith ("Slider")) return Kind::slider;
    if (name.endsWith ("Label")) return Kind::label;
    if (name.contains ("FilterBand")) return Kind::textButton;
    return Kind::toggle;
}

// Uses dynamic_cast to check that the component really is the class its kind stands for. The
// trailing false is reached only if kind holds a value outside the four enumerators.
bool isOfKind (juce::Component& component, Kind kind)
{
    switch (kind)
    {
        case Kind::slider:     return dynamic_cast<juce::Slider*> (&component) != nullptr;
        case Kind::label:      return dynamic_cast<juce::Label*> (&component) != nullptr;
        case Kind::textButton: return dynamic_cast<juce::TextButton*> (&component) != nullptr;
        case Kind::toggle:     return dynamic_cast<juce::ToggleButton*> (&component) != nullptr;
    }
    return false;
}

// Which of the editor's looks draws a control, by its member name.
const juce::LookAndFeel& expectedLook (const Editor& editor, const juce::String& name)
{
    const auto& looks = editor.looks();
    // Drops the kind suffix to get the stem: 6 characters for "Slider", otherwise 5, which fits
    // "Label". For example, "leftDistColorLabel" gives "leftDistColor". Button names get a stem
    // too, but the two returns below decide them first.
    const auto stem = name.dropLastCharacters (name.endsWith ("Slider") ? 6 : 5);

    // Buttons are decided before any stem check: toggles take the sync-button look and band
    // selectors the text-button look.
    if (kindOfName (name) == Kind::toggle)     return looks.syncButton;
    if (kindOfName (name) == Kind::textButton) return looks.textButton;

    const auto isSlider = kindOfName (name) == Kind::slider;

    if (stem == "width")
        return isSlider ? static_cast<const juce::LookAndFeel&> (looks.largeRotarySlider) : looks.largeLabel;

    if (stem == "input" || stem == "mix" || stem == "output")
        return isSlider ? static_cast<const juce::LookAndFeel&> (looks.horizontalSlider) : looks.horizontalSliderLabel;

    // "Dist" and "Compress" are matched anywhere in the stem, so the column prefix does not
    // matter. For example, "rightCompressType" gets the small line rotary look, and its label gets
    // the smaller label look.
    if (stem.contains ("Dist") || stem.contains ("Compress"))
        return isSlider ? static_cast<const juce::LookAndFeel&> (looks.smallLineRotarySlider) : looks.smallerLabel;

    // Every other slider, such as the volume, pan and filter knobs, falls to the small dot rotary
    // look; its label gets the small label look.
    return isSlider ? static_cast<const juce::LookAndFeel&> (looks.smallDotRotarySlider) : looks.smallLabel;
}

// Compares the address of the expected look with each label look of looks(). For example,
// "inputLabel" resolves to horizontalSliderLabel and gets 16, while "midVolLabel" resolves to
// smallLabel and takes the default 12.
float expectedCaptionHeight (const Editor& editor, const juce::String& labelName)
{
    const auto& looks = editor.looks();
    const auto* look = &expectedLook (editor, labelName);

    if (look == &looks.largeLabel) return 17.0f;
    if (look == &looks.horizontalSliderLabel) return 16.0f;
    if (look == &looks.smallerLabel) return 11.0f;
    return 12.0f;
}

// gtest builds a new fixture for each TEST_F, so every test starts from its own harness with its
// own editor and processor.
class EditorStructure : public ::testing::Test, public EditorHarness {};
} // namespace

//==============================================================================
// The one test that pins the child order (later children are drawn in front, and
// keyboard focus follows it): each child is the control of that role.
TEST_F (EditorStructure, HasItsChildrenInCreationOrder)
{
    const auto& names = expectedChildNames();
    // Both counts are checked with ASSERT, so the indexed loop below cannot run past either the
    // name list or the face's children.
    ASSERT_EQ (names.size(), 143u);
    auto& face = editor->face();
    ASSERT_EQ (face.getNumChildComponents(), 143);

    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE (names[i].toStdString());
        // Compares pointers: the child at each index must be the very object the harness resolves
        // for that name, not just one of the same kind.
        EXPECT_EQ (face.getChildComponent ((int) i), &control (names[i]));
    }
}

TEST_F (EditorStructure, EachControlHasItsKindLookAndCursor)
{
    for (const auto& name : expectedChildNames())
    {
        auto& child = control (name);
        SCOPED_TRACE (name.toStdString());
        EXPECT_TRUE (isOfKind (child, kindOfName (name)));
        // Looks are compared by address, so a separate but identical look instance fails.
        EXPECT_EQ (&child.getLookAndFeel(), &expectedLook (*editor, name));

        // Labels are exempt from the cursor check; every other kind must show the pointing hand.
        if (kindOfName (name) != Kind::label)
        {
            EXPECT_EQ (child.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
        }
    }
}

// The looks draw only the shapes the editor gives them: the horizontal slider look
// only LinearHorizontal sliders, the band-selector look only buttons with all
// corners free.
TEST_F (EditorStructure, LooksOnlyGetTheShapesTheyDraw)
{
    const auto& looks = editor->looks();
    // Counting makes the test fail when the looks reach too few controls, not only the wrong ones.
    // Three horizontal sliders are expected (input, mix and output), and twelve band buttons (four
    // bands in each of three columns).
    int horizontalSliders = 0, bandButtons = 0;

    for (auto* child : editor->face().getChildren())
    {
        if (&child->getLookAndFeel() == &looks.horizontalSlider)
        {
            auto* slider = dynamic_cast<juce::Slider*> (child);
            // ASSERT_NE stops the whole test at the first child with this look that is not a
            // slider.
            ASSERT_NE (slider, nullptr);
            EXPECT_EQ (slider->getSliderStyle(), juce::Slider::LinearHorizontal);
            ++horizontalSliders;
        }
        else if (&child->getLookAndFeel() == &looks.textButton)
        {
            auto* button = dynamic_cast<juce::Button*> (child);
            ASSERT_NE (button, nullptr);
            EXPECT_FALSE (button->isConnectedOnLeft() || button->isConnectedOnRight() || button->isConnectedOnTop()
                          || button->isConnectedOnBottom());
            ++bandButtons;
        }
    }

    EXPECT_EQ (horizontalSliders, 3);
    EXPECT_EQ (bandButtons, 12);
}

TEST_F (EditorStructure, OpensAtAFixedSize)
{
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 800, 500));
    EXPECT_FALSE (editor->isResizable());
}

TEST_F (EditorStructure, CaptionsAndButtonTextsAreTheControlsOwn)
{
    struct Case { const char* name; const char* text; };
    const Case cases[] = {
        { "widthLabel", "Width" },          { "midVolLabel", "Vol" },          { "leftPanLabel", "Pan" },
        { "rightFilterFreq3Label", "Freq" }, { "midFilterQ2Label", "Q" },       { "leftFilterGain4Label", "Gain" },
        { "midDistColorLabel", "Color" },   { "rightDistGainLabel", "Gain" },  { "leftCompressTypeLabel", "Type" },
        { "midCompressGainLabel", "Gain" }, { "inputLabel", "Input" },         { "mixLabel", "Mix" },
        { "outputLabel", "Output" },        { "midPhaseButton", "Phase" },     { "leftMuteButton", "Mute" },
        { "rightFilterShelf4Button", "Shelf" }, { "leftFlipButton", "Flip" }, { "syncButton", "Sync" },
        { "midFilterBand1Button", "1" },    { "rightFilterBand4Button", "4" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& component = control (c.name);

        // Labels are checked by their text. Anything else is cast to Button&, which throws
        // std::bad_cast for a control that is neither, so gtest reports a failure.
        if (auto* label = dynamic_cast<juce::Label*> (&component))
            EXPECT_EQ (label->getText(), c.text);
        else
            EXPECT_EQ (dynamic_cast<juce::Button&> (component).getButtonText(), c.text);
    }
}

TEST_F (EditorStructure, SlidersShowNoTextBoxAndCaptionsEditOnASingleClick)
{
    for (const auto& name : expectedChildNames())
    {
        SCOPED_TRACE (name.toStdString());

        if (auto* slider = dynamic_cast<juce::Slider*> (&control (name)))
        {
            EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
            // Only the three bottom sliders are linear; every other slider must be a rotary
            // vertical-drag knob.
            const auto linear = name == "inputSlider" || name == "mixSlider" || name == "outputSlider";
            EXPECT_EQ (slider->getSliderStyle(), linear ? juce::Slider::LinearHorizontal : juce::Slider::RotaryVerticalDrag);
        }

        if (auto* label = dynamic_cast<juce::Label*> (&control (name)))
        {
            EXPECT_TRUE (label->isEditableOnSingleClick());
            EXPECT_FALSE (label->isEditableOnDoubleClick());
            EXPECT_FALSE (label->doesLossOfFocusDiscardChanges());
            EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
        }
    }
}

TEST_F (EditorStructure, CaptionFontsAreDMSansAtTheHeightOfTheirFamily)
{
    for (const auto& name : expectedChildNames())
    {
        if (auto* label = dynamic_cast<juce::Label*> (&control (name)))
        {
            SCOPED_TRACE (name.toStdString());
            EXPECT_FLOAT_EQ (label->getFont().getHeight(), expectedCaptionHeight (*editor, name));
            EXPECT_EQ (label->getFont().getTypefaceName(), "DM Sans");
        }
    }
}

TEST_F (EditorStructure, BandButtonsFormOneRadioGroupPerColumn)
{
    // The group ids 1, 2 and 3 make the band selectors within a column exclusive, but leave them
    // independent of the other columns.
    const std::pair<const char*, int> columns[] = { { "mid", 1 }, { "left", 2 }, { "right", 3 } };

    for (const auto& [column, group] : columns)
    {
        for (int band = 1; band <= 4; ++band)
        {
            auto& button = bandButton (column, band);
            EXPECT_EQ (button.getRadioGroupId(), group);
            EXPECT_TRUE (button.getClickingTogglesState());
            EXPECT_EQ (button.getName(), juce::String (band));
        }
    }
}

//==============================================================================
// Every parameter but the three band selectors drives exactly one control, the one
// named after it: so each of the 73 attachments exists and binds the right pair.
TEST_F (EditorStructure, EachAttachmentBindsItsParameterToItsControl)
{
    // Records one number per expected child, in child order: a slider's value, a toggle's state as
    // 0 or 1, and 0 for every other kind. Labels and text buttons therefore never count as
    // changed.
    auto controlStates = [this]
    {
        std::vector<double> states;

        for (const auto& name : expectedChildNames())
        {
            auto& child = control (name);

            if (auto* s = dynamic_cast<juce::Slider*> (&child))
                states.push_back (s->getValue());
            else if (auto* b = dynamic_cast<juce::ToggleButton*> (&child))
                states.push_back (b->getToggleState() ? 1.0 : 0.0);
            else
                states.push_back (0.0);
        }

        return states;
    };

    int attachedParameters = 0;

    for (const auto& spec : quorvane::parameterSpecs())
    {
        SCOPED_TRACE (spec.id.toStdString());
        auto* parameter = processor.parameters.getParameter (spec.id);
        const auto defaultValue = parameter->getDefaultValue();
        const auto before = controlStates();

        // Moves the parameter to the far end of its normalised range from its default: 0 when the
        // default is above 0.5, otherwise 1. This means the value always changes; for example, a
        // default of 0.5 is sent to 1. The default is then restored so the next parameter starts
        // from the same state.
        parameter->setValueNotifyingHost (defaultValue > 0.5f ? 0.0f : 1.0f);
        const auto after = controlStates();
        parameter->setValueNotifyingHost (defaultValue);

        std::vector<juce::String> changed;

        // Both snapshots line up with expectedChildNames, so each changed entry's name is found by
        // its position.
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                changed.push_back (expectedChildNames()[i]);

        // Band selectors drive no attached control, so moving them must leave every recorded value
        // unchanged.
        if (spec.kind == quorvane::RangeKind::BandSelector)
        {
            EXPECT_TRUE (changed.empty());
            continue;
        }

        // Switch parameters bind the "Button" of the same id and all others the "Slider"; for
        // example, "midPhase" must change exactly "midPhaseButton".
        const auto suffix = spec.kind == quorvane::RangeKind::Switch ? "Button" : "Slider";
        ASSERT_EQ (changed.size(), 1u);
        EXPECT_EQ (changed.front(), spec.id + suffix);
        ++attachedParameters;
    }

    // The total guards against specs being skipped by an early continue or a missing attachment.
    EXPECT_EQ (attachedParameters, 73);
}

TEST_F (EditorStructure, SlidersTakeTheirParametersRange)
{
    struct Case { const char* id; double start, end, interval; };
    const Case cases[] = {
        { "width", 0, 100, 0.01 },         { "leftPan", -100, 100, 0.01 },   { "midFilterFreq2", 19, 20000, 1 },
        { "rightFilterQ4", 0.1, 18, 0.01 }, { "midDistColor", 0, 4, 1 },      { "leftCompressGain", 0, 24, 0.01 },
        { "output", -24, 24, 0.01 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        // Range ends and interval are compared within 1e-6 rather than exactly.
        const auto range = slider (c.id).getRange();
        EXPECT_NEAR (range.getStart(), c.start, 1e-6);
        EXPECT_NEAR (range.getEnd(), c.end, 1e-6);
        EXPECT_NEAR (slider (c.id).getInterval(), c.interval, 1e-6);
    }
}

//==============================================================================
TEST_F (EditorStructure, ControlsSitAtTheirRectangles)
{
    struct Case { const char* name; int x, y, w, h; };
    // Filter knobs of different bands in one column share a rectangle. For example,
    // midFilterFreq1Slider and midFilterFreq4Slider both sit at (330, 268).
    const Case cases[] = {
        { "widthSlider", 350, 81, 100, 100 },       { "widthLabel", 367, 186, 65, 17 },
        { "leftVolSlider", 86, 151, 38, 38 },       { "midVolSlider", 301, 151, 38, 38 },     { "rightVolSlider", 625, 151, 38, 38 },
        { "leftPanSlider", 137, 151, 38, 38 },      { "midPanSlider", 461, 151, 38, 38 },     { "rightPanSlider", 678, 151, 38, 38 },
        { "leftFilterFreq1Slider", 60, 268, 38, 38 }, { "midFilterFreq1Slider", 330, 268, 38, 38 },
        { "midFilterFreq4Slider", 330, 268, 38, 38 }, { "rightFilterQ3Slider", 651, 268, 38, 38 },
        { "leftFilterGain2Slider", 163, 268, 38, 38 }, { "midFilterGain4Slider", 433, 268, 38, 38 },
        { "leftDistColorSlider", 36, 355, 35, 35 }, { "midDistGainSlider", 353, 355, 35, 35 },
        { "rightCompressTypeSlider", 682, 355, 35, 35 }, { "leftCompressGainSlider", 190, 355, 35, 35 },
        { "leftVolLabel", 78, 191, 53, 12 },        { "midPanLabel", 453, 191, 53, 12 },      { "rightPanLabel", 669, 191, 53, 12 },
        { "midFilterFreq3Label", 322, 308, 53, 12 }, { "leftFilterQ1Label", 104, 308, 53, 12 },
        { "rightFilterGain2Label", 695, 308, 53, 12 }, { "rightDistColorLabel", 568, 394, 49, 11 },
        { "midDistGainLabel", 346, 394, 49, 11 },   { "leftCompressTypeLabel", 136, 394, 49, 11 },
        { "rightCompressGainLabel", 723, 394, 49, 11 },
        { "leftFilterBand1Button", 57, 244, 35, 16 }, { "midFilterBand2Button", 364, 244, 35, 16 },
        { "rightFilterBand3Button", 671, 244, 35, 16 }, { "midFilterBand4Button", 439, 244, 35, 16 },
        { "leftFlipButton", 112, 129, 48, 14 },     { "rightFlipButton", 651, 129, 48, 14 },
        { "midPhaseButton", 459, 82, 48, 14 },      { "rightMuteButton", 728, 101, 48, 14 },
        { "leftFilterShelf1Button", 182, 221, 48, 14 }, { "leftFilterShelf4Button", 182, 221, 48, 14 },
        { "midFilterShelf4Button", 451, 221, 48, 14 }, { "rightFilterShelf1Button", 721, 221, 48, 14 },
        { "syncButton", 379, 418, 48, 14 },
        { "inputSlider", 17, 455, 178, 15 },        { "inputLabel", 73, 476, 65, 17 },
        { "mixSlider", 311, 455, 178, 15 },         { "mixLabel", 367, 476, 65, 17 },
        { "outputSlider", 605, 455, 178, 15 },      { "outputLabel", 662, 476, 65, 17 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (control (c.name).getBounds(), juce::Rectangle<int> (c.x, c.y, c.w, c.h));
    }
}

// Every band's knobs share the band-1 rectangles of their column, and every caption
// is centred on its control (the layout's whole-pixel rectangles leave up to 1.5 px).
TEST_F (EditorStructure, BandsShareTheirRectanglesAndCaptionsAreCentred)
{
    for (juce::String column : { "mid", "left", "right" })
    {
        // For each column, bands 2 to 4 of every filter knob must sit exactly on band 1's
        // rectangle.
        for (juce::String knob : { "FilterFreq", "FilterQ", "FilterGain" })
            for (int band = 2; band <= 4; ++band)
                EXPECT_EQ (slider (column + knob + juce::String (band)).getBounds(),
                           slider (column + knob + "1").getBounds());

        for (const auto& word : columnKnobWords())
        {
            SCOPED_TRACE ((column + word).toStdString());
            // Worked example: leftVolSlider's centre is 86 + 38/2 = 105 and leftVolLabel's is 78 +
            // 53/2 = 104.5, a 0.5 px offset well within the 1.5 px allowed.
            EXPECT_NEAR (label (column + word).getBounds().toFloat().getCentreX(),
                         slider (column + word).getBounds().toFloat().getCentreX(), 1.5f);
        }
    }
}

TEST_F (EditorStructure, EveryControlLiesInsideTheWindow)
{
    auto& face = editor->face();
    // The face must cover the editor's whole area once mapped into editor coordinates. Each child
    // is then checked against the face's local bounds.
    EXPECT_EQ (editor->getLocalArea (&face, face.getLocalBounds()), editor->getLocalBounds());

    for (auto* child : face.getChildren())
        EXPECT_TRUE (face.getLocalBounds().contains (child->getBounds()));
}

//==============================================================================
// Opening editors side by side and one after the other builds the caption
// typefaces once: every editor's captions of a family share one typeface object,
// the four families have four, and closing the editors releases their fonts.
TEST (EditorLifetime, CaptionTypefacesAreCreatedOncePerProcess)
{
    // Returns the typeface pointer, so families are compared by object identity rather than by
    // typeface name.
    auto typefaceOf = [] (EditorHarness& h, const char* id) { return h.label (id).getFont().getTypefacePtr(); };

    juce::Typeface::Ptr small, smaller, large, horizontal;
    int referencesWithoutEditors = 0;

    {
        // Two editors exist at once: the first supplies reference typefaces, and the second must
        // reuse the same objects.
        EditorHarness first, second;
        small = typefaceOf (first, "midVol");
        smaller = typefaceOf (first, "leftDistColor");
        large = typefaceOf (first, "width");
        horizontal = typefaceOf (first, "mix");

        // A set of raw pointers holds four entries only if the four families use four distinct
        // objects.
        const std::set<juce::Typeface*> families { small.get(), smaller.get(), large.get(), horizontal.get() };
        EXPECT_EQ (families.size(), 4u);

        for (const auto& word : columnKnobWords())
        {
            // The same "Dist"/"Compress" rule as expectedLook decides which family a right-column
            // caption belongs to.
            const auto& expected = word.contains ("Dist") || word.contains ("Compress") ? smaller : small;
            EXPECT_EQ (typefaceOf (second, ("right" + word).toRawUTF8()), expected);
        }

        EXPECT_EQ (typefaceOf (second, "width"), large);
        EXPECT_EQ (typefaceOf (second, "output"), horizontal);
    }

    // Read after both editors are gone, while the local Ptrs still hold references, giving a
    // baseline without editors.
    referencesWithoutEditors = small->getReferenceCount();

    {
        EditorHarness reopened;
        EXPECT_EQ (typefaceOf (reopened, "leftVol"), small);
        // A live editor must add references on top of the baseline, and closing it must bring the
        // count back exactly.
        EXPECT_GT (small->getReferenceCount(), referencesWithoutEditors);
    }

    EXPECT_EQ (small->getReferenceCount(), referencesWithoutEditors);
}

// Closing the window in the middle of a drag or of a typed entry leaves the
// processor's parameters as the interaction had set them.
TEST (EditorLifetime, ClosingWhileDraggingOrEditingIsClean)
{
    {
        InteractiveEditor window;
        auto& knob = window.slider ("midVol");
        // The knob is pressed and dragged, and the button is still down when the editor is
        // destroyed.
        window.press (knob);
        window.dragBy (knob, -30.0f);
        const auto dragged = window.value ("midVol");
        EXPECT_GT (dragged, 0.0f);
        EXPECT_TRUE (knob.isMouseButtonDown());

        // Destroying the editor mid-drag must leave the parameter at the value the drag had
        // reached.
        window.editor.reset();
        EXPECT_EQ (window.value ("midVol"), dragged);
    }

    {
        InteractiveEditor window;
        window.click (window.label ("leftPan"));
        ASSERT_NE (window.label ("leftPan").getCurrentTextEditor(), nullptr);
        // The typed "25" is never committed, and after the editor is destroyed the parameter reads
        // -100, not 25.
        window.type ("25");

        window.editor.reset();
        EXPECT_EQ (window.value ("leftPan"), -100.0f);
    }
}
