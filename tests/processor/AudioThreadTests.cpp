// The audio thread's side of the contract: no lock, allocation or system call
// inside processBlock, with the meters off and on, and hostile audio (NaN,
// infinities, denormals, full-scale squares) at every distortion colour and
// compressor character gives finite
// output within full scale, with processing recovering afterwards.
#include "AudioThreadCounts.h"
#include "TestHelpers.h"

#include <csignal>
#include <mutex>
#include <unistd.h>
#include <cfloat>

using namespace quorvane::test;

namespace
{
/** All bands on, drive and compression up, the input pushed. */
void driveHard (TWQuorvaneMidSideProcessorAudioProcessor& processor, int colour, int character)
{
    for (const auto& spec : quorvane::parameterSpecs())
    {
        const auto& id = spec.id;
        if (id.contains ("FilterGain"))
            setParameter (processor, id, 12.0f);
        else if (id.contains ("FilterQ"))
            setParameter (processor, id, 4.0f);
        else if (id.contains ("FilterShelf"))
            setParameter (processor, id, 1.0f);
        else if (id.contains ("DistColor"))
            setParameter (processor, id, (float) colour);
        else if (id.contains ("CompressType"))
            setParameter (processor, id, (float) character);
        else if (id.contains ("DistGain") || id.contains ("CompressGain"))
            setParameter (processor, id, 24.0f);
    }
    setParameter (processor, inputID, 12.0f);
    setParameter (processor, widthID, 100.0f);
    setParameter (processor, mixID, 100.0f);
    setParameter (processor, outputID, 12.0f);
}

/** The blocks the hygiene checks play: 1 sample up to eight times the announced size. */
const std::vector<int> blockSizes { 1, 2, 7, 64, 255, 256, 257, 1024, 2048, 4096 };

struct HygieneRun
{
    TWQuorvaneMidSideProcessorAudioProcessor* processor;
    std::vector<juce::AudioBuffer<float>>* buffers;
};

int processAll (void* context)
{
    auto& run = *static_cast<HygieneRun*> (context);
    juce::MidiBuffer midi;
    for (auto& buffer : *run.buffers)
    {
        run.processor->processBlock (buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                if (! std::isfinite (buffer.getSample (ch, n)))
                    return 3;
    }
    return 0;
}

std::vector<juce::AudioBuffer<float>> hygieneBlocks (int channels)
{
    juce::Random random (9);
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int size : blockSizes)
    {
        buffers.emplace_back (channels, size);
        fillNoise (buffers.back(), random, 0.9f);
    }
    buffers.front().setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    return buffers;
}
} // namespace

TEST (AudioThread, ProcessBlockTakesNoLock)
{
    for (bool metered : { false, true })
    for (auto factor : quorvane::oversamplingFactors)
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (std::to_string (factor) + "x" + (metered ? ", metered" : ""));
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        processor.getMetering().setActive (metered);
        setLayout (processor, channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        driveHard (processor, 3, 2);
        processor.setOversamplingFactor (factor);
        processor.prepareToPlay (44100.0, 256);

        auto buffers = hygieneBlocks (channels);
        juce::MidiBuffer midi;
        for (auto& buffer : buffers)
        {
            const auto counts = processCounted (processor, buffer, midi);
            EXPECT_EQ (counts.locks, 0) << channels << " channels, block of " << buffer.getNumSamples();
            EXPECT_EQ (counts.allocations, 0) << channels << " channels, block of " << buffer.getNumSamples();
        }
    }
}

TEST (AudioThread, EveryVectorWidthTakesNoLockAndAllocatesNothing)
{
    // A processor runs the widest vectors its CPU has; the narrower widths are
    // what other machines run, at the host's rate and at a higher one.
    for (const auto* kernels : quorvane::dsp::wide::available())
    for (auto factor : { 1, 4 })
    {
        if (kernels == nullptr)
            continue;
        SCOPED_TRACE (std::string (kernels->name) + ", " + std::to_string (factor) + "x");
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        ASSERT_TRUE (processor.engine.setVectorWidth (kernels->width));
        processor.getMetering().setActive (true);
        driveHard (processor, 1, 4);
        processor.setOversamplingFactor (factor);
        processor.prepareToPlay (44100.0, 256);

        auto buffers = hygieneBlocks (2);
        juce::MidiBuffer midi;
        for (auto& buffer : buffers)
        {
            const auto counts = processCounted (processor, buffer, midi);
            EXPECT_EQ (counts.locks, 0) << "block of " << buffer.getNumSamples();
            EXPECT_EQ (counts.allocations, 0) << "block of " << buffer.getNumSamples();
        }
        EXPECT_STREQ (processor.engine.getInstructionSet(), kernels->name);
    }
}

TEST (AudioThread, LockCounterSeesTheFrameworksLocks)
{
    // The counter must see what a processBlock would use if it locked.
    juce::CriticalSection section;
    std::mutex mutex;
    ScopedLockCounter counter;
    {
        const juce::ScopedLock lock (section);
    }
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    EXPECT_EQ (counter.count(), 2);
}

TEST (AudioThread, ProcessBlockMakesNoSystemCall)
{
    for (bool metered : { false, true })
    for (auto factor : quorvane::oversamplingFactors)
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (std::to_string (factor) + "x" + (metered ? ", metered" : ""));
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        processor.getMetering().setActive (metered);
        setLayout (processor, channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        driveHard (processor, 4, 4);
        processor.setOversamplingFactor (factor);
        processor.prepareToPlay (48000.0, 512);

        auto buffers = hygieneBlocks (channels);
        HygieneRun run { &processor, &buffers };
        const auto result = runWithoutSystemCalls (processAll, &run);
        EXPECT_NE (result, -SIGSYS) << channels << " channels: processBlock made a system call";
        EXPECT_EQ (result, 0) << channels << " channels";
    }
}

TEST (AudioThread, SystemCallCheckCatchesASystemCall)
{
    const auto result = runWithoutSystemCalls ([] (void*) -> int { return getpid() > 0 ? 0 : 1; }, nullptr);
    EXPECT_EQ (result, -SIGSYS);
    EXPECT_EQ (runWithoutSystemCalls ([] (void*) -> int { return 0; }, nullptr), 0);
}

//==============================================================================
namespace
{
struct BadAudioCase
{
    const char* name;
    float (*sample) (int channel, int n);
    float (*sanitised) (int channel, int n);
};

float square (int, int n) { return (n / 60) % 2 == 0 ? 1.0f : -1.0f; }
float denormal (int ch, int n)
{
    const float values[] { FLT_TRUE_MIN, -FLT_TRUE_MIN, 1.0e-40f, -3.0e-39f, FLT_MIN * 0.5f };
    return values[(n + ch) % 5];
}
float zero (int, int) { return 0.0f; }
float nonFinite (int ch, int n)
{
    const float values[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), FLT_MAX, -FLT_MAX, -std::numeric_limits<float>::quiet_NaN() };
    return values[(n + 2 * ch) % 6];
}
float nonFiniteSanitised (int ch, int n)
{
    // NaN is silence; anything beyond full scale is limited to it.
    const float values[] { 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f };
    return values[(n + 2 * ch) % 6];
}

const BadAudioCase badAudioCases[] {
    { "full-scale square", square, square },
    { "denormals", denormal, zero },
    { "NaN and infinities", nonFinite, nonFiniteSanitised },
};
} // namespace

namespace
{
/** Noise with a stretch of bad samples through a processor, beside the same
    noise with the stretch sanitised: finite output within the peak the factor
    allows, and the same output again a second later. */
void checkBadInputRecovers (const BadAudioCase& badCase, int colour, int character, int factor,
                            quorvane::OversamplingMode mode = quorvane::OversamplingMode::minimumPhase)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr int before = 9600, bad = 4800, after = 48000, tail = 4800;
    constexpr int total = before + bad + after;
    const auto peakLimit = outputPeakLimit (factor, mode);

    // The same noise before and after the bad stretch, for every case.
    juce::Random random (21);
    juce::AudioBuffer<float> noise (2, total);
    fillNoise (noise, random, 0.5f);

    TWQuorvaneMidSideProcessorAudioProcessor hit, reference;
    for (auto* p : { &hit, &reference })
    {
        driveHard (*p, colour, character);
        p->setOversamplingFactor (factor);
        p->setOversamplingMode (mode);
        p->prepareToPlay (rate, block);
    }

    juce::AudioBuffer<float> a (noise), b (noise);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < bad; ++n)
        {
            a.setSample (ch, before + n, badCase.sample (ch, n));
            b.setSample (ch, before + n, badCase.sanitised (ch, n));
        }

    juce::MidiBuffer midi;
    for (int start = 0; start < total; start += block)
    {
        const auto len = juce::jmin (block, total - start);
        juce::AudioBuffer<float> va (a.getArrayOfWritePointers(), 2, start, len);
        juce::AudioBuffer<float> vb (b.getArrayOfWritePointers(), 2, start, len);
        hit.processBlock (va, midi);
        reference.processBlock (vb, midi);
    }

    double tailEnergy = 0.0, worstTailDifference = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < total; ++n)
        {
            const auto x = a.getSample (ch, n);
            ASSERT_TRUE (std::isfinite (x) && std::abs (x) <= peakLimit) << x << " at " << ch << ":" << n;
            if (n >= total - tail)
            {
                tailEnergy += (double) x * x;
                worstTailDifference = std::max (worstTailDifference, (double) std::abs (x - b.getSample (ch, n)));
            }
        }

    // Recovered: a second after the bad stretch the output is sound
    // again and the same as when the bad samples had been clean ones.
    EXPECT_GT (std::sqrt (tailEnergy / (2.0 * tail)), 0.01);
    EXPECT_LT (worstTailDifference, 1.0e-3);
}
} // namespace

TEST (AudioThread, BadInputAtEveryColourAndCharacterStaysFiniteAndRecovers)
{
    for (const auto& badCase : badAudioCases)
        for (int colour = 0; colour < 5; ++colour)
            for (int character = 0; character < 5; ++character)
            {
                SCOPED_TRACE (std::string (badCase.name) + ", colour " + std::to_string (colour) + ", character " + std::to_string (character));
                checkBadInputRecovers (badCase, colour, character, 1);
            }
}

TEST (AudioThread, BadInputAtEveryOversamplingFactorStaysFiniteAndRecovers)
{
    // Two colours and characters each, the hardest and one in between, in
    // both modes: the IIR filters would keep a bad value for ever.
    for (const auto& badCase : badAudioCases)
        for (auto factor : quorvane::oversamplingFactors)
            for (auto mode : { quorvane::OversamplingMode::minimumPhase, quorvane::OversamplingMode::linearPhase })
                for (int shape : { 2, 4 })
                {
                    SCOPED_TRACE (std::string (badCase.name) + ", " + std::to_string (factor) + "x "
                                  + quorvane::oversamplingModeName (mode) + ", colour and character " + std::to_string (shape));
                    checkBadInputRecovers (badCase, shape, shape, factor, mode);
                }
}
