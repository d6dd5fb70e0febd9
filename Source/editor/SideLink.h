#pragma once

#include <JuceHeader.h>

namespace quorvane::editor
{
enum class Side
{
    left,
    right
};

/** The framework calls a toggle's onClick both when the user clicks it and when its
    attachment follows a parameter changed elsewhere (host automation, a restored
    state, the link itself). Only the user's click ends a change gesture on the
    parameter just before onClick runs; this tells the two apart. */
class UserClickTracker : private juce::AudioProcessorParameter::Listener
{
public:
    UserClickTracker (juce::AudioProcessorValueTreeState&, const juce::StringArray& parameterIDs);
    ~UserClickTracker() override;

    /** True once after the user's click has written the parameter. */
    bool takeUserClick (const juce::String& parameterID);

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::AudioProcessorValueTreeState& state;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::atomic<int> lastCompletedGesture { -1 };
};

/** Links the Left and Right columns while the sync switch is on: an edit the user
    makes in one side column makes the other a copy of it, pan mirrored. Works on the
    parameters only; the editor refreshes its view through onColumnCopied. */
class SideLink
{
public:
    SideLink (juce::AudioProcessorValueTreeState&, std::function<void()> onColumnCopied);

    bool isOn() const;

    /** The link step after a user edit in a side column: with the link on, the other
        side becomes a copy of this one. Returns true if it copied. */
    bool follow (Side edited);

    /** Makes the other side's continuous parameters a copy of this side's, then calls
        onColumnCopied. The switches are not copied. */
    void copyColumnFrom (Side source);

    /** A side column switch's onClick: a user click with the link on sets the other
        side's switch to the same state. */
    void switchClicked (Side, const juce::String& switchID, bool isOn);

    /** The sync switch's onClick: switching the link on by a click makes the Right
        column a copy of the Left one, switches included (their states as the Left
        buttons show them). */
    void syncClicked (const std::function<bool (const juce::String& leftSwitchID)>& leftSwitchState);

    /** The parameter IDs of one side's linked switches, in catalogue order. */
    static juce::StringArray switchIDs (Side);

private:
    float valueOf (const juce::String& parameterID) const;
    void setValue (const juce::String& parameterID, float plainValue);

    juce::AudioProcessorValueTreeState& state;
    std::function<void()> onColumnCopied;
    UserClickTracker userClicks;
};
} // namespace quorvane::editor
