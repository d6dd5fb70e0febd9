#pragma once

#include "EditorMenu.h"

#include <JuceHeader.h>

namespace quorvane::editor
{
/** Undo and redo of the user's edits, and the A/B slots. An edit is one
    gesture however many values it moves (a drag with the Left/Right link
    copying a column is one step), and reaches the parameters again only through
    their host-notifying setters: a host sees nothing but the values. Neither
    the history nor the slots are part of the saved state. Message thread only. */
class EditHistory
{
public:
    /** Every parameter's plain value, in catalogue order. */
    using Values = std::vector<float>;

    explicit EditHistory (juce::AudioProcessorValueTreeState&);

    Values currentValues() const;

    /** Records the change from `before` to the current values as one step, if
        anything changed. */
    void recordEdit (const Values& before);

    bool canUndo() const;
    bool canRedo() const;
    bool undo();
    bool redo();

    SettingsSlot activeSlot() const { return active; }
    /** Keeps the current values in the active slot and brings back the other
        slot's (the current ones the first time). One undoable step. */
    void switchTo (SettingsSlot);
    /** The current values become the other slot's too. */
    void copyToOtherSlot();

private:
    class Step;
    class SlotSwitch;

    void apply (const Values&);
    void enterSlot (SettingsSlot);

    juce::Array<juce::RangedAudioParameter*> parameters;
    juce::UndoManager undoManager { 0, 200 };
    std::array<Values, 2> slots;
    SettingsSlot active = SettingsSlot::a;
};

/** Tells an edit history when the user's gestures in an editor begin and end:
    a press anywhere in the watched component until its release, a knob's drag,
    a caption's typed entry. Overlapping gestures make one edit, recorded when
    the last of them ends. */
class GestureRecorder : private juce::MouseListener
{
public:
    explicit GestureRecorder (EditHistory&);
    ~GestureRecorder() override;

    /** Watches presses on the component and everything inside it. */
    void watch (juce::Component&);

    void begin();
    void end();
    bool isIdle() const { return openGestures == 0 && ! mouseHeld; }

    /** Records what is under way, as the editor closes. */
    void finish();

private:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void startIfIdle();
    void recordIfIdle();

    EditHistory& history;
    juce::Component::SafePointer<juce::Component> watched;
    EditHistory::Values before;
    int openGestures = 0;
    bool mouseHeld = false;
};
} // namespace quorvane::editor
