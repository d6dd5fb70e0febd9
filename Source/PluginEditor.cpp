#include "PluginEditor.h"

TWQuorvaneMidSideProcessorAudioProcessorEditor::TWQuorvaneMidSideProcessorAudioProcessorEditor (
    TWQuorvaneMidSideProcessorAudioProcessor& p,
    juce::AudioProcessorValueTreeState& vts)
    : AudioProcessorEditor (&p), audioProcessor (p), valueTreeState (vts)
{
    setSize (800, 500);
}

TWQuorvaneMidSideProcessorAudioProcessorEditor::~TWQuorvaneMidSideProcessorAudioProcessorEditor() = default;

void TWQuorvaneMidSideProcessorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::resized() {}
