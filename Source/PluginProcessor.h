#pragma once

#include <JuceHeader.h>

#include "Parameters.h"
#include "QuorvaneMidSideProcessor.h"

//==============================================================================
class TWQuorvaneMidSideProcessorAudioProcessor : public juce::AudioProcessor,
                                                 public juce::AudioProcessorValueTreeState::Listener
{
public:
    TWQuorvaneMidSideProcessorAudioProcessor();
    ~TWQuorvaneMidSideProcessorAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Copies the current value of all 76 parameters into the engine's settings. */
    void updateParameters();

    juce::AudioProcessorValueTreeState parameters;
    QuorvaneMidSideProcessor<float> engine;

private:
    void _processChunk (float* const* channels, int numChannels, int numSamples);
    // The processor's own stages around the engine, and the raw values they read.
    quorvane::dsp::SoftClip inputStage, outputStage;
    struct Levels
    {
        std::atomic<float>*input = nullptr, *mix = nullptr, *output = nullptr;
    };
    Levels levels;

    // The wet copy, allocated in prepareToPlay for the announced block size.
    juce::AudioBuffer<float> wetBuffer;

    // Raw parameter values in parameter order, looked up once at construction.
    std::array<std::atomic<float>*, quorvane::numParameters> rawValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TWQuorvaneMidSideProcessorAudioProcessor)
};
