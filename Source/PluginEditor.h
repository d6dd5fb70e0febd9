#pragma once

#include "PluginProcessor.h"

//==============================================================================
class TWQuorvaneMidSideProcessorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    TWQuorvaneMidSideProcessorAudioProcessorEditor (TWQuorvaneMidSideProcessorAudioProcessor&,
                                                    juce::AudioProcessorValueTreeState&);
    ~TWQuorvaneMidSideProcessorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    TWQuorvaneMidSideProcessorAudioProcessor& audioProcessor;
    juce::AudioProcessorValueTreeState& valueTreeState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TWQuorvaneMidSideProcessorAudioProcessorEditor)
};
