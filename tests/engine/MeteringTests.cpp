// What the meters are told: levels, correlation, column levels and gain
// reduction, and the scope's frames, for known signals through the processor,
// and nothing at all while metering is off.
#include "TestHelpers.h"

using namespace quorvane::test;
using quorvane::Metering;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// At 48 kHz one cycle of 937.5 Hz lasts 51.2 samples, so every 512-sample block starts at the same
// phase and holds the same samples.
float sine (int n, float amplitude, float hz = 937.5f) // ten whole cycles a block
{
    return amplitude * std::sin (juce::MathConstants<float>::twoPi * hz * (float) n / (float) rate);
}

/** A stereo test signal by its two channels. */
struct Signal
{
    const char* name;
    float (*left) (int n);
    float (*right) (int n);
};

// Identical channels make a mid-only signal; pairing mono with negatedMono cancels the mid and
// leaves only side.
float mono (int n) { return sine (n, 0.25f); }
float negatedMono (int n) { return -sine (n, 0.25f); }
float silence (int) { return 0.0f; }
// A second frequency that is not a multiple of the first, so over a long run its product with the
// 937.5 Hz tone averages towards zero.
float otherTone (int n) { return sine (n, 0.25f, 1733.0f); }

/** Plays `seconds` of a signal through the processor in blocks; returns the last block. */
juce::AudioBuffer<float> play (TWQuorvaneMidSideProcessorAudioProcessor& processor, const Signal& signal, double seconds,
                               int startSample = 0)
{
    // One buffer is filled and processed in place for each block, so after the loop it holds the
    // processed output of the last block.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Only whole blocks are played, so the length rounds up: 0.1 s is 4800 samples, and blocks
    // start at 0, 512, …, 4608, which makes 10 blocks or 5120 samples.
    const auto total = (int) (seconds * rate);
    for (int start = 0; start < total; start += blockSize)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            // The sample index is absolute, so the tone's phase runs on across block boundaries,
            // and startSample can continue an earlier run.
            buffer.setSample (0, n, signal.left (startSample + start + n));
            buffer.setSample (1, n, signal.right (startSample + start + n));
        }
        processor.processBlock (buffer, midi);
    }
    return buffer;
}

struct MeteredProcessor
{
    MeteredProcessor()
    {
        processor.prepareToPlay (rate, blockSize);
        // Metering is switched on after prepareToPlay, so every block this fixture plays is
        // published.
        metering().setActive (true);
    }

    Metering& metering() { return processor.getMetering(); }

    TWQuorvaneMidSideProcessorAudioProcessor processor;
};

// These index the reading's per-column arrays, columns and gainReductionDecibels.
constexpr int mid = 0, left = 1, right = 2; // the engine's chain order
} // namespace

//==============================================================================
TEST (Metering, CorrelationOfKnownSignals)
{
    struct Case
    {
        Signal signal;
        float correlation, tolerance;
    };
    // A zero tolerance requires exactly 0 when one channel or both are silent. A near-zero result
    // is not enough there. The two-tone case only averages towards 0, so it is allowed 0.05.
    const Case cases[] {
        { { "mono", mono, mono }, 1.0f, 1e-4f },
        { { "side only", mono, negatedMono }, -1.0f, 1e-4f },
        { { "two tones", mono, otherTone }, 0.0f, 0.05f },
        { { "left only", mono, silence }, 0.0f, 0.0f },
        { { "silence", silence, silence }, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.signal.name);
        // A new processor for each case, so no meter carries a value from the previous signal.
        MeteredProcessor metered;
        play (metered.processor, c.signal, 1.0);
        EXPECT_NEAR (metered.metering().read().correlation, c.correlation, c.tolerance);
    }
}

TEST (Metering, LevelsAreThoseOfTheBlocksInAndOut)
{
    MeteredProcessor metered;
    const Signal signal { "mono", mono, mono };
    const auto last = play (metered.processor, signal, 2.0);
    const auto reading = metered.metering().read();

    EXPECT_EQ (reading.numChannels, 2);
    // Sample 64 of each block is 64 / 51.2 = 1.25 cycles in, a quarter past a whole cycle, so the
    // input peak reaches the full amplitude 0.25.
    for (size_t ch = 0; ch < 2; ++ch)
    {
        // The input as the host gave it.
        EXPECT_FLOAT_EQ (reading.input[ch].peak, 0.25f * std::sin (juce::MathConstants<float>::halfPi)) << ch;
        // The RMS of a sine with amplitude 0.25 is 0.25 / √2 ≈ 0.177.
        EXPECT_NEAR (reading.input[ch].rms, 0.25f / std::sqrt (2.0f), 1e-3f) << ch;

        // The output as the host gets it: the last block's peak at least, and
        // its RMS, after two seconds of the same steady tone.
        const auto lastPeak = last.getMagnitude ((int) ch, 0, blockSize);
        // The peak reading may also cover blocks before the last one, so only a lower bound is
        // checked against the last block's peak.
        EXPECT_GE (reading.output[ch].peak, lastPeak) << ch;
        // After two seconds of a steady tone the output RMS meter should have settled on the RMS
        // of any single block, within 5e-4.
        EXPECT_NEAR (reading.output[ch].rms, last.getRMSLevel ((int) ch, 0, blockSize), 5e-4f) << ch;
    }

    // Peaks are taken: the next reading starts again.
    EXPECT_EQ (metered.metering().read().input[0].peak, 0.0f);
}

TEST (Metering, ColumnsShowTheirOwnSignalAndReduction)
{
    // Mid-only and side-only input, and the Left column squeezed by a limiter.
    struct Case
    {
        Signal signal;
        bool limitLeft;
        std::array<bool, 3> sounding; // mid, left, right
        std::array<bool, 3> reducing;
    };
    // Mono sounds only in the mid column, and side-only input sounds only in the left and right
    // columns. The limiter reduces only the Left column, and only when a signal reaches it: with
    // silence every reduction stays at 0.
    const Case cases[] {
        { { "mono", mono, mono }, false, { true, false, false }, { false, false, false } },
        { { "side only", mono, negatedMono }, false, { false, true, true }, { false, false, false } },
        { { "side only, Left limited", mono, negatedMono }, true, { false, true, true }, { false, true, false } },
        { { "silence, Left limited", silence, silence }, true, { false, false, false }, { false, false, false } },
    };

    for (const auto& c : cases)
        for (const auto mode : { quorvane::lanes::MathMode::fast, quorvane::lanes::MathMode::exact })
        {
            // Each case runs twice, once per math mode, each time on a new processor.
            SCOPED_TRACE (std::string (c.signal.name) + (mode == quorvane::lanes::MathMode::fast ? ", fast" : ", exact"));
            MeteredProcessor metered;
            metered.processor.engine.setMathMode (mode);
            if (c.limitLeft)
            {
                // Compressor type 4 and a 24 dB drive on the Left column, the same settings the
                // next test describes as a limiter.
                setParameter (metered.processor, leftCompressTypeID, 4.0f);
                setParameter (metered.processor, leftCompressGainID, 24.0f);
            }
            play (metered.processor, c.signal, 0.5);
            const auto reading = metered.metering().read();

            for (size_t column = 0; column < 3; ++column)
            {
                const auto level = reading.columns[column];
                // Columns that should sound need an RMS above 0.01. Silent ones must have a peak
                // of exactly 0, so any leakage into them fails.
                if (c.sounding[column])
                    EXPECT_GT (level.rms, 0.01f) << "column " << column;
                else
                    EXPECT_EQ (level.peak, 0.0f) << "column " << column;

                const auto reduction = reading.gainReductionDecibels[column];
                if (c.reducing[column])
                    EXPECT_GT (reduction, 6.0f) << "column " << column;
                else
                    EXPECT_EQ (reduction, 0.0f) << "column " << column;
            }
        }
}

TEST (Metering, LimitedColumnReadsTheReductionItsCompressorApplies)
{
    // A limiter brings everything above -9 dB back to about -9 dB: the Left
    // column driven 24 dB into it is reduced by roughly the drive minus the
    // headroom, and its level after the chain sits near the threshold.
    MeteredProcessor metered;
    setParameter (metered.processor, leftCompressTypeID, 4.0f);
    setParameter (metered.processor, leftCompressGainID, 24.0f);
    play (metered.processor, { "side only", mono, negatedMono }, 0.5);
    const auto reading = metered.metering().read();

    // -9 dB is a gain of about 0.355, and the Left column's peak must lie within 10% of it.
    const auto threshold = juce::Decibels::decibelsToGain (-9.0f);
    EXPECT_NEAR (reading.columns[left].peak, threshold, 0.1f * threshold);
    // Multiplying by the reduction as a gain undoes the limiter: a column peak of 0.355 with 18 dB
    // of reduction gives about 2.8 going in.
    const auto peakIntoLimiter = reading.columns[left].peak * juce::Decibels::decibelsToGain (reading.gainReductionDecibels[left]);
    // Its input: the side signal after the input stage and the column's drive.
    EXPECT_GT (peakIntoLimiter, 1.0f);
    // Together with the check above, this brackets the reduction: enough to bring a peak above 0
    // dB down near -9 dB, but less than the full 24 dB drive.
    EXPECT_LT (reading.gainReductionDecibels[left], 24.0f);
}

TEST (Metering, ScopeHoldsTheOutputFramesInOrder)
{
    MeteredProcessor metered;
    // A fixed seed, so every run feeds the same noise.
    juce::Random random (5);
    juce::MidiBuffer midi;
    std::vector<float> expectedLeft, expectedRight;
    for (int block = 0; block < 8; ++block)
    {
        // Block sizes of 100, 137, …, 359 samples total 800 + 37 × 28 = 1836 frames, and all of
        // them are smaller than the prepared 512.
        juce::AudioBuffer<float> buffer (2, 100 + 37 * block);
        fillNoise (buffer, random, 0.5f);
        metered.processor.processBlock (buffer, midi);
        // processBlock works in place, so the processed output is what the scope should hold.
        expectedLeft.insert (expectedLeft.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        expectedRight.insert (expectedRight.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + buffer.getNumSamples());
    }

    // Read in uneven pieces, as frames come.
    std::vector<float> gotLeft (expectedLeft.size() + 10), gotRight (gotLeft.size());
    int got = 0;
    // Reading in 333-frame pieces gives 333 × 5 = 1665 frames, then 171. A further request of up
    // to 10 frames must return 0. The 10 spare slots would reveal any frame past the expected
    // count.
    for (int piece = 333; got < (int) gotLeft.size(); )
    {
        const auto n = metered.metering().readScope (gotLeft.data() + got, gotRight.data() + got,
                                                     juce::jmin (piece, (int) gotLeft.size() - got));
        if (n == 0)
            break;
        got += n;
    }
    // The samples are compared only when the count matches; otherwise the comparison would be
    // meaningless.
    ASSERT_EQ (got, (int) expectedLeft.size());
    gotLeft.resize ((size_t) got);
    gotRight.resize ((size_t) got);
    EXPECT_EQ (gotLeft, expectedLeft);
    EXPECT_EQ (gotRight, expectedRight);
}

TEST (Metering, ScopeKeepsItsOldestFramesWhenNobodyReads)
{
    MeteredProcessor metered;
    play (metered.processor, { "mono", mono, mono }, 2.0);
    // Two seconds are 188 blocks, or 96256 frames, and the test relies on them filling the scope.
    // Asking for twice its capacity then shows that the scope stops at its capacity.
    std::vector<float> l (Metering::scopeCapacity * 2), r (l.size());
    // Sample 0 of the tone is sin 0 = 0. A zero first frame therefore shows that the scope kept
    // the start of the run rather than its end.
    EXPECT_EQ (metered.metering().readScope (l.data(), r.data(), (int) l.size()), Metering::scopeCapacity);
    // The first frames are the first output samples, not later ones.
    EXPECT_EQ (l[0], 0.0f);
}

TEST (Metering, MonoOutputIsBothSides)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    // A one-channel layout is set before prepareToPlay, so the processor is prepared for mono.
    setLayout (processor, juce::AudioChannelSet::mono());
    processor.prepareToPlay (rate, blockSize);
    processor.getMetering().setActive (true);
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < 50; ++block)
    {
        for (int n = 0; n < blockSize; ++n)
            buffer.setSample (0, n, mono (block * blockSize + n));
        processor.processBlock (buffer, midi);
    }
    const auto reading = processor.getMetering().read();
    // With one channel, both sides of the correlation meter read the same signal, giving exactly
    // 1. The second output slot must stay empty.
    EXPECT_EQ (reading.numChannels, 1);
    EXPECT_NEAR (reading.correlation, 1.0f, 1e-4f);
    EXPECT_GT (reading.output[0].rms, 0.01f);
    EXPECT_EQ (reading.output[1].peak, 0.0f);
}

TEST (Metering, SwitchedOffItPublishesNothing)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    // setActive is never called here, so metering stays as the processor left it after
    // construction.
    processor.prepareToPlay (rate, blockSize);
    auto& metering = processor.getMetering();
    setParameter (processor, leftCompressTypeID, 4.0f);
    play (processor, { "side only", mono, negatedMono }, 0.5);

    const auto reading = metering.read();
    std::array<float, 16> l {}, r {};
    // With metering off, the scope hands back no frames at all.
    EXPECT_EQ (metering.readScope (l.data(), r.data(), 16), 0);
    for (size_t ch = 0; ch < 2; ++ch)
    {
        EXPECT_EQ (reading.input[ch].peak, 0.0f);
        EXPECT_EQ (reading.output[ch].rms, 0.0f);
    }
    for (size_t column = 0; column < 3; ++column)
    {
        EXPECT_EQ (reading.columns[column].rms, 0.0f);
        EXPECT_EQ (reading.gainReductionDecibels[column], 0.0f);
    }
    EXPECT_EQ (reading.correlation, 0.0f);
}

TEST (Metering, SwitchedOnAgainItForgetsTheEarlierSignal)
{
    // Loud while a panel was open, then closed, then silence with the panel
    // open again: every meter rests at its floor, nothing stale shows.
    MeteredProcessor metered;
    auto& metering = metered.metering();
    setParameter (metered.processor, leftCompressTypeID, 4.0f);
    setParameter (metered.processor, leftCompressGainID, 24.0f);
    play (metered.processor, { "side only", mono, negatedMono }, 0.5);
    // The loud run must have produced reduction first; otherwise the zeros checked below would
    // prove nothing.
    ASSERT_GT (metering.read().gainReductionDecibels[left], 0.0f);

    metering.setActive (false);
    // This silence is played while metering is off, so its blocks publish nothing.
    play (metered.processor, { "silence", silence, silence }, 0.5);
    // Drops the frames the scope kept from the loud run, before metering resumes.
    metering.discardScope();
    metering.setActive (true);
    // 0.1 s is 4800 samples, played as 10 whole blocks.
    play (metered.processor, { "silence", silence, silence }, 0.1);

    const auto reading = metering.read();
    for (size_t ch = 0; ch < 2; ++ch)
        for (const auto& level : { reading.input[ch], reading.output[ch] })
        {
            EXPECT_EQ (level.peak, 0.0f);
            EXPECT_EQ (level.rms, 0.0f);
        }
    for (size_t column = 0; column < 3; ++column)
    {
        EXPECT_EQ (reading.columns[column].peak, 0.0f);
        EXPECT_EQ (reading.columns[column].rms, 0.0f);
        EXPECT_EQ (reading.gainReductionDecibels[column], 0.0f);
    }
    EXPECT_EQ (reading.correlation, 0.0f);

    std::vector<float> l (Metering::scopeCapacity), r (l.size());
    const auto frames = metering.readScope (l.data(), r.data(), (int) l.size());
    // (int) (9.375 + 1) = 10 blocks, so 10 × 512 = 5120 frames: exactly the blocks played since
    // reactivation, none from before.
    EXPECT_EQ (frames, (int) (0.1 * rate / blockSize + 1) * blockSize);
    // The frames recorded since reactivation must all be silent.
    EXPECT_TRUE (std::all_of (l.begin(), l.begin() + frames, [] (float x) { return x == 0.0f; }));
}

TEST (Metering, OversampledColumnsReadAsAtTheHostRate)
{
    // The columns run at the higher rate; their averages must not depend on it.
    std::array<float, 3> rmsAt1x {};
    for (const auto factor : { 1, 4 })
    {
        SCOPED_TRACE (std::to_string (factor) + "x");
        TWQuorvaneMidSideProcessorAudioProcessor processor;
        // The factor is set before prepareToPlay, which prepares the columns at the higher rate.
        processor.setOversamplingFactor (factor);
        processor.prepareToPlay (rate, blockSize);
        processor.getMetering().setActive (true);
        play (processor, { "left only", mono, silence }, 1.0);
        const auto reading = processor.getMetering().read();
        for (size_t column = 0; column < 3; ++column)
        {
            // The 1x run fills the reference values. The 4x run must then match each column within
            // 2%.
            if (factor == 1)
                rmsAt1x[column] = reading.columns[column].rms;
            else
                EXPECT_NEAR (reading.columns[column].rms, rmsAt1x[column], 0.02f * rmsAt1x[column]) << column;
        }
    }
    // A zero reference would make the 2% tolerance zero as well. These checks make sure the mid
    // and right comparisons above measure a real signal.
    EXPECT_GT (rmsAt1x[mid], 0.01f);
    EXPECT_GT (rmsAt1x[right], 0.01f);
}
