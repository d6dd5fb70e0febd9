// The edit history on its own, without a window: exact round trips of every
// parameter's values through undo and redo, whatever its range.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

using quorvane::editor::EditHistory;

namespace
{
void setRandomValues (TWQuorvaneMidSideProcessorAudioProcessor& processor, juce::Random& random)
{
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (random.nextFloat());
}
} // namespace

TEST (EditHistoryValues, UndoAndRedoRestoreEveryParameterExactly)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    auto& history = processor.getEditHistory();
    juce::Random random (20);

    for (int round = 0; round < 50; ++round)
    {
        setRandomValues (processor, random);
        const auto before = history.currentValues();
        setRandomValues (processor, random);
        const auto after = history.currentValues();
        history.recordEdit (before);

        ASSERT_TRUE (history.undo());
        ASSERT_EQ (history.currentValues(), before) << round;
        ASSERT_TRUE (history.redo());
        ASSERT_EQ (history.currentValues(), after) << round;
    }
}

TEST (EditHistoryValues, AnEditThatChangesNothingIsNoStep)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    auto& history = processor.getEditHistory();
    history.recordEdit (history.currentValues());
    EXPECT_FALSE (history.canUndo());
}

// Undo reaches the parameters through the host-notifying setters, as an edit in
// the editor does, and notifies only what it changes.
TEST (EditHistoryValues, UndoNotifiesTheHostOfTheChangedValuesOnly)
{
    struct Counter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        juce::Array<int> changed;
    };

    TWQuorvaneMidSideProcessorAudioProcessor processor;
    auto& history = processor.getEditHistory();
    const auto before = history.currentValues();
    auto* midVol = processor.parameters.getParameter ("midVol");
    midVol->setValueNotifyingHost (0.8f);
    history.recordEdit (before);

    Counter host;
    processor.addListener (&host);
    history.undo();
    processor.removeListener (&host);
    EXPECT_EQ (host.changed, juce::Array<int> { midVol->getParameterIndex() });
}
