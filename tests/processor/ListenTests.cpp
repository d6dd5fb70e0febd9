// Listening to the mid or the side alone: the processor's own output, taken
// apart after the mix and output stages, on both channels.
#include "AllocationCounter.h"
#include "LockCounter.h"
#include "TestHelpers.h"

using namespace quorvane::test;
using quorvane::ListenMode;

namespace
{
// A stereo signal whose channels differ: unequal tones and a little noise.
juce::AudioBuffer<float> testSignal (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    juce::Random random (7);

    // The loops run sample by sample with the channels inside, so the seeded generator's draws
    // alternate between channels; swapping the loops would give a different but still repeatable
    // signal.
    for (int n = 0; n < samples; ++n)
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, n, 0.4f * std::sin (0.013f * (float) n * (float) (ch + 1))
                                         + 0.05f * (random.nextFloat() - 0.5f));
    return buffer;
}

// One processor configuration: a trace label, an oversampling factor and parameter values, all
// applied before prepareToPlay.
struct Setting
{
    const char* name;
    int oversampling;
    // Parameter IDs with plain values, given to setParameter in order; the empty list of
    // "defaults" leaves every parameter untouched.
    std::vector<std::pair<const char*, float>> parameters;
};

const std::vector<Setting> settings {
    { "defaults", 1, {} },
    { "busy", 1, { { "width", 60.0f }, { "leftPan", -40.0f }, { "mix", 70.0f }, { "output", 6.0f },
                   { "midDistGain", 9.0f }, { "rightVol", -5.0f }, { "sync", 0.0f } } },
    { "busy oversampled", 4, { { "width", 35.0f }, { "midDistColor", 3.0f }, { "midDistGain", 12.0f }, { "input", 3.0f } } },
};

// A fresh processor for each call, so no filter or meter state carries from one listen mode to the
// next; the input is copied and the processed copy returned.
juce::AudioBuffer<float> render (const Setting& setting, ListenMode mode, int channels, const juce::AudioBuffer<float>& input)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with a
    // value; a refused layout is reported and rendering still goes on.
    EXPECT_TRUE (processor.setBusesLayout (layout));

    for (const auto& [id, value] : setting.parameters)
        setParameter (processor, id, value);
    processor.setOversamplingFactor (setting.oversampling);
    processor.setListenMode (mode);

    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);
    auto output = input;
    juce::MidiBuffer midi;

    // Plays the copy in 256-sample views over its own memory, so the output is written in place;
    // 4000 samples give fifteen full blocks and a last one of 160.
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        const auto count = juce::jmin (blockSize, output.getNumSamples() - start);
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, count);
        processor.processBlock (block, midi);
    }
    return output;
}
} // namespace

// Equality is tested bit for bit: mid and side must equal the stereo output's half sum and half
// difference computed here in float, on both channels.
TEST (Listen, MidAndSideAreTheStereoOutputsHalfSumAndHalfDifferenceExactly)
{
    const auto input = testSignal (2, 4000);

    for (const auto& setting : settings)
    {
        SCOPED_TRACE (setting.name);
        const auto stereo = render (setting, ListenMode::stereo, 2, input);
        const auto mid = render (setting, ListenMode::mid, 2, input);
        const auto side = render (setting, ListenMode::side, 2, input);

        // Counts every mismatch, of mid and of side on each of the two channels, over all samples.
        int differing = 0;
        double sideEnergy = 0.0;

        for (int n = 0; n < input.getNumSamples(); ++n)
        {
            const auto l = stereo.getSample (0, n), r = stereo.getSample (1, n);
            const auto expectedMid = (l + r) / 2.0f, expectedSide = (l - r) / 2.0f;

            for (int ch = 0; ch < 2; ++ch)
                differing += (mid.getSample (ch, n) != expectedMid) + (side.getSample (ch, n) != expectedSide);

            sideEnergy += expectedSide * expectedSide;
        }

        EXPECT_EQ (differing, 0);
        // The sum over 4000 samples must pass 1.0, a mean square above 1/4000, so an all-silent
        // side cannot pass the check by matching an all-silent difference.
        EXPECT_GT (sideEnergy, 1.0); // the case has a side worth hearing
    }
}

TEST (Listen, AMonoOutputIsItsOwnMidAndHasNoSide)
{
    const auto input = testSignal (1, 2000);
    const auto& setting = settings[1];
    const auto mono = render (setting, ListenMode::stereo, 1, input);
    const auto mid = render (setting, ListenMode::mid, 1, input);
    const auto side = render (setting, ListenMode::side, 1, input);

    for (int n = 0; n < input.getNumSamples(); ++n)
    {
        ASSERT_EQ (mid.getSample (0, n), mono.getSample (0, n)) << n;
        ASSERT_EQ (side.getSample (0, n), 0.0f) << n;
    }
    // Rules out a silent render, which would pass both sample checks trivially.
    EXPECT_GT (mono.getMagnitude (0, 0, input.getNumSamples()), 0.1f);
}

// Both processors see the same input blocks, so their engine state stays in step and the second
// block can be compared exactly.
TEST (Listen, TakesEffectAtTheNextBlockAndBackToStereoIsTheUntouchedOutput)
{
    const auto input = testSignal (2, 1024);
    TWQuorvaneMidSideProcessorAudioProcessor listening, reference;
    listening.prepareToPlay (44100.0, 512);
    reference.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;

    // Copies 512 input samples from start into a new buffer, the same size that both processors
    // were prepared for.
    const auto run = [&] (TWQuorvaneMidSideProcessorAudioProcessor& p, int start)
    {
        juce::AudioBuffer<float> block (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input, ch, start, 512);
        p.processBlock (block, midi);
        return block;
    };

    // Set before the first block is played, so the side output shows that a change applies from
    // the very next processBlock call.
    listening.setListenMode (ListenMode::side);
    const auto sideBlock = run (listening, 0);
    const auto referenceBlock = run (reference, 0);
    for (int n = 0; n < 512; ++n)
        ASSERT_EQ (sideBlock.getSample (1, n), (referenceBlock.getSample (0, n) - referenceBlock.getSample (1, n)) / 2.0f);

    // The engine ran unchanged underneath: back at stereo, the output is the reference's.
    listening.setListenMode (ListenMode::stereo);
    const auto stereoBlock = run (listening, 512);
    const auto referenceNext = run (reference, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 512; ++n)
            ASSERT_EQ (stereoBlock.getSample (ch, n), referenceNext.getSample (ch, n));
}

TEST (Listen, IsNeitherSavedNorAParameter)
{
    TWQuorvaneMidSideProcessorAudioProcessor stereo, side;
    side.setListenMode (ListenMode::side);

    juce::MemoryBlock stereoState, sideState;
    stereo.getStateInformation (stereoState);
    side.getStateInformation (sideState);
    // The saved state is the same with side listening as with stereo, and the parameter lists are
    // the same length.
    EXPECT_EQ (stereoState, sideState);
    EXPECT_EQ (side.getParameters().size(), stereo.getParameters().size());

    // A restored state leaves the listening as it was.
    side.setStateInformation (stereoState.getData(), (int) stereoState.getSize());
    EXPECT_EQ (side.getListenMode(), ListenMode::side);
}

TEST (Listen, SwitchingWhileProcessingNeitherAllocatesNorLocks)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto buffer = testSignal (2, 256);
    juce::MidiBuffer midi;

    // The same buffer is played again in place after each switch, including a repeat of side after
    // stereo.
    for (auto mode : { ListenMode::mid, ListenMode::side, ListenMode::stereo, ListenMode::side })
    {
        processor.setListenMode (mode);
        long locks = 0, allocations = 0;
        {
            // The counters live only for this scope, so only processBlock is counted and the mode
            // switch above is not.
            quorvane::test::ScopedLockCounter lockCounter;
            quorvane::test::ScopedAllocationCounter allocationCounter;
            processor.processBlock (buffer, midi);
            locks = lockCounter.count();
            allocations = allocationCounter.count();
        }
        EXPECT_EQ (locks, 0);
        EXPECT_EQ (allocations, 0);
    }
}
