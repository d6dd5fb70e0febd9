/*
 * Records the user's parameter edits as undoable steps and keeps two A/B sets of values, all
 * through one undo manager. A GestureRecorder snapshots every parameter's plain value when the
 * first of its overlapping gestures starts. When the last one ends, it hands that snapshot to
 * recordEdit, which turns a real change into a Step holding the before and after vectors. Step
 * applies a whole vector, while SlotSwitch enters a slot, saving the current values into the
 * active slot before loading the other. Every vector is indexed in the order the constructor
 * collects the parameters.
 */
#include "EditHistory.h"

#include "Parameters.h"

namespace quorvane::editor
{
namespace
{
/** The normalised value whose plain value is exactly `plain`, where the range's
    conversions round on the way there and back. */
float normalisedFor (const juce::RangedAudioParameter& parameter, float plain)
{
    // Tries the direct conversion first, then widens one float step at a time in both directions,
    // up to eight steps each. It takes the first value whose round trip gives exactly `plain`, and
    // falls back to the direct conversion if none does.
    const auto first = parameter.convertTo0to1 (plain);
    auto down = first, up = first;

    for (int step = 0; step < 8; ++step)
    {
        if (parameter.convertFrom0to1 (down) == plain)
            return down;
        if (parameter.convertFrom0to1 (up) == plain)
            return up;
        down = std::nextafter (down, 0.0f);
        up = std::nextafter (up, 1.0f);
    }
    return first;
}
} // namespace

//==============================================================================
/** One gesture's changes, applied forwards or back. */
class EditHistory::Step : public juce::UndoableAction
{
public:
    Step (EditHistory& h, Values from, Values to) : history (h), before (std::move (from)), after (std::move (to)) {}

    // The undo manager calls this as soon as the step is performed, when the parameters already
    // hold `after`, so apply then changes nothing; after that it serves as the redo.
    bool perform() override
    {
        history.apply (after);
        return true;
    }

    bool undo() override
    {
        history.apply (before);
        return true;
    }

    int getSizeInUnits() override { return (int) (before.size() + after.size()); }

private:
    EditHistory& history;
    Values before, after;
};

/** A switch between the A and B slots. */
class EditHistory::SlotSwitch : public juce::UndoableAction
{
public:
    SlotSwitch (EditHistory& h, SettingsSlot from, SettingsSlot to) : history (h), source (from), target (to) {}

    bool perform() override
    {
        history.enterSlot (target);
        return true;
    }

    bool undo() override
    {
        // Entering the source again first saves the current values, including edits made since the
        // switch, into the target slot.
        history.enterSlot (source);
        return true;
    }

    int getSizeInUnits() override { return 1; }

private:
    EditHistory& history;
    SettingsSlot source, target;
};

//==============================================================================
EditHistory::EditHistory (juce::AudioProcessorValueTreeState& state)
{
    for (const auto& spec : parameterSpecs())
        parameters.add (state.getParameter (spec.id));
}

EditHistory::Values EditHistory::currentValues() const
{
    Values values;
    values.reserve ((size_t) parameters.size());
    for (auto* parameter : parameters)
        values.push_back (parameter->convertFrom0to1 (parameter->getValue()));
    return values;
}

void EditHistory::apply (const Values& values)
{
    jassert ((int) values.size() == parameters.size());

    for (size_t i = 0; i < values.size(); ++i)
    {
        auto* parameter = parameters.getUnchecked ((int) i);
        // Only parameters whose current plain value differs from the target are set, so undoing a
        // gesture that moved two parameters, with nothing else changed since, notifies the host
        // about those two alone.
        if (parameter->convertFrom0to1 (parameter->getValue()) != values[i])
            parameter->setValueNotifyingHost (normalisedFor (*parameter, values[i]));
    }
}

void EditHistory::recordEdit (const Values& before)
{
    auto after = currentValues();
    // An empty snapshot has the wrong size and is ignored, and a gesture that left every value as
    // it was adds no step.
    if (before.size() != after.size() || before == after)
        return;

    // Each gesture is its own transaction, so one undo reverts one gesture.
    undoManager.beginNewTransaction();
    undoManager.perform (new Step (*this, before, std::move (after)));
}

bool EditHistory::canUndo() const { return undoManager.canUndo(); }
bool EditHistory::canRedo() const { return undoManager.canRedo(); }
bool EditHistory::undo() { return undoManager.undo(); }
bool EditHistory::redo() { return undoManager.redo(); }

void EditHistory::enterSlot (SettingsSlot slot)
{
    auto& other = slots[(size_t) slot];
    slots[(size_t) active] = currentValues();
    // A slot never visited starts as a copy of the values just saved, so the first switch to it
    // changes nothing.
    if (other.empty())
        other = slots[(size_t) active];
    active = slot;
    apply (other);
}

void EditHistory::switchTo (SettingsSlot slot)
{
    if (slot == active)
        return;

    undoManager.beginNewTransaction();
    undoManager.perform (new SlotSwitch (*this, active, slot));
}

void EditHistory::copyToOtherSlot()
{
    // Index of the slot that is not active: a gives 1, b gives 0. This bypasses the undo manager,
    // so it cannot be undone.
    slots[active == SettingsSlot::a ? 1 : 0] = currentValues();
}

//==============================================================================
GestureRecorder::GestureRecorder (EditHistory& h) : history (h) {}

GestureRecorder::~GestureRecorder()
{
    if (watched != nullptr)
        watched->removeMouseListener (this);
}

void GestureRecorder::watch (juce::Component& component)
{
    watched = &component;
    component.addMouseListener (this, true);
}

void GestureRecorder::startIfIdle()
{
    // Only the first of overlapping gestures takes a snapshot; the later ones share it.
    if (isIdle())
        before = history.currentValues();
}

void GestureRecorder::recordIfIdle()
{
    // std::exchange leaves `before` empty, so a record without a new snapshot passes an empty
    // vector, which recordEdit ignores.
    if (isIdle())
        history.recordEdit (std::exchange (before, {}));
}

void GestureRecorder::begin()
{
    startIfIdle();
    ++openGestures;
}

void GestureRecorder::end()
{
    if (openGestures == 0)
        return;
    --openGestures;
    recordIfIdle();
}

// A control handles its own press first: a slider may already have jumped, but
// only after its drag began, which started the edit.
void GestureRecorder::mouseDown (const juce::MouseEvent&)
{
    startIfIdle();
    mouseHeld = true;
}

void GestureRecorder::mouseUp (const juce::MouseEvent&)
{
    if (! mouseHeld)
        return;
    mouseHeld = false;
    recordIfIdle();
}

void GestureRecorder::finish()
{
    if (isIdle())
        return;
    // Clearing both counts makes the recorder idle so the snapshot is recorded now, and a later
    // end or mouseUp returns early.
    openGestures = 0;
    mouseHeld = false;
    recordIfIdle();
}
} // namespace quorvane::editor
