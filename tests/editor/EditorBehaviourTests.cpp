// The editor driven the way a user drives it: mouse presses, drags, wheel turns,
// clicks and typing go through the window, the way the operating system's events do.

#include "EditorHarness.h"
#include "Snapshot.h"

using namespace quorvane::test;

namespace
{
class EditorBehaviour : public ::testing::Test, public InteractiveEditor
{
protected:
    /** Presses a knob without moving, returns the caption text while it is held. */
    juce::String textWhileHeld (const juce::String& id)
    {
        // The caption is read between the press and the release on purpose: once released, the
        // label goes back to its caption, which the test for held knobs checks right after calling
        // this.
        press (slider (id));
        const auto text = label (id).getText();
        release();
        return text;
    }

    // Returns the label's open text editor, or nullptr when the click opened none, as for a
    // disabled band gain knob.
    juce::TextEditor* openCaptionEditor (const juce::String& id)
    {
        click (label (id));
        return label (id).getCurrentTextEditor();
    }

    /** Types into a caption's editor and ends the entry with a key. */
    void typeInto (const juce::String& id, const juce::String& text, int endingKey)
    {
        // A failed ASSERT in a void helper returns from this helper only, so the typing and key
        // are skipped but the calling test goes on and reports its own expectations too.
        ASSERT_NE (openCaptionEditor (id), nullptr);
        type (text);
        // The key decides the outcome: return commits the typed text, escape leaves the value as
        // it was, as the typed-entry cases show.
        pressKey (endingKey);
    }

    // Values come in the order of parameterSpecs(), so two calls with the same prefix give vectors
    // that compare element by element. Switches are included, unlike in rightMirrorsLeft.
    std::vector<float> columnValues (const juce::String& prefix) const
    {
        std::vector<float> values;

        for (const auto& spec : quorvane::parameterSpecs())
            if (spec.id.startsWith (prefix))
                values.push_back (value (spec.id));

        return values;
    }

    /** Gives the Right column values that differ from the Left column's. */
    void detuneRightColumn()
    {
        // These are set by automation, which never copies between the side columns, so afterwards
        // Right really differs from Left. Two of them are read back later: rightPan 33 becomes
        // leftPan -33 and rightDistColor 2 becomes leftDistColor 2 when a linked Right edit copies
        // the column over.
        automate ("rightVol", -7.5f);
        automate ("rightPan", 33.0f);
        automate ("rightFilter", 3.0f);
        automate ("rightFilterFreq2", 880.0f);
        automate ("rightFilterQ4", 3.3f);
        automate ("rightDistColor", 2.0f);
        automate ("rightCompressGain", 9.0f);
    }

    /** The Right column's 19 linked values are the Left column's, pan mirrored. */
    ::testing::AssertionResult rightMirrorsLeft() const
    {
        // Only non-switch Left parameters are compared; switches are copied by their own rules and
        // are checked separately where a test needs them.
        for (const auto& spec : quorvane::parameterSpecs())
        {
            if (! spec.id.startsWith ("left") || spec.kind == quorvane::RangeKind::Switch)
                continue;

            // Dropping the four letters of "left" gives the shared word, e.g. "leftFilterQ4" gives
            // "FilterQ4", which is then looked up as "rightFilterQ4".
            const auto word = spec.id.substring (4);
            const auto expected = word == "Pan" ? -value (spec.id) : value (spec.id);

            // The tolerance of 1e-4 allows for float rounding in the copy and the pan negation;
            // the failure message names the first pair that differs.
            if (std::abs (value ("right" + word) - expected) > 1.0e-4f)
                return ::testing::AssertionFailure() << "right" << word << " is " << value ("right" + word)
                                                     << ", left" << word << " is " << value (spec.id);
        }

        return ::testing::AssertionSuccess();
    }

    // A knob counts only when both its slider and its label are visible. Bands go 1 to 4 and knobs
    // Freq, Q, Gain within each, so one shown band gives exactly the three names in the order
    // expectBandView expects.
    juce::StringArray visibleBandKnobs (const juce::String& column) const
    {
        juce::StringArray visible;

        for (int band = 1; band <= 4; ++band)
            for (juce::String knob : { "FilterFreq", "FilterQ", "FilterGain" })
                if (slider (column + knob + juce::String (band)).isVisible()
                    && label (column + knob + juce::String (band)).isVisible())
                    visible.add (knob + juce::String (band));

        return visible;
    }

    // Returns 0 when no button is on, the band when exactly one is, and -1 when two or more are:
    // with bands 2 and 4 on, band 2 sets 2, then band 4 finds it non-zero and sets -1, which
    // stays.
    int selectedBandButton (const juce::String& column) const
    {
        int selected = 0;

        for (int band = 1; band <= 4; ++band)
            if (bandButton (column, band).getToggleState())
                selected = selected == 0 ? band : -1; // -1: more than one on

        return selected;
    }

    // One band's view means its three knobs alone, its button alone, and shelf switch 1 shown only
    // for band 1 and shelf switch 4 only for band 4.
    void expectBandView (const juce::String& column, int band)
    {
        SCOPED_TRACE ((column + " band " + juce::String (band)).toStdString());
        const auto b = juce::String (band);
        EXPECT_EQ (visibleBandKnobs (column), juce::StringArray ("FilterFreq" + b, "FilterQ" + b, "FilterGain" + b));
        EXPECT_EQ (selectedBandButton (column), band);
        EXPECT_EQ (toggle (column + "FilterShelf1").isVisible(), band == 1);
        EXPECT_EQ (toggle (column + "FilterShelf4").isVisible(), band == 4);
    }
};
} // namespace

//==============================================================================
// Part of the caption's job: while its knob is held it shows the value.
TEST_F (EditorBehaviour, HeldKnobShowsItsValueText)
{
    struct Case { const char* id; float value; const char* text; };
    // Zero values show no decimals ("0 dB"), others two ("0.01 dB", 12.345 gives "12.35 dB");
    // frequencies below 1000 Hz show whole hertz, from 1000 Hz on two decimals of kHz, and 19 Hz
    // shows "OFF". A press on the horizontal mix and input sliders moves their thumbs to the
    // centre, so only centre values read back unchanged while held.
    const Case cases[] = {
        { "midVol", 0.0f, "0 dB" },               { "midVol", -3.5f, "-3.50 dB" },
        { "midVol", 0.01f, "0.01 dB" },            { "leftPan", -100.0f, "-100.00 %" },
        { "rightPan", 100.0f, "100.00 %" },        { "width", 0.0f, "0 %" },
        { "width", 50.0f, "50.00 %" },             { "midVol", -24.0f, "-24.00 dB" },
        { "mix", 50.0f, "50.00 %" },               { "input", 0.0f, "0 dB" }, // thumbs at the centre
        { "midFilterQ1", 0.7f, "0.70" },
        { "midFilterQ1", 18.0f, "18.00" },         { "midFilterFreq1", 19.0f, "OFF" },
        { "midFilterFreq1", 20.0f, "20 Hz" },      { "midFilterFreq1", 999.0f, "999 Hz" },
        { "midFilterFreq1", 1000.0f, "1.00 kHz" }, { "midFilterFreq1", 2500.0f, "2.50 kHz" },
        { "midFilterFreq1", 20000.0f, "20.00 kHz" }, { "leftFilterGain1", 12.345f, "12.35 dB" },
        { "midDistColor", 0.0f, "Warm" },          { "midDistColor", 1.0f, "Tube" },
        { "midDistColor", 4.0f, "Destroy" },       { "rightDistGain", 24.0f, "24.00 dB" },
        { "midCompressType", 2.0f, "Punch" },      { "leftCompressType", 4.0f, "Limit" },
        { "midCompressType", 0.0f, "Soft" },       { "midCompressGain", 0.0f, "0 dB" },
    };

    // With the link off, pressing a side knob cannot copy its column onto the other side and
    // change values that later cases set.
    automate (syncID, 0.0f);
    automate ("leftFilterShelf1", 1.0f); // so its band-1 gain knob can be pressed
    // A disabled gain knob cannot be turned, so without this check the leftFilterGain1 case would
    // fail for a reason other than its text.
    ASSERT_TRUE (slider ("leftFilterGain1").isEnabled());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + juce::String (c.value));
        automate (c.id, c.value);
        EXPECT_EQ (textWhileHeld (c.id), c.text);
        EXPECT_NE (label (c.id).getText(), c.text); // the caption is back
    }
}

TEST_F (EditorBehaviour, CaptionFollowsADragAndReturnsOnRelease)
{
    auto& knob = slider ("midVol");
    press (knob);
    dragBy (knob, -50.0f);
    const auto shown = label ("midVol").getText();
    EXPECT_GT (value ("midVol"), 0.0f);
    // juce::String (value, 2) formats with two decimals, the same as the held text, so the caption
    // must show the live dragged value, not the value at the press.
    EXPECT_EQ (shown, juce::String (value ("midVol"), 2) + " dB");

    release();
    EXPECT_EQ (label ("midVol").getText(), "Vol");
}

// A press on a horizontal slider moves its thumb there, and the caption shows where.
TEST_F (EditorBehaviour, PressOnAHorizontalSliderShowsTheValueItJumpedTo)
{
    // Starting at 100 makes the jump to 50 an actual change rather than a value already there.
    ASSERT_EQ (value ("mix"), 100.0f);
    press (slider ("mix"));
    EXPECT_EQ (value ("mix"), 50.0f);
    EXPECT_EQ (label ("mix").getText(), "50.00 %");
    release();
    EXPECT_EQ (label ("mix").getText(), "Mix");
}

TEST_F (EditorBehaviour, WheelAndAutomationMoveTheKnobButNotTheCaption)
{
    // A wheel turn changes the value but, being no held press, leaves the caption showing its
    // name.
    wheel (slider ("midPan"), 0.5f);
    EXPECT_GT (value ("midPan"), 0.0f);
    EXPECT_EQ (label ("midPan").getText(), "Pan");

    automate ("midDistGain", 10.0f);
    EXPECT_FLOAT_EQ ((float) slider ("midDistGain").getValue(), 10.0f);
    EXPECT_EQ (label ("midDistGain").getText(), "Gain");
}

TEST_F (EditorBehaviour, DoubleClickReturnsAKnobToItsDefault)
{
    // Automating 12 first moves each knob away from its default, so the double click has something
    // to undo.
    const std::pair<const char*, float> cases[] = { { "leftPan", -100.0f }, { "mix", 100.0f }, { "midFilterQ1", 0.7f } };

    for (const auto& [id, defaultValue] : cases)
    {
        SCOPED_TRACE (id);
        automate (id, 12.0f);
        doubleClick (slider (id));
        EXPECT_NEAR (value (id), defaultValue, 1.0e-4f);
        EXPECT_EQ (label (id).getText(), captionOf (id));
    }
}

//==============================================================================
TEST_F (EditorBehaviour, CaptionEditorOpensWithTheWholeValueTextSelected)
{
    automate ("midVol", -6.0f);
    auto* textEditor = openCaptionEditor ("midVol");
    ASSERT_NE (textEditor, nullptr);
    EXPECT_EQ (textEditor->getText(), "-6.00 dB");
    // The range 0 to 8 covers all eight characters of "-6.00 dB", so anything typed replaces the
    // whole value text.
    EXPECT_EQ (textEditor->getHighlightedRegion(), juce::Range<int> (0, 8));
    // Passing false asks whether the text editor itself, not one of its children, has the keyboard
    // focus.
    EXPECT_TRUE (textEditor->hasKeyboardFocus (false));
}

// The caption look centres the typed text from the first paint on, with no outline.
TEST_F (EditorBehaviour, CaptionEditorTextIsCentredOnceDrawn)
{
    auto* textEditor = openCaptionEditor ("leftFilterFreq1");
    ASSERT_NE (textEditor, nullptr);
    // Rendering paints the editor once, so the justification is checked after the caption look has
    // drawn it.
    quorvane::snapshot::renderComponent (*editor, 1.0f);
    EXPECT_EQ (textEditor->getJustificationType(), juce::Justification (juce::Justification::centred));
}

// What committing typed text does to the parameter. The value shown when the entry
// opens can be committed unchanged, units included, and names select their entry.
TEST_F (EditorBehaviour, TypedEntriesCommitByTheirRules)
{
    struct Case { const char* id; float before; const char* typed; int key; float after; };
    // Worked rules: a bare number is taken in hertz, so "2.5" lies below the 20 Hz bottom and
    // lands on 19, the OFF value; "99999" clamps to 20000, "-30" to -24, "0.05" to 0.1, "150" to
    // 100 and "9" to 4; "3.456" rounds to 3.46; a leading space and an exponent still parse; the
    // caption word ("Vol", "Color") leaves the value alone; "abc" gives 0; names match without
    // regard to case.
    const Case cases[] = {
        { "midFilterFreq1", 100.0f, "440", juce::KeyPress::returnKey, 440.0f },
        { "midFilterFreq1", 100.0f, "440", juce::KeyPress::escapeKey, 100.0f },
        { "midFilterFreq1", 100.0f, "2.5 kHz", juce::KeyPress::returnKey, 2500.0f },
        { "midFilterFreq1", 100.0f, "2.50 kHz", juce::KeyPress::returnKey, 2500.0f },
        { "midFilterFreq1", 100.0f, "2.5", juce::KeyPress::returnKey, 19.0f },
        { "midFilterFreq1", 100.0f, "OFF", juce::KeyPress::returnKey, 19.0f },
        { "midFilterFreq1", 100.0f, "99999", juce::KeyPress::returnKey, 20000.0f },
        { "midVol", 5.0f, "-30", juce::KeyPress::returnKey, -24.0f },
        { "midVol", 5.0f, "6 dB", juce::KeyPress::returnKey, 6.0f },
        { "midVol", 5.0f, "abc", juce::KeyPress::returnKey, 0.0f },
        { "midVol", 5.0f, "Vol", juce::KeyPress::returnKey, 5.0f },
        { "midVol", 5.0f, " -1.5e1", juce::KeyPress::returnKey, -15.0f },
        { "midFilterQ1", 2.0f, "0.05", juce::KeyPress::returnKey, 0.1f },
        { "midFilterQ1", 2.0f, "3.456", juce::KeyPress::returnKey, 3.46f },
        { "width", 10.0f, "150", juce::KeyPress::returnKey, 100.0f },
        { "leftPan", -100.0f, "-40 %", juce::KeyPress::returnKey, -40.0f },
        { "midDistColor", 0.0f, "Tape", juce::KeyPress::returnKey, 2.0f },
        { "midDistColor", 0.0f, "destroy", juce::KeyPress::returnKey, 4.0f },
        { "midDistColor", 1.0f, "3", juce::KeyPress::returnKey, 3.0f },
        { "midDistColor", 1.0f, "Warm", juce::KeyPress::returnKey, 0.0f },
        { "midDistColor", 1.0f, "Color", juce::KeyPress::returnKey, 1.0f },
        { "midCompressType", 0.0f, "Limit", juce::KeyPress::returnKey, 4.0f },
        { "midCompressType", 0.0f, "9", juce::KeyPress::returnKey, 4.0f },
        { "midCompressType", 3.0f, "Punch", juce::KeyPress::escapeKey, 3.0f },
    };

    // The link is off so that typing into leftPan commits to that knob only.
    automate (syncID, 0.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- \"" + c.typed + "\"");
        automate (c.id, c.before);
        typeInto (c.id, c.typed, c.key);
        EXPECT_NEAR (value (c.id), c.after, 1.0e-4f);
        // After either key the editor is closed and the label shows its caption again.
        EXPECT_EQ (label (c.id).getCurrentTextEditor(), nullptr);
        EXPECT_EQ (label (c.id).getText(), captionOf (c.id));
    }
}

// The value text of every format, committed unchanged, gives back the value.
TEST_F (EditorBehaviour, UnchangedValueTextsCommitTheSameValue)
{
    // Each value must survive its own text: 12340 shows as "12.34 kHz", which parses back to
    // 12340, and 19 shows as "OFF", which maps back to 19.
    const std::pair<const char*, float> cases[] = {
        { "midVol", -6.25f }, { "midPan", 42.0f },          { "midFilterQ1", 4.2f },
        { "midFilterFreq1", 440.0f }, { "midFilterFreq1", 12340.0f }, { "midFilterFreq1", 19.0f },
        { "midDistColor", 3.0f }, { "midCompressType", 1.0f }, { "width", 0.0f },
    };

    for (const auto& [id, v] : cases)
    {
        SCOPED_TRACE (juce::String (id) + " = " + juce::String (v));
        automate (id, v);
        ASSERT_NE (openCaptionEditor (id), nullptr);
        pressKey (juce::KeyPress::returnKey);
        EXPECT_NEAR (value (id), v, 1.0e-3f);
    }
}

TEST_F (EditorBehaviour, ClickingElsewhereCommitsLikeReturn)
{
    ASSERT_NE (openCaptionEditor ("mix"), nullptr);
    type ("25");
    // Typed text is committed by the focus moving to the width slider, with no key pressed.
    click (slider ("width"));
    EXPECT_FLOAT_EQ (value ("mix"), 25.0f);
    EXPECT_EQ (label ("mix").getText(), "Mix");
}

//==============================================================================
TEST_F (EditorBehaviour, NewEditorShowsBandOneWithItsGainDisabled)
{
    // Band 1's gain starts disabled and band 4's enabled, which matches the shelf switches'
    // starting states seen in ShelfSwitchesEnableTheirBandGain.
    for (juce::String column : { "mid", "left", "right" })
    {
        expectBandView (column, 1);
        EXPECT_FALSE (slider (column + "FilterGain1").isEnabled());
        EXPECT_FALSE (label (column + "FilterGain1").isEnabled());
        EXPECT_TRUE (slider (column + "FilterGain4").isEnabled());
        EXPECT_TRUE (slider (column + "FilterGain2").isEnabled());
    }
}

TEST_F (EditorBehaviour, BandButtonsSelectTheBandInTheirColumnOnly)
{
    automate (syncID, 0.0f);

    // The order visits every band and returns to 4 from 1, covering moves up and down. The
    // selector holds band minus one: button 4 sets midFilter to 3.
    for (int band : { 4, 2, 3, 1, 4 })
    {
        click (bandButton ("mid", band));
        EXPECT_EQ (value ("midFilter"), (float) (band - 1));
        expectBandView ("mid", band);
        expectBandView ("left", 1);
        expectBandView ("right", 1);
    }
}

// The view is built from the selectors when the editor opens, whatever their values.
TEST (EditorBandView, OpensOnTheSelectedBands)
{
    // Values are set before the editor is built, so the view must come from the selectors at
    // construction: 3 is band 4, 1 is band 2 and 2 is band 3.
    EditorHarness h;
    h.automate ("midFilter", 3.0f);
    h.automate ("leftFilter", 1.0f);
    h.automate ("rightFilter", 2.0f);
    h.automate ("midFilterShelf4", 0.0f);
    h.editor = std::make_unique<Editor> (h.processor, h.processor.parameters);

    EXPECT_TRUE (h.slider ("midFilterFreq4").isVisible());
    EXPECT_FALSE (h.slider ("midFilterFreq1").isVisible());
    EXPECT_TRUE (h.bandButton ("mid", 4).getToggleState());
    EXPECT_TRUE (h.toggle ("midFilterShelf4").isVisible());
    EXPECT_FALSE (h.slider ("midFilterGain4").isEnabled());
    EXPECT_TRUE (h.bandButton ("left", 2).getToggleState());
    // Band 2 has no shelf switch, so neither is shown for the Left column.
    EXPECT_FALSE (h.toggle ("leftFilterShelf1").isVisible());
    EXPECT_FALSE (h.toggle ("leftFilterShelf4").isVisible());
    EXPECT_TRUE (h.bandButton ("right", 3).getToggleState());
}

TEST_F (EditorBehaviour, ShelfSwitchesEnableTheirBandGain)
{
    automate (syncID, 0.0f);

    // Shelf 1 starts off, so the click turns it on; shelf 4 starts on, so its click turns it off
    // and disables band 4's gain.
    click (toggle ("midFilterShelf1"));
    EXPECT_EQ (value ("midFilterShelf1"), 1.0f);
    EXPECT_TRUE (slider ("midFilterGain1").isEnabled());
    EXPECT_TRUE (label ("midFilterGain1").isEnabled());

    click (bandButton ("mid", 4));
    click (toggle ("midFilterShelf4"));
    EXPECT_EQ (value ("midFilterShelf4"), 0.0f);
    EXPECT_FALSE (slider ("midFilterGain4").isEnabled());
    EXPECT_FALSE (label ("midFilterGain4").isEnabled());
    EXPECT_TRUE (slider ("midFilterGain1").isEnabled()); // band 1 keeps its state while hidden
}

TEST_F (EditorBehaviour, DisabledGainCanNeitherBeTurnedNorTyped)
{
    // The host can still set a disabled gain; only the user's drag and typing are refused.
    automate ("midFilterGain1", 3.0f);
    press (slider ("midFilterGain1"));
    dragBy (slider ("midFilterGain1"), -40.0f);
    release();
    EXPECT_FLOAT_EQ (value ("midFilterGain1"), 3.0f);

    EXPECT_EQ (openCaptionEditor ("midFilterGain1"), nullptr);
}

TEST_F (EditorBehaviour, HostChangesOfTheBandSelectorWaitForTheNextClick)
{
    // The host moves the Right selector to band 3, but the Right view stays on band 1 until a
    // click.
    automate ("rightFilter", 2.0f);
    expectBandView ("right", 1);

    // A click on another column's band button is enough to bring the Right view to band 3.
    click (bandButton ("mid", 2));
    expectBandView ("right", 3);
}

//==============================================================================
// The Left/Right link.

TEST_F (EditorBehaviour, LinkedKnobDragCopiesTheColumnWithPanMirrored)
{
    // The link starts on here. Dragging up raises leftPan from its -100 default, and rightPan
    // follows negated; the Right drag below then works the same way back onto Left.
    auto& leftPan = slider ("leftPan");
    press (leftPan);
    dragBy (leftPan, -75.0f);
    release();
    EXPECT_GT (value ("leftPan"), -100.0f);
    EXPECT_FLOAT_EQ (value ("rightPan"), -value ("leftPan"));

    auto& rightPan = slider ("rightPan");
    press (rightPan);
    dragBy (rightPan, 60.0f);
    release();
    EXPECT_FLOAT_EQ (value ("leftPan"), -value ("rightPan"));
    EXPECT_TRUE (rightMirrorsLeft());
}

TEST_F (EditorBehaviour, PressingALinkedKnobCopiesTheWholeColumn)
{
    // Automation does not copy, so the columns differ until a linked press; a press without any
    // movement copies the whole column and leaves Left's own values as they were.
    detuneRightColumn();
    ASSERT_FALSE (rightMirrorsLeft());
    const auto left = columnValues ("left");

    press (slider ("leftDistGain"));
    release();

    EXPECT_TRUE (rightMirrorsLeft());
    EXPECT_EQ (columnValues ("left"), left);
    expectBandView ("right", 1); // the band view follows the copied selector
}

TEST_F (EditorBehaviour, LinkedBandClickSelectsTheBandInBothSideColumns)
{
    // Band 3 stores selector value 2 in both side columns; Mid keeps band 1.
    click (bandButton ("left", 3));
    EXPECT_EQ (value ("leftFilter"), 2.0f);
    EXPECT_EQ (value ("rightFilter"), 2.0f);
    expectBandView ("left", 3);
    expectBandView ("right", 3);
    expectBandView ("mid", 1);
}

TEST_F (EditorBehaviour, LinkedSwitchClickCopiesOnlyThatSwitch)
{
    struct Case { const char* clicked; const char* copiedTo; };
    // Copies go both ways: Right switches clicked here are copied onto Left.
    const Case cases[] = {
        { "leftFlip", "rightFlip" }, { "rightMute", "leftMute" }, { "leftPhase", "rightPhase" },
        { "rightFilterShelf1", "leftFilterShelf1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clicked);
        const auto before = value (c.clicked);
        click (toggle (c.clicked));
        EXPECT_EQ (value (c.clicked), 1.0f - before);
        EXPECT_EQ (value (c.copiedTo), value (c.clicked));
    }

    // The copied shelf switch enables its own band gain too.
    EXPECT_TRUE (slider ("leftFilterGain1").isEnabled());
    EXPECT_TRUE (slider ("rightFilterGain1").isEnabled());

    // Knob edits leave the switches alone.
    automate ("rightFlip", 0.0f);
    press (slider ("leftVol"));
    release();
    // leftFlip is 1 from the first case's click; the knob press copies knobs but leaves rightFlip
    // at its automated 0.
    EXPECT_EQ (value ("leftFlip"), 1.0f);
    EXPECT_EQ (value ("rightFlip"), 0.0f);
}

TEST_F (EditorBehaviour, SwitchingSyncOnMakesTheRightColumnACopyOfTheLeft)
{
    // The link starts on, so this first click turns it off.
    click (toggle ("sync"));
    ASSERT_EQ (value (syncID), 0.0f);

    const auto rightBefore = columnValues ("right");
    detuneRightColumn();
    const auto detuned = columnValues ("right");
    automate ("leftFlip", 1.0f);
    automate ("leftMute", 1.0f);
    automate ("rightPhase", 1.0f);
    automate ("leftFilter", 1.0f);
    const auto left = columnValues ("left");
    EXPECT_NE (detuned, rightBefore);

    // Turning the link on copies Left over Right, switches included: rightPhase, set to 1 above,
    // takes leftPhase's value.
    click (toggle ("sync"));
    ASSERT_EQ (value (syncID), 1.0f);

    EXPECT_TRUE (rightMirrorsLeft());
    EXPECT_EQ (columnValues ("left"), left);

    for (juce::String word : { "Flip", "Phase", "Mute", "FilterShelf1", "FilterShelf4" })
        EXPECT_EQ (value ("right" + word), value ("left" + word)) << word;

    // leftFilter 1 is band 2, and the Right view follows the copied selector at once.
    expectBandView ("right", 2);

    // Switching it off again changes nothing else.
    const auto sides = std::make_pair (columnValues ("left"), columnValues ("right"));
    click (toggle ("sync"));
    EXPECT_EQ (value (syncID), 0.0f);
    EXPECT_EQ (std::make_pair (columnValues ("left"), columnValues ("right")), sides);
}

TEST_F (EditorBehaviour, NothingIsCopiedWhileSyncIsOff)
{
    // One click turns the link off; the typed -20 is checked so that the unchanged Right column is
    // not explained by edits that did nothing.
    click (toggle ("sync"));
    detuneRightColumn();
    const auto right = columnValues ("right");

    press (slider ("leftVol"));
    dragBy (slider ("leftVol"), -40.0f);
    release();
    click (bandButton ("left", 2));
    click (toggle ("leftMute"));
    typeInto ("leftPan", "-20", juce::KeyPress::returnKey);

    EXPECT_EQ (value ("leftPan"), -20.0f);
    EXPECT_EQ (columnValues ("right"), right);
}

// Sources that are not the user's hand on a side column never copy: Mid and global
// controls, the mouse wheel, and the host (knobs, switches, and sync itself).
TEST_F (EditorBehaviour, MidGlobalWheelAndHostChangesNeverCopy)
{
    detuneRightColumn();
    automate ("rightMute", 1.0f);
    const auto right = columnValues ("right");
    const auto leftVol = value ("leftVol");

    press (slider ("midVol"));
    dragBy (slider ("midVol"), -30.0f);
    release();
    press (slider ("width"));
    dragBy (slider ("width"), -30.0f);
    release();
    press (slider ("output"));
    release();
    click (bandButton ("mid", 3));
    click (toggle ("midMute"));

    wheel (slider ("leftVol"), 0.5f);
    EXPECT_NE (value ("leftVol"), leftVol); // the wheel did turn it

    automate ("leftCompressGain", 7.0f);
    automate ("leftFlip", 1.0f);
    automate (syncID, 0.0f);
    // Only a user's click copies on turning the link on; the host doing the same copies nothing.
    automate (syncID, 1.0f);

    EXPECT_EQ (columnValues ("right"), right);
    // rightMute was automated to 1, yet leftMute stays 0.
    EXPECT_EQ (value ("leftMute"), 0.0f);
}

TEST_F (EditorBehaviour, LinkedTypedEntryCopiesTheColumn)
{
    detuneRightColumn();
    // A linked Right entry copies Right onto Left: -3 on both volumes, pan 33 mirrored to -33,
    // colour 2.
    typeInto ("rightVol", "-3", juce::KeyPress::returnKey);

    EXPECT_EQ (value ("rightVol"), -3.0f);
    EXPECT_EQ (value ("leftVol"), -3.0f);
    EXPECT_EQ (value ("leftPan"), -33.0f);
    EXPECT_EQ (value ("leftDistColor"), 2.0f);
}

//==============================================================================
// A rendered editor with band 4 selected in the Mid column and its shelf off.
TEST (EditorBandView, SnapshotShowsTheSelectedBandAndDimmedGain)
{
    EditorHarness h;
    h.automate ("midFilter", 3.0f);
    h.automate ("midFilterShelf4", 0.0f);
    h.editor = std::make_unique<Editor> (h.processor, h.processor.parameters);
    const auto image = quorvane::snapshot::renderComponent (*h.editor, 1.0f);

    auto faceOf = [&] (int band) { return image.getPixelAt (h.bandButton ("mid", band).getX() + 5, 252); };
    EXPECT_EQ (faceOf (4), juce::Colour (0xffffffff));
    // A selected face and an unselected face must draw in two distinct colours.
    EXPECT_EQ (faceOf (1), juce::Colour (0xff8a8a8a));

    // The band-4 gain knob, disabled, shows its dot at half strength.
    EXPECT_NEAR (image.getPixelAt (452, 279).getRed(), 128, 2);

    // The shelf switch sits where band 1's was, hollow: it is off.
    EXPECT_LT (image.getPixelAt (451 + 6, 221 + 6).getBrightness(), 0.3f);
}
