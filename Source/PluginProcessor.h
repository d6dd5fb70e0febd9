#pragma once

#include <JuceHeader.h>

#include "dsp/ListenMatrix.h"
#include "editor/EditHistory.h"
#include "engine/Metering.h"
#include "engine/Oversampling.h"
#include "engine/ParameterIdIndex.h"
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

    /** Marks the parameter as moved; the engine that runs reads its value
        before its next sub-block. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /** Sets the oversampling factor: 1 (off), 2, 4 or 8; any other value is off.
        Reports the latency to the host. Not for the audio thread, which picks
        the factor up at its next block. */
    void setOversamplingFactor (int factor);
    int getOversamplingFactor() const noexcept { return requestedFactor.load (std::memory_order_relaxed); }

    /** Stereo, or the output's mid or side alone on both channels, from the next
        block on. Neither a parameter nor part of the state. */
    void setListenMode (quorvane::ListenMode mode) noexcept { listen.setMode (mode); }
    quorvane::ListenMode getListenMode() const noexcept { return listen.getMode(); }

    /** What the meter panel shows; the processor publishes it while it is active. */
    quorvane::Metering& getMetering() noexcept { return metering; }
    /** Sets how the rate is raised (the factor stays), likewise. */
    void setOversamplingMode (quorvane::OversamplingMode mode);
    quorvane::OversamplingMode getOversamplingMode() const noexcept
    {
        return (quorvane::OversamplingMode) requestedMode.load (std::memory_order_relaxed);
    }

    juce::AudioProcessorValueTreeState parameters;
    QuorvaneMidSideProcessor<float> engine;

    /** The editor's undo history and A/B slots: they outlive a closed window, and
        are not saved. */
    quorvane::editor::EditHistory& getEditHistory() noexcept { return editHistory; }

private:
    // The stages that make harmonics at a higher rate, for every factor above
    // 1 and both modes, all prepared in advance so that switching never
    // allocates; the rest of the path stays in the one engine at the host's rate.
    static constexpr size_t numModes = 2;
    static constexpr size_t numStageSets = (quorvane::oversamplingFactors.size() - 1) * numModes;

    quorvane::HarmonicStages* stagesFor (int factor, quorvane::OversamplingMode mode) noexcept;
    void prepareHarmonicStages (double sampleRate);
    void reportLatency();
    void switchToRequestedOversampling() noexcept;

    std::array<quorvane::HarmonicStages, numStageSets> harmonicStages;
    std::atomic<int> requestedFactor { 1 }, requestedMode { (int) quorvane::OversamplingMode::minimumPhase };
    quorvane::HarmonicStages* activeStages = nullptr; // audio thread only
    int activeFactor = 1, activeMode = 0;              // audio thread only
    bool prepared = false;                             // prepareToPlay has run
    quorvane::dsp::ListenMatrix listen; // after everything else, metering included

    // Where parameter changes wait for the engine that runs.
    quorvane::ParameterInbox inbox;
    // Each parameter's catalogue index by the text of its own ID string.
    quorvane::ParameterIdIndex idIndex;
    int _indexOf (const juce::String& parameterID) const;

    quorvane::editor::EditHistory editHistory { parameters };

    quorvane::Metering metering;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TWQuorvaneMidSideProcessorAudioProcessor)
};
