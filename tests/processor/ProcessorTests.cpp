/*
 * Checks the processor's outer shell: which bus layouts it accepts, its fixed identity answers,
 * and how parameter changes reach the engine. A change only marks its parameter, and the engine
 * reads the marked values when it next runs. Only moved values are read then, while prepareToPlay
 * reads every value again. The tests also require that blocks larger than announced give the same
 * output as announced ones, and that processing before any prepare leaves the audio as it was.
 * Every test builds its own processor, so no state passes between tests.
 */
#include "TestHelpers.h"

using namespace quorvane::test;

namespace
{
// One input and one output bus, the only shape the processor offers, so each case differs only in
// the channel sets.
juce::AudioProcessor::BusesLayout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Counts every parameterChanged call and then forwards it, so the processor still handles the
// change as it would without the count.
struct CountingProcessor : TWQuorvaneMidSideProcessorAudioProcessor
{
    void parameterChanged (const juce::String& id, float value) override
    {
        ++calls;
        TWQuorvaneMidSideProcessorAudioProcessor::parameterChanged (id, value);
    }
    int calls = 0;
};
} // namespace

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Only a matching mono or stereo pair is accepted: mismatched widths, surround sets and a
    // disabled bus on either side are all refused.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },      { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },       { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::disabled(), Set::stereo(), false },   { Set::stereo(), Set::disabled(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (makeLayout (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();

    juce::AudioProcessor::BusesLayout noBuses;
    // A layout with no buses at all must be refused, not taken as a match.
    EXPECT_FALSE (processor.isBusesLayoutSupported (noBuses));
}

TEST (ProcessorShell, IdentityAnswers)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Quorvane Mid Side Processor");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // One program only: asking for program 3 leaves index 0 current, and any index's name is
    // empty.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (5).isEmpty());
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
}

TEST (ProcessorShell, ListensToEveryParameterExactlyOnce)
{
    CountingProcessor processor;
    for (const auto& spec : quorvane::parameterSpecs())
    {
        auto* p = processor.parameters.getParameter (spec.id);
        const auto before = processor.calls;
        // Moves the value to the far end of its normalised range from where it stands, so the
        // value surely changes: 0.3 goes to 1.0 and 0.7 goes to 0.0.
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.0f : 1.0f);
        // Exactly one call per change: none would mean the engine never hears of the move, and two
        // would show the parameter listened to twice.
        EXPECT_EQ (processor.calls - before, 1) << spec.id;
    }
}

TEST (ProcessorShell, MovedValuesReachTheEngineBeforeItsNextSubBlock)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    // One set of starting values: the engine starts from the parameters' defaults.
    EXPECT_EQ (settingsInOrder (processor.engine.getSettings()), parameterValuesInOrder (processor));

    // A change only marks the parameter; the engine reads it when it next runs.
    setParameter (processor, midVolID, 6.0f);
    // Straight after the change the engine still holds the default 0 dB, because setting a
    // parameter only marks it.
    EXPECT_FLOAT_EQ (processor.engine.getSettings().mid.volumeDb, 0.0f);
    EXPECT_EQ (settingsInOrder (settingsTakenByEngine (processor)), parameterValuesInOrder (processor));
    EXPECT_FLOAT_EQ (processor.engine.getSettings().mid.volumeDb, 6.0f);

    // Only the values that moved are read again.
    auto disturbed = processor.engine.getSettings();
    // Disturbs one value inside the engine alone, so that a later full read of all parameters
    // would show up as the q going back to its parameter's value.
    disturbed.right.bands[2].q = 9.0f;
    processor.engine.setSettings (disturbed);
    setParameter (processor, syncID, 0.0f);
    const auto& taken = settingsTakenByEngine (processor);
    // The q is still 9 after sync moved, so an unmoved parameter was not read again, while sync
    // itself arrived as 0.
    EXPECT_FLOAT_EQ (taken.right.bands[2].q, 9.0f);
    EXPECT_FLOAT_EQ (taken.sync, 0.0f);
}

TEST (ProcessorShell, EachParameterMovesItsOwnValueOnly)
{
    // Each change, told by the value-tree state, names the one parameter that
    // moved: the engine then holds every parameter's value, and nothing else.
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    for (const auto& spec : quorvane::parameterSpecs())
    {
        auto* p = processor.parameters.getParameter (spec.id);
        // 0.25 or 0.75 always lands on the other half of the range from the current value, so
        // every parameter really moves.
        p->setValueNotifyingHost (p->getValue() > 0.5f ? 0.25f : 0.75f);
        EXPECT_EQ (settingsInOrder (settingsTakenByEngine (processor)), parameterValuesInOrder (processor)) << spec.id;
    }
}

TEST (ProcessorShell, PrepareEndsWithTheCurrentParameterValues)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (settingsInOrder (processor.engine.getSettings()), parameterValuesInOrder (processor));

    setParameter (processor, leftFilterFreq2ID, 1234.0f);
    auto disturbed = processor.engine.getSettings();
    disturbed.left.bands[1].frequency = 5.0f;
    processor.engine.setSettings (disturbed);
    // A second prepare, at another rate and block size, must undo the directly disturbed band
    // frequency of 5 Hz, so prepare reads every parameter and not only the marked ones.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (settingsInOrder (processor.engine.getSettings()), parameterValuesInOrder (processor));
}

TEST (ProcessorShell, BlocksOfAnySizeIncludingLargerThanAnnouncedAreProcessed)
{
    // A host that sends more samples than it announced gets the same audio as
    // one that announced enough.
    TWQuorvaneMidSideProcessorAudioProcessor small, large;
    for (auto* p : { &small, &large })
        setParameter (*p, midFilterFreq2ID, 800.0f);
    small.prepareToPlay (48000.0, 64);
    // Announced sizes of 64 and 4096 against a 3000-sample block: the small one is sent almost 47
    // times what it announced, and both outputs must match bit for bit.
    large.prepareToPlay (48000.0, 4096);

    juce::Random random (7);
    juce::AudioBuffer<float> input (2, 3000);
    fillNoise (input, random, 0.5f);

    juce::AudioBuffer<float> a (input), b (input);
    juce::MidiBuffer midi;
    small.processBlock (a, midi);
    large.processBlock (b, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < input.getNumSamples(); ++n)
            ASSERT_EQ (a.getSample (ch, n), b.getSample (ch, n)) << ch << ":" << n;

    juce::AudioBuffer<float> empty (2, 0);
    // A zero-length block must be accepted.
    small.processBlock (empty, midi);
}

TEST (ProcessorShell, ProcessBeforePrepareLeavesAudioAlone)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    // Without prepareToPlay the constant 0.25 comes out unchanged.
    auto out = processConstant (processor, 2, 32, 0.25f);
    EXPECT_EQ (out.getSample (0, 31), 0.25f);
}
