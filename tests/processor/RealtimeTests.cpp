/*
 * Checks the processor's behaviour on the audio thread. processBlock must allocate nothing for
 * every oversampling factor, for mono and stereo, for blocks from 1 to 4096 samples, and with
 * automation arriving between blocks. Non-finite input must be replaced before it touches any
 * state: NaN becomes silence and infinities become full scale, so a poisoned run matches a clean
 * twin bit for bit. A mono compressor must hold one envelope across samples and blocks, and let go
 * when switched off.
 */
#include "AllocationCounter.h"
#include "TestHelpers.h"

using namespace quorvane::test;

namespace
{
// Every stage on plus a mix of 80, so both the dry and the wet paths run in each test.
void activateEverything (TWQuorvaneMidSideProcessorAudioProcessor& processor, int colour, int character)
{
    activateEveryStage (processor, colour, character);
    setParameter (processor, mixID, 80.0f);
}
} // namespace

TEST (Realtime, ProcessBlockNeverAllocates)
{
    for (auto factor : quorvane::oversamplingFactors)
    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (std::to_string (factor) + "x");
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        setLayout (processor, channels == 2 ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono());
        activateEverything (processor, 2, 3);
        processor.setOversamplingFactor (factor);
        processor.prepareToPlay (48000.0, 512);

        juce::Random random (1);
        juce::MidiBuffer midi;
        // Blocks from 1 sample up to eight times the announced size.
        for (int size : { 1, 7, 64, 511, 512, 4096 })
        {
            juce::AudioBuffer<float> buffer (channels, size);
            fillNoise (buffer, random, 0.8f);

            // The counter's scope takes in the two parameter changes as well as processBlock, so
            // allocations made while handling automation count too.
            long allocations = 0;
            {
                ScopedAllocationCounter counter;
                processor.processBlock (buffer, midi);
                // Automation arriving on the audio thread between blocks.
                setParameter (processor, midFilterFreq3ID, 500.0f + (float) size);
                // Cycles the compressor type with the block size: sizes 1, 7, 64, 511, 512 and
                // 4096 give types 1, 2, 4, 1, 2 and 1.
                setParameter (processor, leftCompressTypeID, (float) (size % 5));
                allocations = counter.count();
            }
            EXPECT_EQ (allocations, 0) << channels << " channels, block of " << size;
        }
    }
}

TEST (Realtime, NonFiniteInputIsSilencedAndProcessingRecovers)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    for (int colour = 0; colour < 5; ++colour)
    {
        SCOPED_TRACE (colour);
        TWQuorvaneMidSideProcessorAudioProcessor poisoned, clean;
        for (auto* p : { &poisoned, &clean })
        {
            // Colour and character both follow the loop index 0 to 4, so each distortion colour
            // meets a different character.
            activateEverything (*p, colour, colour);
            p->prepareToPlay (48000.0, 256);
        }

        juce::Random random (5);
        juce::AudioBuffer<float> input (2, 2048);
        fillNoise (input, random, 0.5f);
        // Two copies of the same noise: bad receives the non-finite samples, good receives the
        // values they must be treated as.
        juce::AudioBuffer<float> bad (input), good (input);

        // NaN counts as silence; infinities are limited to full scale like any
        // other sample beyond it.
        for (int n : { 10, 11, 700, 1500 })
        {
            bad.setSample (0, n, nan);
            // Channel 1 is NaN only at 700 and stays 0.25 elsewhere, so NaN on one channel and on
            // both channels are both covered.
            bad.setSample (1, n, n == 700 ? nan : 0.25f);
            good.setSample (0, n, 0.0f);
            good.setSample (1, n, n == 700 ? 0.0f : 0.25f);
        }
        // Positive infinity must act as 1.0 and negative infinity as -1.0, the full-scale limit.
        bad.setSample (1, 900, inf);
        good.setSample (1, 900, 1.0f);
        bad.setSample (0, 901, -inf);
        good.setSample (0, 901, -1.0f);

        juce::MidiBuffer midi;
        // Both copies are cut at the same 256-sample boundaries, so their states advance
        // identically and can be compared exactly.
        for (int start = 0; start < 2048; start += 256)
        {
            juce::AudioBuffer<float> a (bad.getArrayOfWritePointers(), 2, start, 256);
            juce::AudioBuffer<float> b (good.getArrayOfWritePointers(), 2, start, 256);
            poisoned.processBlock (a, midi);
            clean.processBlock (b, midi);
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 2048; ++n)
            {
                ASSERT_TRUE (std::isfinite (bad.getSample (ch, n))) << ch << ":" << n;
                // Exact equality over all 2048 samples: a NaN that reached filter or envelope
                // state would keep later samples from matching, so this also proves recovery.
                ASSERT_EQ (bad.getSample (ch, n), good.getSample (ch, n)) << ch << ":" << n;
            }
    }
}

TEST (Realtime, MonoCompressorKeepsOneEnvelope)
{
    // Limit on a mono signal: the envelope must carry over between samples and
    // blocks, so a steady level is held down by the same amount throughout.
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    setLayout (processor, juce::AudioChannelSet::mono());
    // Type 4 with +24 dB on all three compressors, and the output 12 dB down, so the limited level
    // sits well inside full scale.
    for (const auto* id : { &midCompressTypeID, &leftCompressTypeID, &rightCompressTypeID })
        setParameter (processor, *id, 4.0f);
    for (const auto* id : { &midCompressGainID, &leftCompressGainID, &rightCompressGainID })
        setParameter (processor, *id, 24.0f);
    setParameter (processor, outputID, -12.0f);
    processor.prepareToPlay (44100.0, 64);

    float previous = 0.0f;
    for (int block = 0; block < 50; ++block)
    {
        const auto out = processConstant (processor, 1, 64, 0.5f);
        ASSERT_TRUE (std::isfinite (out.getSample (0, 63)));
        // From block 41 to 49 the block's last sample must stay within 1e-6 of the previous
        // block's, a steady reduction carried across block boundaries.
        if (block > 40)
        {
            EXPECT_NEAR (out.getSample (0, 63), previous, 1e-6f);
        }
        previous = out.getSample (0, 63);
    }
    // Compressed: well below what the +24 dB gain alone gives with "Soft".
    EXPECT_LT (previous, 0.7f);
    for (const auto* id : { &midCompressTypeID, &leftCompressTypeID, &rightCompressTypeID })
        setParameter (processor, *id, 0.0f);
    for (int block = 0; block < 50; ++block)
        processConstant (processor, 1, 64, 0.5f);
    // With type 0 on all three compressors and 50 blocks to settle, the same +24 dB gain drives
    // the constant to exactly full scale, so no envelope holds it down any longer.
    EXPECT_EQ (processConstant (processor, 1, 64, 0.5f).getSample (0, 63), 1.0f);
}
