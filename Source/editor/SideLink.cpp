/*
 * Keeps the Left and Right side columns linked while the sync parameter is above 0.5.
 * UserClickTracker listens for gestures on every side-column switch and on sync, and remembers the
 * index of the parameter whose gesture ended last. SideLink's click handlers use up that mark
 * once, so only a user's click is copied to the other side. Continuous values are copied word by
 * word through the value-tree parameters with host notification and pan negated, and
 * onColumnCopied runs after each full copy.
 */
#include "SideLink.h"

#include "Parameters.h"
#include "ParameterValues.h"

namespace quorvane::editor
{
namespace
{
constexpr Column columnOf (Side side) { return side == Side::left ? Column::left : Column::right; }
constexpr Side otherSide (Side side) { return side == Side::left ? Side::right : Side::left; }

// One side's parameters of one sort (switches or continuous), in template order.
std::vector<ColumnWord> linkedWords (bool switches)
{
    std::vector<ColumnWord> words;

    for (const auto& row : columnTemplate)
        if ((row.kind == RangeKind::Switch) == switches)
            words.push_back (row.word);

    return words;
}

juce::StringArray sideParameterIDs (Side side, bool switches)
{
    juce::StringArray ids;

    for (auto word : linkedWords (switches))
        ids.add (parameterID (columnOf (side), word));

    return ids;
}

// The same parameter of the other side column.
const juce::String& counterpartOf (const juce::String& id, Side side)
{
    // Finds the word whose ID on this side equals id and returns that word's ID on the other side.
    // Words this column lacks are skipped before parameterID is asked for them. An unknown id
    // asserts in debug builds and comes back unchanged, so the caller then writes that same
    // parameter.
    for (const auto& row : columnTemplate)
        if (hasParameter (columnOf (side), row.word) && parameterID (columnOf (side), row.word) == id)
            return parameterID (columnOf (otherSide (side)), row.word);

    jassertfalse;
    return id;
}

// The switches whose user clicks link: every side-column switch, and sync.
juce::StringArray linkedClickIDs()
{
    auto ids = SideLink::switchIDs (Side::left);
    ids.addArray (SideLink::switchIDs (Side::right));
    ids.add (syncID);
    return ids;
}
} // namespace

//==============================================================================
UserClickTracker::UserClickTracker (juce::AudioProcessorValueTreeState& stateToUse,
                                    const juce::StringArray& parameterIDs)
    : state (stateToUse)
{
    for (const auto& id : parameterIDs)
    {
        auto* parameter = state.getParameter (id);
        parameter->addListener (this);
        parameters.add (parameter);
    }
}

UserClickTracker::~UserClickTracker()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

bool UserClickTracker::takeUserClick (const juce::String& parameterID)
{
    const auto* parameter = state.getParameter (parameterID);
    // A missing parameter gives -2, which no mark ever holds, so the exchange fails. A cleared
    // mark is -1, which is never a parameter index.
    auto expected = parameter != nullptr ? parameter->getParameterIndex() : -2;
    // The compare-exchange tests and clears the mark in one atomic step. The first call after a
    // click on that parameter returns true and resets the mark to -1, and any later call returns
    // false.
    return lastCompletedGesture.compare_exchange_strong (expected, -1);
}

void UserClickTracker::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // A starting gesture clears the mark and an ending one stores its index. Only the latest ended
    // gesture is kept, so an ended gesture on another tracked switch replaces it.
    lastCompletedGesture = gestureIsStarting ? -1 : parameterIndex;
}

//==============================================================================
SideLink::SideLink (juce::AudioProcessorValueTreeState& stateToUse, std::function<void()> columnCopied)
    : state (stateToUse), onColumnCopied (std::move (columnCopied)), userClicks (stateToUse, linkedClickIDs())
{
}

juce::StringArray SideLink::switchIDs (Side side) { return sideParameterIDs (side, true); }

float SideLink::valueOf (const juce::String& parameterID) const { return plainValueOf (state, parameterID); }

void SideLink::setValue (const juce::String& parameterID, float plainValue)
{
    setPlainValue (state, parameterID, plainValue);
}

bool SideLink::isOn() const { return valueOf (syncID) > 0.5f; }

bool SideLink::follow (Side edited)
{
    if (! isOn())
        return false;

    copyColumnFrom (edited);
    return true;
}

// Every continuous parameter in catalogue order, the band selector included, so the
// band view follows the link.
void SideLink::copyColumnFrom (Side source)
{
    // Built once, on the first call, from the template alone.
    static const auto words = linkedWords (false);
    const auto from = columnOf (source), to = columnOf (otherSide (source));

    for (auto word : words)
    {
        const auto value = valueOf (parameterID (from, word));
        // Pan is mirrored: a source pan of 0.3 writes -0.3. setValue snaps each value into the
        // target's range.
        setValue (parameterID (to, word), word == ColumnWord::Pan ? -value : value);
    }

    if (onColumnCopied != nullptr)
        onColumnCopied();
}

void SideLink::switchClicked (Side side, const juce::String& switchID, bool switchIsOn)
{
    // A switch that follows the written counterpart finds no gesture mark for its own index, so
    // the change stops here and does not echo back.
    if (userClicks.takeUserClick (switchID) && isOn())
        setValue (counterpartOf (switchID, side), switchIsOn ? 1.0f : 0.0f);
}

void SideLink::syncClicked (const std::function<bool (const juce::String&)>& leftSwitchState)
{
    // takeUserClick is evaluated first, so the mark is used up even when the click switched sync
    // off.
    if (! (userClicks.takeUserClick (syncID) && isOn()))
        return;

    copyColumnFrom (Side::left);

    // After the continuous copy, each Left switch's state as the callback reports it goes to its
    // Right counterpart, 1 for on and 0 for off.
    for (const auto& id : switchIDs (Side::left))
        setValue (counterpartOf (id, Side::left), leftSwitchState (id) ? 1.0f : 0.0f);
}
} // namespace quorvane::editor
