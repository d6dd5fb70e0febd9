#include "ReferenceEngine.h"
#include "TestHelpers.h"

using namespace quorvane;
using namespace quorvane::test;

//==============================================================================
// Engine-level checks

namespace
{
struct EngineFixture : ::testing::Test
{
    QuorvaneMidSideProcessor<float> engine;
    EngineSettings settings; // every value at its parameter's default

    /** Sends a mid-only sine through the engine and returns the RMS of the
        left output over the second half. */
    float midSineLevel (float frequency, float amplitude = 1.0e-3f)
    {
        // Preparing resets the engine's own settings; the test's come after.
        prepareEngine (engine, 48000.0, 4096, 2);
        engine.setSettings (settings);
        juce::AudioBuffer<float> buffer (2, 48000);
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto x = amplitude * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) n / 48000.0f);
            buffer.setSample (0, n, x);
            buffer.setSample (1, n, x);
        }
        for (int start = 0; start < buffer.getNumSamples(); start += 4096)
        {
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start,
                                           juce::jmin (4096, buffer.getNumSamples() - start));
            processEngine (engine, view);
        }
        return buffer.getRMSLevel (0, 24000, 24000);
    }
};
} // namespace

TEST_F (EngineFixture, PeakBandRaisesItsFrequencyBySixDecibels)
{
    const auto flat = midSineLevel (1000.0f);
    settings.mid.bands[1].frequency = 1000.0f;
    settings.mid.bands[1].gainDb = 6.0f;
    const auto boosted = midSineLevel (1000.0f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (boosted / flat), 6.0f, 0.05f);

    settings.mid.bands[1].gainDb = 0.0f;
    EXPECT_NEAR (midSineLevel (1000.0f) / flat, 1.0f, 1e-3f);
}

TEST_F (EngineFixture, HighPassAttenuatesBelowItsFrequencyAndShelfAtZeroIsTransparent)
{
    const auto flat = midSineLevel (20.0f);
    settings.mid.bands[0].frequency = 100.0f;
    const auto filtered = midSineLevel (20.0f);
    EXPECT_LT (juce::Decibels::gainToDecibels (filtered / flat), -25.0f);

    settings.mid.lowShelf = 1.0f;
    EXPECT_NEAR (midSineLevel (20.0f) / flat, 1.0f, 1e-3f);
}

TEST_F (EngineFixture, BandSwitchingThresholdsAndFrequencyClamp)
{
    const auto off = midSineLevel (5000.0f);
    settings.mid.bands[3].frequency = 19.5f; // still off
    settings.mid.highShelf = 0.0f; // low-pass if it ran
    EXPECT_EQ (midSineLevel (5000.0f), off);

    settings.mid.bands[3].frequency = 20.0f; // on: a 20 Hz low-pass
    EXPECT_LT (midSineLevel (5000.0f), off * 0.01f);

    settings.mid.bands[3].frequency = 12000.0f;
    const auto at12k = midSineLevel (11000.0f);
    for (auto frequency : { 15000.0f, 20000.0f })
    {
        settings.mid.bands[3].frequency = frequency;
        EXPECT_EQ (midSineLevel (11000.0f), at12k) << frequency;
    }
}

TEST_F (EngineFixture, BandSelectorAndSyncDoNotAffectTheSound)
{
    settings.mid.bands[1].frequency = 700.0f;
    const auto reference = midSineLevel (700.0f);
    settings.mid.bandSelector = 3.0f;
    settings.sync = 0.0f;
    EXPECT_EQ (midSineLevel (700.0f), reference);
}

//==============================================================================
// The engine against the plain per-sample model

namespace
{
/** Random but valid values for every column field, changed at random points. */
void randomiseSomeSettings (EngineSettings& s, juce::Random& random, int howMany)
{
    const auto& specs = parameterSpecs();
    std::vector<RelaxedFloat*> fields;
    s.forEachInParameterOrder ([&fields] (RelaxedFloat& value) { fields.push_back (&value); });

    for (int i = 0; i < howMany; ++i)
    {
        const auto index = (size_t) random.nextInt ((int) specs.size());
        const auto range = makeRange (specs[index].kind);
        auto value = range.convertFrom0to1 (random.nextFloat());
        // Band frequencies switch on and off often, and sit on the off value sometimes.
        if (specs[index].kind == RangeKind::Frequency && random.nextInt (4) == 0)
            value = 19.0f;
        *fields[index] = range.snapToLegalValue (value);
    }
}
} // namespace

namespace
{
using lanes::MathMode;

struct PathCase
{
    const char* name;
    MathMode mode;
    int width; // floats per vector of the colours and gain law
    float tolerance; // relative to max (1, |expected|); 0 means bit-identical
};

/** Runs the engine and the per-sample model side by side on noise while
    parameters change at random points; returns how many samples were compared. */
int compareWithReference (const PathCase& c, int channels, int rounds, juce::uint32 seed)
{
    QuorvaneMidSideProcessor<float> engine;
    ReferenceEngine reference;
    engine.setMathMode (c.mode);
    EXPECT_TRUE (engine.setVectorWidth (c.width));
    prepareEngine (engine, 48000.0, 512, channels);
    reference.prepare (48000.0, 512, channels);
    EngineSettings settings;
    engine.setSettings (settings);

    juce::Random random ((juce::int64) seed);
    juce::AudioBuffer<float> block (channels, 512);
    int compared = 0;

    for (int round = 0; round < rounds; ++round)
    {
        randomiseSomeSettings (settings, random, 1 + random.nextInt (6));
        engine.setSettings (settings);
        reference.settings = settings;

        const auto length = 1 + random.nextInt (300);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, length);
        // Mostly noise, sometimes full-scale squares that drive everything hard.
        if (random.nextInt (5) == 0)
            for (int ch = 0; ch < channels; ++ch)
                for (int n = 0; n < length; ++n)
                    view.setSample (ch, n, ((n / (3 + ch)) % 2) ? 1.0f : -1.0f);
        else
            fillNoise (view, random, 0.1f + random.nextFloat());

        juce::AudioBuffer<float> expected;
        expected.makeCopyOf (view);

        processEngine (engine, view);
        // The bound holds for the wet signal; the output stage scales a
        // difference by its gain and the soft clip's slope (at most 1.5).
        const auto tolerance = c.tolerance * 1.5f * std::max (1.0f, gainFromDecibels (settings.output));
        for (int n = 0; n < length; ++n)
        {
            float frame[2] = { expected.getSample (0, n), channels > 1 ? expected.getSample (1, n) : 0.0f };
            reference.processFrame (frame, channels);
            for (int ch = 0; ch < channels; ++ch)
            {
                const auto got = view.getSample (ch, n), want = frame[ch];
                if (c.tolerance == 0.0f)
                    EXPECT_EQ (got, want) << "round " << round << " sample " << n;
                else
                    EXPECT_LE (std::abs (got - want), tolerance * std::max (1.0f, std::abs (want)))
                        << "round " << round << " sample " << n;
                if (c.tolerance == 0.0f ? got != want : std::abs (got - want) > tolerance * std::max (1.0f, std::abs (want)))
                    return compared;
                ++compared;
            }
        }
    }
    return compared;
}
} // namespace

TEST (EngineEquivalence, EveryPathMatchesPerSampleRecomputation)
{
    // With exact math the engine must be bit-identical to the model. The lanes' own vector functions are within two units in the
    // last place of the C library's; with every gain at random, up to +24 dB
    // of compressor gain and the +6 dB matrix after the distortion magnify
    // that to a few 1e-6 of the engine's output.
    // Every vector width the processor offers passes the same checks.
    for (const auto* kernels : quorvane::dsp::wide::available())
    for (const auto& c : { PathCase { "exact math", MathMode::exact, 0, 0.0f }, PathCase { "fast math", MathMode::fast, 0, 5.0e-6f } })
        for (int channels : { 2, 1 })
        {
            if (kernels == nullptr)
                continue;
            auto withWidth = c;
            withWidth.width = kernels->width;
            SCOPED_TRACE (juce::String (c.name) + ", " + kernels->name + ", channels " + juce::String (channels));
            EXPECT_GT (compareWithReference (withWidth, channels, 200, (juce::uint32) (17 * channels)), 10000);
        }
}

TEST (EngineEquivalence, LanesCoverEveryColourCharacterBandStateAndRouting)
{
    // Each chain on its own colour and character, bands toggling and shelves
    // switching, pans and flips moving: the lanes must agree with the model.
    for (int colour = 0; colour < 5; ++colour)
    {
        SCOPED_TRACE (colour);
        QuorvaneMidSideProcessor<float> engine;
        ReferenceEngine reference;
        engine.setMathMode (MathMode::exact);
        prepareEngine (engine, 44100.0, 256, 2);
        reference.prepare (44100.0, 256, 2);
        EngineSettings s;
        s.mid.colour = (float) colour;
        s.left.colour = (float) ((colour + 1) % 5);
        s.right.colour = (float) ((colour + 3) % 5);
        s.mid.character = (float) colour;
        s.left.character = (float) ((colour + 2) % 5);
        s.right.character = (float) ((colour + 4) % 5);
        for (auto* gain : { &s.mid.compressorGainDb, &s.left.compressorGainDb, &s.right.compressorGainDb, &s.mid.driveDb })
            *gain = 12.0f;
        s.width = 60.0f; // at 44.1 kHz the width delay falls between samples

        juce::Random random (colour + 40);
        juce::AudioBuffer<float> buffer (2, 64);
        for (int step = 0; step < 120; ++step)
        {
            const auto toggle = [&] (RelaxedFloat& freq, float on) { freq = random.nextBool() ? on : 19.0f; };
            toggle (s.mid.bands[0].frequency, 150.0f);
            toggle (s.left.bands[2].frequency, 2500.0f);
            toggle (s.right.bands[3].frequency, 6000.0f);
            toggle (s.left.bands[0].frequency, 90.0f);
            s.mid.lowShelf = random.nextBool() ? 1.0f : 0.0f;
            s.right.highShelf = random.nextBool() ? 1.0f : 0.0f;
            s.left.bands[0].gainDb = -12.0f + 24.0f * random.nextFloat();
            s.left.pan = -100.0f + 200.0f * random.nextFloat();
            s.mid.pan = random.nextBool() ? 0.0f : -100.0f + 200.0f * random.nextFloat();
            s.left.flip = random.nextBool() ? 1.0f : 0.0f;
            s.right.flip = random.nextBool() ? 1.0f : 0.0f;
            s.right.phase = random.nextBool() ? 1.0f : 0.0f;
            engine.setSettings (s);
            reference.settings = s;

            fillNoise (buffer, random, 0.9f);
            juce::AudioBuffer<float> expected;
            expected.makeCopyOf (buffer);
            processEngine (engine, buffer);
            for (int n = 0; n < 64; ++n)
            {
                float frame[2] = { expected.getSample (0, n), expected.getSample (1, n) };
                reference.processFrame (frame, 2);
                ASSERT_EQ (buffer.getSample (0, n), frame[0]) << step << ":" << n;
                ASSERT_EQ (buffer.getSample (1, n), frame[1]) << step << ":" << n;
            }
        }
    }
}

TEST (EngineEquivalence, FastMathOutputStaysWithinAFewMillionthsOfExactMath)
{
    // The plug-in's output with every stage busy at ordinary settings, for each
    // colour and character, on noise, a sine sweep and full-scale squares.
    for (const auto* kernels : quorvane::dsp::wide::available())
    for (int colour = 0; colour < 5; ++colour)
    for (float driveDb : { 0.0f, 3.0f, 6.0f })
    {
        if (kernels == nullptr)
            continue;
        SCOPED_TRACE (juce::String (colour) + " at " + juce::String (driveDb) + " dB, " + kernels->name);
        TWQuorvaneMidSideProcessorAudioProcessor scalar, fast;
        scalar.engine.setMathMode (MathMode::exact);
        fast.engine.setMathMode (MathMode::fast);
        ASSERT_TRUE (fast.engine.setVectorWidth (kernels->width));
        for (auto* p : { &scalar, &fast })
        {
            for (const auto& spec : parameterSpecs())
            {
                const auto& id = spec.id;
                if (id.contains ("FilterFreq"))
                    setParameter (*p, id, id.endsWith ("1") ? 90.0f : id.endsWith ("2") ? 600.0f : id.endsWith ("3") ? 2500.0f : 8000.0f);
                else if (id.contains ("FilterGain"))
                    setParameter (*p, id, id.endsWith ("3") ? -4.0f : 4.0f);
                else if (id.contains ("FilterShelf"))
                    setParameter (*p, id, id.startsWith ("left") ? 0.0f : 1.0f);
                else if (id.contains ("DistColor"))
                    setParameter (*p, id, (float) colour);
                else if (id.contains ("CompressType"))
                    setParameter (*p, id, (float) ((colour + (id.startsWith ("mid") ? 0 : id.startsWith ("left") ? 2 : 4)) % 5));
                else if (id.contains ("DistGain") || id.contains ("CompressGain"))
                    setParameter (*p, id, driveDb);
            }
            setParameter (*p, widthID, 40.0f);
            setParameter (*p, leftPanID, -60.0f);
            p->prepareToPlay (48000.0, 512);
        }

        juce::Random random (colour);
        juce::AudioBuffer<float> a (2, 512);
        float worst = 0.0f;
        for (int block = 0; block < 60; ++block)
        {
            for (int n = 0; n < 512; ++n)
            {
                const auto t = (float) (block * 512 + n) / 48000.0f;
                const auto kind = block % 3;
                const auto sweep = 0.7f * std::sin (juce::MathConstants<float>::twoPi * (50.0f + 4000.0f * t) * t);
                const auto square = ((block * 512 + n) / 40) % 2 ? 1.0f : -1.0f;
                a.setSample (0, n, kind == 0 ? 0.8f * (2.0f * random.nextFloat() - 1.0f) : kind == 1 ? sweep : square);
                a.setSample (1, n, kind == 0 ? 0.8f * (2.0f * random.nextFloat() - 1.0f) : kind == 1 ? -0.5f * sweep : 0.3f * square);
            }
            juce::AudioBuffer<float> b (a);
            juce::MidiBuffer midi;
            scalar.processBlock (a, midi);
            fast.processBlock (b, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < 512; ++n)
                    worst = std::max (worst, std::abs (a.getSample (ch, n) - b.getSample (ch, n)));
        }
        // One unit in the last place of a vector function, carried through the
        // drive, the compressor gain, the matrix and the output stage.
        EXPECT_LE (worst, driveDb == 0.0f ? 2.0e-6f : 4.0e-6f);
    }
}

TEST (EngineEquivalence, EveryVectorWidthGivesTheSameBits)
{
    // The fast functions are ours at every width, without fused multiply-adds,
    // so the plug-in sounds the same on every processor.
    const auto render = [] (int width)
    {
        QuorvaneMidSideProcessor<float> engine;
        engine.setMathMode (MathMode::fast);
        EXPECT_TRUE (engine.setVectorWidth (width));
        prepareEngine (engine, 48000.0, 512, 2);
        EngineSettings settings;
        juce::Random random (99);
        juce::AudioBuffer<float> all (2, 100 * 256);
        for (int round = 0; round < 100; ++round)
        {
            randomiseSomeSettings (settings, random, 1 + random.nextInt (6));
            engine.setSettings (settings);
            juce::AudioBuffer<float> view (all.getArrayOfWritePointers(), 2, round * 256, 256);
            fillNoise (view, random, 0.2f + random.nextFloat());
            processEngine (engine, view);
        }
        return all;
    };
    const auto narrowest = render (4);
    for (const auto* kernels : quorvane::dsp::wide::available())
    {
        if (kernels == nullptr)
            continue;
        SCOPED_TRACE (kernels->name);
        const auto wide = render (kernels->width);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (wide.getReadPointer (ch), narrowest.getReadPointer (ch),
                                    sizeof (float) * (size_t) wide.getNumSamples()), 0);
    }
}
