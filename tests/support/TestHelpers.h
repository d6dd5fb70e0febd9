#pragma once

#include "OutputLimits.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorvane::test
{
/** Sets a parameter in its own units, the way a host or the editor does. */
inline void setParameter (TWQuorvaneMidSideProcessorAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float parameterValue (TWQuorvaneMidSideProcessorAudioProcessor& processor, const juce::String& id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

/** The engine's settings as a list in parameter order. */
inline std::vector<float> settingsInOrder (const EngineSettings& s)
{
    std::vector<float> values;
    s.forEachInParameterOrder ([&values] (const RelaxedFloat& value) { values.push_back (value.load()); });
    return values;
}

/** The engine setting a parameter ID names. */
inline RelaxedFloat& settingFor (EngineSettings& s, const juce::String& id)
{
    const auto& specs = parameterSpecs();
    RelaxedFloat* found = nullptr;
    size_t index = 0;
    s.forEachInParameterOrder ([&] (RelaxedFloat& value)
                               {
                                   if (specs[index++].id == id)
                                       found = &value;
                               });
    jassert (found != nullptr);
    return *found;
}

/** The engine's values once it has taken the parameters that moved, as it
    does before each sub-block. */
inline const EngineSettings& settingsTakenByEngine (TWQuorvaneMidSideProcessorAudioProcessor& processor)
{
    processor.engine.applyMovedValues();
    return processor.engine.getSettings();
}

inline void prepareEngine (QuorvaneMidSideProcessor<float>& engine, double sampleRate, int blockSize, int channels)
{
    engine.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
}

/** Runs the wet signal of a whole buffer through the engine, in place. */
inline void processEngine (QuorvaneMidSideProcessor<float>& engine, juce::AudioBuffer<float>& buffer)
{
    juce::dsp::AudioBlock<float> block (buffer);
    engine.process (juce::dsp::ProcessContextReplacing<float> (block));
}

inline std::vector<float> parameterValuesInOrder (TWQuorvaneMidSideProcessorAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& spec : parameterSpecs())
        values.push_back (parameterValue (processor, spec.id));
    return values;
}

/** Runs a stereo or mono block of constant input through the processor. */
inline juce::AudioBuffer<float> processConstant (TWQuorvaneMidSideProcessorAudioProcessor& processor,
                                                 int channels,
                                                 int samples,
                                                 float value)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, samples);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}

inline void setLayout (juce::AudioProcessor& processor, const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    ASSERT_TRUE (processor.setBusesLayout (layout));
}

/** Every stage busy: all bands on with shelves, the given colour and character,
    drive and compressor gain, some width. */
inline void activateEveryStage (TWQuorvaneMidSideProcessorAudioProcessor& processor, int colour, int character)
{
    for (const auto& spec : parameterSpecs())
    {
        const auto& id = spec.id;
        if (id.contains ("FilterFreq"))
            setParameter (processor, id, id.endsWith ("1") ? 80.0f : id.endsWith ("2") ? 700.0f : id.endsWith ("3") ? 3000.0f : 9000.0f);
        else if (id.contains ("FilterGain"))
            setParameter (processor, id, 3.0f);
        else if (id.contains ("FilterShelf"))
            setParameter (processor, id, 1.0f);
        else if (id.contains ("DistColor"))
            setParameter (processor, id, (float) colour);
        else if (id.contains ("CompressType"))
            setParameter (processor, id, (float) character);
        else if (id.contains ("DistGain") || id.contains ("CompressGain"))
            setParameter (processor, id, 6.0f);
    }
    setParameter (processor, widthID, 50.0f);
}

/** A deterministic white-noise generator for test signals. */
inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (ch, n, amplitude * (2.0f * random.nextFloat() - 1.0f));
}
} // namespace quorvane::test
