// Undo and redo of the user's edits, one step per gesture, and the A/B slots:
// values come back exactly, and the host sees nothing else change.

#include "EditorHarness.h"

using namespace quorvane::test;
using quorvane::SettingsSlot;

namespace
{
class EditorHistory : public ::testing::Test, public InteractiveEditor
{
protected:
    std::vector<float> allValues() const
    {
        std::vector<float> values;
        for (const auto& spec : quorvane::parameterSpecs())
            values.push_back (value (spec.id));
        return values;
    }

    juce::MemoryBlock stateBytes()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void typeInto (const juce::String& id, const juce::String& text)
    {
        click (label (id));
        ASSERT_NE (label (id).getCurrentTextEditor(), nullptr);
        type (text);
        pressKey (juce::KeyPress::returnKey);
    }

    void pressShortcut (int key, juce::ModifierKeys mods)
    {
        peer->handleKeyPress (juce::KeyPress (key, mods, 0));
        dispatchPendingMessages();
    }

    quorvane::editor::EditHistory& history() { return processor.getEditHistory(); }
};

const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier);
} // namespace

// A drag of many mouse moves is one step; undo brings every value back exactly,
// redo brings the drag back.
TEST_F (EditorHistory, AKnobDragIsOneStepUndoneAndRedoneExactly)
{
    automate ("midVol", -3.3f);
    const auto before = allValues();
    EXPECT_FALSE (history().canUndo());

    auto& knob = slider ("midVol");
    press (knob);
    dragBy (knob, -40.0f);
    release();
    const auto dragged = allValues();
    ASSERT_NE (dragged, before);

    pressShortcut ('z', ctrl);
    EXPECT_EQ (allValues(), before);
    EXPECT_FALSE (history().canUndo()); // one step for the whole drag

    pressShortcut ('z', ctrlShift);
    EXPECT_EQ (allValues(), dragged);
    EXPECT_FALSE (history().canRedo());
}

TEST_F (EditorHistory, TypedValuesAreUndoneExactlyOnEverySortOfRange)
{
    // Skewed, stepped and plain ranges; the band-1 frequency's default switches it off.
    const std::pair<const char*, const char*> cases[] = {
        { "midFilterFreq1", "440" }, { "midFilterQ2", "3.456" }, { "leftPan", "-12.34" },
        { "midVol", "7.77" },        { "midDistColor", "Tape" },  { "width", "33.3" },
    };
    automate ("midFilter", 0.0f);
    automate ("sync", 0.0f);
    automate ("midFilterQ2", 0.7f); // hidden knob: typed through the band's view below
    automate ("midFilterFreq1", 1234.5f);

    for (const auto& [id, typed] : cases)
    {
        SCOPED_TRACE (id);
        if (juce::String (id) == "midFilterQ2")
            click (bandButton ("mid", 2));
        const auto before = allValues();
        typeInto (id, typed);
        const auto after = allValues();
        ASSERT_NE (after, before);

        ASSERT_TRUE (editor->undo());
        EXPECT_EQ (allValues(), before);
        ASSERT_TRUE (editor->redo());
        EXPECT_EQ (allValues(), after);
    }
}

// With the link on, a drag in the Left column copies the column to the Right one:
// still one step, and undo restores both columns.
TEST_F (EditorHistory, ALinkedEditIsOneStep)
{
    automate ("rightVol", -6.0f);
    const auto before = allValues();
    auto& knob = slider ("leftPan");
    press (knob);
    dragBy (knob, -25.0f);
    release();
    ASSERT_NE (value ("rightPan"), 100.0f);
    ASSERT_EQ (value ("rightVol"), value ("leftVol"));

    ASSERT_TRUE (editor->undo());
    EXPECT_EQ (allValues(), before);
    EXPECT_FALSE (editor->undo());
}

// Clicks on switches and band buttons are steps; the band view follows an undo.
TEST_F (EditorHistory, ClicksAreStepsAndTheBandViewFollowsUndo)
{
    click (toggle ("midMute"));
    click (bandButton ("mid", 3));
    ASSERT_EQ (value ("midMute"), 1.0f);
    ASSERT_EQ (value ("midFilter"), 2.0f);

    ASSERT_TRUE (editor->undo());
    EXPECT_EQ (value ("midFilter"), 0.0f);
    EXPECT_TRUE (bandButton ("mid", 1).getToggleState());
    EXPECT_TRUE (slider ("midFilterFreq1").isVisible());
    EXPECT_EQ (value ("midMute"), 1.0f);

    ASSERT_TRUE (editor->undo());
    EXPECT_EQ (value ("midMute"), 0.0f);
    EXPECT_FALSE (toggle ("midMute").getToggleState());
}

// Host automation and wheel-free host changes are not the user's: nothing to undo.
TEST_F (EditorHistory, HostChangesAreNotRecorded)
{
    automate ("midVol", 4.0f);
    automate ("width", 20.0f);
    EXPECT_FALSE (history().canUndo());
    EXPECT_FALSE (editor->undo());
    EXPECT_EQ (value ("midVol"), 4.0f);
}

TEST_F (EditorHistory, TheHistoryOutlivesTheWindow)
{
    auto& knob = slider ("width");
    press (knob);
    dragBy (knob, -30.0f);
    release();
    const auto dragged = value ("width");
    ASSERT_GT (dragged, 0.0f);

    editor.reset();
    editor = std::make_unique<Editor> (processor, processor.parameters);
    ASSERT_TRUE (editor->undo());
    EXPECT_EQ (value ("width"), 0.0f);
}

// A and B each keep their own settings; copying makes them alike; a switch is a
// step of its own. The state bytes only ever hold the current values.
TEST_F (EditorHistory, ABSlotsSwitchCopyAndUndo)
{
    const auto stateA = stateBytes();
    const auto valuesA = allValues();

    editor->switchSlot (SettingsSlot::b); // B starts as a copy of A
    EXPECT_EQ (history().activeSlot(), SettingsSlot::b);
    EXPECT_EQ (allValues(), valuesA);

    click (bandButton ("mid", 4));
    typeInto ("midVol", "-9");
    const auto valuesB = allValues();
    ASSERT_NE (valuesB, valuesA);

    editor->switchSlot (SettingsSlot::a);
    EXPECT_EQ (allValues(), valuesA);
    EXPECT_EQ (stateBytes(), stateA);
    EXPECT_TRUE (bandButton ("mid", 1).getToggleState());

    editor->switchSlot (SettingsSlot::b);
    EXPECT_EQ (allValues(), valuesB);
    EXPECT_TRUE (bandButton ("mid", 4).getToggleState());

    // Undoing the switch goes back to A, redoing it to B.
    ASSERT_TRUE (editor->undo());
    EXPECT_EQ (history().activeSlot(), SettingsSlot::a);
    EXPECT_EQ (allValues(), valuesA);
    ASSERT_TRUE (editor->redo());
    EXPECT_EQ (history().activeSlot(), SettingsSlot::b);
    EXPECT_EQ (allValues(), valuesB);

    // Copy B to A: both slots hold B's settings.
    editor->copySlot();
    editor->switchSlot (SettingsSlot::a);
    EXPECT_EQ (allValues(), valuesB);
    EXPECT_EQ (processor.getParameters().size(), (int) valuesA.size());
}
