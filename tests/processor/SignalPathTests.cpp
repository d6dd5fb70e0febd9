/*
 * Checks the signal path against numbers worked by hand, both stage by stage and through the whole
 * processor. The scalar soft-clip stage is tested first, then required to match every vector
 * kernel of SoftClip bit for bit. The processor tests cover the default level, the dry and wet
 * paths, silence and the full-scale ceiling. They also cover the width delay of the mid signal,
 * whether re-preparing clears it, and whether the output gain applies from the next sample.
 * PreparedProcessor gives each fixture test a fresh processor, and the width tests build their
 * own.
 */
#include "TestHelpers.h"

using namespace quorvane::test;

namespace
{
struct PreparedProcessor : ::testing::Test
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;

    // The layout is set before prepareToPlay so that preparation sees the channel count.
    void prepare (double rate, int block, const juce::AudioChannelSet& set = juce::AudioChannelSet::stereo())
    {
        setLayout (processor, set);
        processor.prepareToPlay (rate, block);
    }
};

float lastSample (const juce::AudioBuffer<float>& b, int ch) { return b.getSample (ch, b.getNumSamples() - 1); }
} // namespace

TEST (SoftClipStage, SmallSignalGainClampAndNaN)
{
    struct Case
    {
        float in, gain, out, tolerance;
    };
    // All finite cases fit 1.5y - 0.5y³ with y = in × gain, clamped to ±1. For example 0.5 × 0.5 =
    // 0.25 gives 0.375 - 0.0078125 = 0.3671875, and 0.5 × 4 = 2 clamps to 1. Infinities clamp to
    // ±1 and NaN gives 0.
    const Case cases[] = {
        { 0.0f, 1.0f, 0.0f, 0.0f },       { 0.1f, 1.0f, 0.1495f, 1e-7f }, { -0.1f, 1.0f, -0.1495f, 1e-7f },
        { 0.01f, 1.0f, 0.0149995f, 1e-9f }, { 1.0f, 1.0f, 1.0f, 0.0f },   { 3.0f, 1.0f, 1.0f, 0.0f },
        { -7.0f, 1.0f, -1.0f, 0.0f },     { 0.5f, 4.0f, 1.0f, 0.0f },     { 0.5f, 0.5f, 0.3671875f, 1e-7f },
        { std::numeric_limits<float>::infinity(), 1.0f, 1.0f, 0.0f },
        { -std::numeric_limits<float>::infinity(), 1.0f, -1.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (quorvane::softClipStage (c.in, c.gain), c.out, c.tolerance) << c.in << " x " << c.gain;
}

TEST (SoftClipStage, BlocksMatchTheSingleSampleStageBitForBit)
{
    juce::Random random (12);
    // Signed zeros, a tiny negative value, both infinities, NaN and the smallest denormal, then
    // 20000 random values, every third scaled to ±4 to reach the clamp.
    std::vector<float> values { 0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 3.0f, -1e-30f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min() };
    for (int i = 0; i < 20000; ++i)
        values.push_back ((random.nextFloat() * 2.0f - 1.0f) * (i % 3 == 0 ? 4.0f : 1.0f));

    // Every vector width, every offset and a length that is not a whole
    // number of vectors; the sample after the block stays as it was.
    for (const auto* kernels : quorvane::dsp::wide::available())
    for (size_t offset : { 0, 1, 2, 3 })
        for (float gainDb : { 0.0f, -24.0f, 24.0f })
        {
            // available() can hold null entries, and those are skipped.
            if (kernels == nullptr)
                continue;
            SCOPED_TRACE (kernels->name);
            quorvane::dsp::SoftClip clip;
            clip.setGainDecibels (gainDb);
            const auto gain = quorvane::gainFromDecibels (gainDb);
            // The offset shifts the start off vector alignment, and the length of 20010 minus the
            // offset leaves one sample past the block as a sentinel.
            std::vector<float> block (values.begin() + (long) offset, values.end());
            const auto length = (int) block.size() - 1;
            clip.process (block.data(), length, *kernels);
            for (size_t i = 0; i < (size_t) length; ++i)
            {
                const auto expected = quorvane::softClipStage (values[i + offset], gain);
                // memcmp compares bits, so a NaN or a sign of zero that differs is caught, where
                // == would pass -0 against 0 and fail NaN against NaN.
                ASSERT_EQ (std::memcmp (&block[i], &expected, sizeof (float)), 0) << values[i + offset] << " at " << gainDb << " dB";
            }
            ASSERT_EQ (std::memcmp (&block.back(), &values.back(), sizeof (float)), 0);
        }
}

TEST_F (PreparedProcessor, DefaultsGiveTheDocumentedLevelForStereoAndMono)
{
    prepare (44100.0, 512);
    const auto stereo = processConstant (processor, 2, 512, 0.01f);
    EXPECT_NEAR (lastSample (stereo, 0), 0.0113061f, 2e-7f);
    EXPECT_NEAR (lastSample (stereo, 1), 0.0113061f, 2e-7f);

    TWQuorvaneMidSideProcessorAudioProcessor mono;
    setLayout (mono, juce::AudioChannelSet::mono());
    mono.prepareToPlay (44100.0, 512);
    const auto out = processConstant (mono, 1, 512, 0.01f);
    // The mono default reads about twice the stereo one: 0.0226 against 0.0113.
    EXPECT_NEAR (lastSample (out, 0), 0.0226f, 1e-4f);
}

TEST_F (PreparedProcessor, DryPathIsBothSoftClipsAndTheWetPathTheMatrix)
{
    prepare (48000.0, 256);
    setParameter (processor, mixID, 0.0f);
    const auto dry = processConstant (processor, 2, 256, 0.001f);
    // 2.25 is 1.5 × 1.5, the small-signal gain of two soft-clip stages in a row.
    EXPECT_NEAR (lastSample (dry, 0) / 0.001f, 2.25f, 1e-4f);

    // Fully wet with a mid-only signal: Warm halves it, the matrix adds +6 dB
    // (10^0.3, not 2) and the two stages each add 1.5.
    setParameter (processor, mixID, 100.0f);
    const auto wet = processConstant (processor, 2, 256, 0.001f);
    const auto mid = quorvane::softClipStage (0.001f, 1.0f) * 0.5f;
    const auto expected = quorvane::softClipStage (
        1.99526231f * quorvane::applyDistortion (quorvane::DistortionColour::warm, mid), 1.0f);
    EXPECT_NEAR (lastSample (wet, 0), expected, 1e-9);
    EXPECT_NEAR (lastSample (wet, 1), expected, 1e-9);
    // 1.5 × 1.5 × 0.5 × 0.5 × 1.99526231 ≈ 1.1223; at 0.001 the cubic stages are close enough to
    // linear for 2e-3.
    EXPECT_NEAR (expected / 0.001f, 1.5 * 1.5 * 0.5 * 0.5 * 1.99526231, 2e-3);
}

TEST_F (PreparedProcessor, SilenceInGivesSilenceOut)
{
    prepare (44100.0, 1024);
    // Filter, Tape colour and full width engaged, yet silence must stay exactly 0.0, with no
    // offset or residue.
    setParameter (processor, midFilterFreq2ID, 1000.0f);
    setParameter (processor, leftDistColorID, 2.0f);
    setParameter (processor, widthID, 100.0f);
    const auto out = processConstant (processor, 2, 1024, 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (out.getMagnitude (ch, 0, out.getNumSamples()), 0.0f);
}

TEST_F (PreparedProcessor, OutputNeverExceedsFullScale)
{
    prepare (48000.0, 512);
    for (const auto* id : { &inputID, &outputID, &midVolID, &leftVolID, &rightVolID })
        setParameter (processor, *id, 24.0f);
    for (const auto* id : { &midDistGainID, &leftDistGainID, &rightDistGainID })
        setParameter (processor, *id, 24.0f);
    for (const auto* id : { &midDistColorID, &leftDistColorID, &rightDistColorID })
        setParameter (processor, *id, 2.0f); // Tape grows without bound
    setParameter (processor, widthID, 100.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    for (int n = 0; n < 512; ++n)
    {
        // Channel 0 flips every 16 samples and channel 1 every 7, with 0.9 against -1, so the two
        // differ and the side signal is not zero.
        buffer.setSample (0, n, (n / 16) % 2 ? 1.0f : -1.0f);
        buffer.setSample (1, n, (n / 7) % 2 ? 0.9f : -1.0f);
    }
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_LE (buffer.getMagnitude (ch, 0, 512), 1.0f);
    // Channel 0 reaching exactly 1.0 shows the ceiling is a clamp that is reached, not a scaling
    // that stays below full scale.
    EXPECT_EQ (buffer.getMagnitude (0, 0, 512), 1.0f);
}

namespace
{
/** Sends one impulse through the mid path with full width and returns the left
    and right outputs. */
juce::AudioBuffer<float> widthImpulseResponse (double rate, int length, bool secondPrepare)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    setParameter (processor, widthID, 100.0f);
    processor.prepareToPlay (rate, length);
    if (secondPrepare)
    {
        // A constant 0.3 fills the delay line, so stale content would show if the second prepare
        // did not clear it.
        processConstant (processor, 2, length, 0.3f); // fill the delay line
        processor.prepareToPlay (rate, length);
    }

    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();
    // Equal samples on both channels make the impulse mid only, so all that width adds is the
    // delayed mid: plus on the left and minus on the right.
    buffer.setSample (0, 0, 0.02f);
    buffer.setSample (1, 0, 0.02f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return buffer;
}
} // namespace

TEST (WidthDelay, DelayedMidAppearsAtEightMillisecondsInterpolated)
{
    struct Case
    {
        double rate;
        int whole;
        float fraction;
    };
    // 8 ms in samples: 44100 × 0.008 = 352.8, so whole 352 and fraction 0.8, while 48000 and 96000
    // give exactly 384 and 768.
    const Case cases[] = { { 44100.0, 352, 0.8f }, { 48000.0, 384, 0.0f }, { 96000.0, 768, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto out = widthImpulseResponse (c.rate, 2000, false);
        const auto direct = out.getSample (0, 0);
        ASSERT_GT (direct, 0.0f);

        // The mid chain output of the impulse, as it reaches the outputs without width.
        for (int n = 1; n < 2000; ++n)
        {
            float weight = 0.0f;
            // Linear interpolation: the weight is 1 - fraction at whole and fraction at whole + 1,
            // so at 44.1 kHz that is 0.2 at 352 and 0.8 at 353, with zero everywhere else.
            if (n == c.whole)
                weight = 1.0f - c.fraction;
            else if (n == c.whole + 1)
                weight = c.fraction;

            EXPECT_NEAR (out.getSample (0, n), direct * weight, 2e-3f * direct) << n;
            EXPECT_NEAR (out.getSample (1, n), -direct * weight, 2e-3f * direct) << n;
        }
    }
}

TEST (WidthDelay, SecondPrepareStartsFromSilence)
{
    const auto out = widthImpulseResponse (44100.0, 2000, true);
    // Samples 1 to 351 are exactly zero, so nothing left from the 0.3 fill survives the second
    // prepare.
    for (int n = 1; n < 352; ++n)
        ASSERT_EQ (out.getSample (0, n), 0.0f) << n;
    EXPECT_GT (out.getSample (0, 353), 0.0f);
}

TEST_F (PreparedProcessor, GlobalChangesTakeEffectAtTheNextSample)
{
    prepare (48000.0, 64);
    juce::AudioBuffer<float> first (2, 32), second (2, 32);
    for (auto* b : { &first, &second })
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (b->getWritePointer (ch), 0.01f, 32);

    juce::MidiBuffer midi;
    processor.processBlock (first, midi);
    setParameter (processor, outputID, -24.0f);
    processor.processBlock (second, midi);
    // The second block's first sample is the first block's last scaled by 10^(-24/20) ≈ 0.0631, so
    // the output gain changes with no ramp.
    EXPECT_NEAR (second.getSample (0, 0) / first.getSample (0, 31), juce::Decibels::decibelsToGain (-24.0f), 1e-4f);
}
