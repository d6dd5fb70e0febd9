/*
 * Restores fuzzer bytes as a saved state into one processor shared by all inputs, aborting with a
 * message on the first broken rule. The state reader is first checked on its own. Then the full
 * restore is checked: each parameter's raw and normalised values must be finite and in range, and
 * must equal the engine's settings taken in parameter order. Finally one block of fixed noise must
 * come out finite and within the output peak limit.
 */
#include "StateFuzzCheck.h"

#include "../support/OutputLimits.h"
#include "PluginProcessor.h"
#include "state/SavedState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
[[noreturn]] void failure (const juce::String& what)
{
    std::fprintf (stderr, "state fuzz check failed: %s\n", what.toRawUTF8());
    std::fflush (stderr);
    std::abort();
}

struct Fixture
{
    Fixture()
    {
        processor.prepareToPlay (48000.0, blockSize);
        // A fixed seed, so every input processes the same noise, with samples in the range ±0.9.
        juce::Random random (3);
        input.setSize (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                input.setSample (ch, n, 0.9f * (2.0f * random.nextFloat() - 1.0f));
        buffer.setSize (2, blockSize);
    }

    static constexpr int blockSize = 64;
    juce::ScopedJuceInitialiser_GUI juce;
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    juce::AudioBuffer<float> input, buffer;
    juce::MidiBuffer midi;
};

Fixture& fixture()
{
    // Built once, on the first call. The processor therefore keeps whatever earlier inputs left in
    // it, and each restore starts from that state.
    static Fixture f;
    return f;
}

std::vector<float> engineValues (const EngineSettings& s)
{
    std::vector<float> values;
    // The values are collected in parameter order, so index i lines up with parameterSpecs()[i] in
    // the comparison below.
    s.forEachInParameterOrder ([&values] (const RelaxedFloat& value) { values.push_back (value.load()); });
    return values;
}
/** The state reader on its own: a tree it gives back is of the state's type,
    mentions every parameter and holds no value that reads as NaN. */
void checkReadState (const std::uint8_t* data, int size, TWQuorvaneMidSideProcessorAudioProcessor& processor)
{
    const auto type = processor.parameters.state.getType();
    // The callback gives the processor's current raw value for a parameter ID.
    const auto state = quorvane::state::readState (data, size, type, [&] (const juce::String& id)
                                                   { return processor.parameters.getRawParameterValue (id)->load(); });
    // A null result means the bytes were refused, which is allowed.
    if (! state)
        return;

    if (! state->getType().toString().equalsIgnoreCase (type.toString()))
        failure ("read a tree of type " + state->getType().toString());
    for (const auto& spec : quorvane::parameterSpecs())
        if (! state->getChildWithProperty ("id", spec.id).isValid())
            failure ("read a tree without " + spec.id);
    for (const auto& child : *state)
        if (child.hasProperty ("value") && std::isnan ((double) child.getProperty ("value")))
            failure ("read a tree with a value that is not a number: " + child.getProperty ("value").toString());
}
} // namespace

namespace quorvane::fuzz
{
void restoreAndCheck (const std::uint8_t* data, std::size_t size)
{
    auto& f = fixture();
    auto& processor = f.processor;
    // The size is clamped to the largest int, since the reader and setStateInformation take an
    // int.
    const auto sizeInBytes = (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max());

    checkReadState (data, sizeInBytes, processor);
    processor.setStateInformation (data, sizeInBytes);

    processor.engine.applyMovedValues(); // as before its next sub-block
    const auto settings = engineValues (processor.engine.getSettings());
    const auto& specs = quorvane::parameterSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = specs[i];
        auto* parameter = processor.parameters.getParameter (spec.id);
        const auto range = quorvane::makeRange (spec.kind);
        const auto raw = processor.parameters.getRawParameterValue (spec.id)->load();
        const auto normalised = parameter->getValue();

        if (! std::isfinite (raw) || raw < range.start || raw > range.end)
            failure (spec.id + " holds " + juce::String (raw) + ", outside " + juce::String (range.start) + ".." + juce::String (range.end));
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            failure (spec.id + " has normalised value " + juce::String (normalised));
        // Written as a negated equality, so a NaN on either side also fails.
        if (! (settings[i] == raw))
            failure (spec.id + ": engine holds " + juce::String (settings[i]) + ", parameter " + juce::String (raw));
    }

    // The restored state must still give sound audio.
    f.buffer.makeCopyOf (f.input, true);
    // makeCopyOf refills the buffer from the fixed input, because processBlock overwrites it in
    // place.
    processor.processBlock (f.buffer, f.midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < Fixture::blockSize; ++n)
        {
            const auto x = f.buffer.getSample (ch, n);
            // The limit depends on the oversampling factor and mode, and the restored state may
            // have changed both.
            if (! std::isfinite (x) || std::abs (x) > quorvane::test::outputPeakLimit (processor.getOversamplingFactor(), processor.getOversamplingMode()))
                failure ("output sample " + juce::String (x) + " at " + juce::String (ch) + ":" + juce::String (n));
        }
}
} // namespace quorvane::fuzz
