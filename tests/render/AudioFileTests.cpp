// The renderer's file formats, its reading of typed values and its measures.
#include "AudioFiles.h"
#include "AudioMeasures.h"
#include "ParameterText.h"
#include "Parameters.h"

#include <JuceHeader.h>

#include <gtest/gtest.h>

#include <sndfile.h>

using namespace quorvane::render;

namespace
{
juce::AudioBuffer<float> sine (double frequency, float amplitude, float rightSign = 1.0f, int frames = 48000 * 3)
{
    juce::AudioBuffer<float> buffer (2, frames);
    for (int n = 0; n < frames; ++n)
    {
        // The phase is computed from the sample index in double precision, so it does not drift
        // over long buffers. The 48000.0 is fixed here, so every test that measures these buffers
        // passes 48000 as the rate. For example, a frequency of 1000 gives 48 samples per cycle. A
        // rightSign of -1 makes the right channel the negative of the left, so the pair is pure
        // side with a correlation of -1. The default of 144000 frames is three seconds.
        const auto x = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * n / 48000.0);
        buffer.setSample (0, n, x);
        buffer.setSample (1, n, rightSign * x);
    }
    return buffer;
}

// holder's TemporaryFile supplies a unique path that is never created as a file. folder is
// declared after holder, so it is initialised from it. The constructor turns that path into a
// directory and the destructor removes it with everything inside, so the files a test writes go
// away at the end of its scope.
struct TempFolder
{
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile();
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }
};

// Returns the message of a FileError thrown by action, or an empty string when nothing is thrown.
// Any other exception type passes through and fails the test.
juce::String errorOf (const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const FileError& error)
    {
        return error.message;
    }
    return {};
}
} // namespace

TEST (ParameterText, ValuesAreReadAsTheEditorReadsThem)
{
    // Accepted text includes unit suffixes with or without a space ("2.5 kHz" becomes 2500,
    // "120Hz" becomes 120). Choice names are matched regardless of case ("destroy" becomes index
    // 4), and a bare index ("2") is taken as is.
    const std::tuple<const char*, const char*, float> cases[] = {
        { "midFilterFreq2", "2.5 kHz", 2500.0f }, { "midFilterFreq2", "900", 900.0f }, { "midFilterFreq2", "120Hz", 120.0f },
        { "midDistColor", "Tube", 1.0f }, { "leftDistColor", "destroy", 4.0f }, { "midDistColor", "2", 2.0f },
        { "midCompressType", "Hard", 3.0f }, { "output", "-3 dB", -3.0f }, { "midVol", "-3.5", -3.5f },
        { "width", "40 %", 40.0f }, { "midFilterQ1", "0.7", 0.7f }, { "leftMute", "1", 1.0f },
    };
    for (const auto& [id, text, expected] : cases)
    {
        const auto typed = readParameterValue (id, text);
        ASSERT_TRUE (typed.value.has_value()) << id << " " << text << ": " << typed.error;
        EXPECT_FLOAT_EQ (*typed.value, expected) << id << " " << text;
    }

    // What the editor would guess at (a number followed by other words, or no
    // number: 0) is refused on the command line.
    const std::pair<const char*, const char*> bad[] = {
        { "midVol", "loud" }, { "midVol", "3x" }, { "midVol", "3 kHz" }, { "midDistColor", "Fuzz" },
        { "midFilterFreq1", "2.5 kdB" }, { "width", "" }, { "leftMute", "on" },
    };
    for (const auto& [id, text] : bad)
    {
        const auto typed = readParameterValue (id, text);
        EXPECT_FALSE (typed.value.has_value()) << id << " " << text;
        // Each refusal starts with the same prefix naming the id and the quoted text. "3 kHz" on a
        // dB parameter fails too, so a unit must belong to the parameter.
        EXPECT_TRUE (typed.error.startsWith ("bad value for " + juce::String (id) + ": '" + text + "' is not a number"))
            << typed.error;
    }
    // For a choice parameter the error goes on to list the choice names in index order.
    EXPECT_TRUE (readParameterValue ("midDistColor", "Fuzz").error.contains ("Warm, Tube, Tape, Amp, Destroy"));
}

TEST (ParameterText, TheListingHasEveryParameterWithItsRangeDefaultAndUnit)
{
    // trimEnd removes the trailing newline, so fromLines yields no empty last line that would
    // throw the count off from numParameters.
    const auto lines = juce::StringArray::fromLines (parameterListing().trimEnd());
    ASSERT_EQ (lines.size(), quorvane::numParameters);
    for (const auto& line : lines)
        EXPECT_EQ (juce::StringArray::fromTokens (line, "\t", "").size(), 5) << line;
    EXPECT_EQ (lines[0], "width\tWidth\t0 to 100\t0\t%");
    EXPECT_TRUE (lines.contains ("midFilterFreq1\tMid Filter Freq 1\t19 to 20000\t19\tHz"));
    EXPECT_TRUE (lines.contains ("leftFilterQ2\tLeft Filter Q 2\t0.1 to 18\t0.7\tQ"));
    EXPECT_TRUE (lines.contains ("rightPan\tRight Pan\t-100 to 100\t100\t%"));
    EXPECT_TRUE (lines.contains ("midDistColor\tMid Distort Color\t0 to 4\t0\tWarm|Tube|Tape|Amp|Destroy"));
    EXPECT_TRUE (lines.contains ("output\tOutput\t-24 to 24\t0\tdB"));
    EXPECT_TRUE (lines.contains ("sync\tSync\t0 to 1\t1\t0 off|1 on"));
}

TEST (AudioFiles, EveryFormatWrittenReadsBackAsWritten)
{
    TempFolder temp;
    // 4800 frames, a tenth of a second, with opposite-phase channels, so a format that swapped or
    // merged channels would fail the comparison.
    const auto signal = sine (440.0, 0.5f, -1.0f, 4800);
    // Tolerance per encoding: exact for float and double, one step for 16-bit (1/32768) and 24-bit
    // (1/8388608), and 0.02 for A-law, whose companding is coarse.
    const std::tuple<const char*, int, float> cases[] = {
        { "a.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f },   { "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0f / 32768 },
        { "c.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0.0f },  { "d.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 0.02f },
        { "e.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1.0f / 8388608 }, { "f.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1.0f / 32768 },
        { "g.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0f / 8388608 },
    };
    for (const auto& [name, format, tolerance] : cases)
    {
        SCOPED_TRACE (name);
        const auto file = temp.folder.getChildFile (name);
        AudioFileWriter writer (file, format, 2, 48000.0);
        writer.write (signal, signal.getNumSamples());
        writer.close();

        const auto reader = AudioFileReader::open (file);
        // The reader reports the full libsndfile format word, so both the container and the sample
        // subtype must round-trip.
        EXPECT_EQ (reader->info().format, format);
        EXPECT_EQ (reader->info().numChannels, 2);
        EXPECT_EQ (reader->info().sampleRate, 48000.0);
        // ASSERT rather than EXPECT, so a wrong frame count ends this case before any samples are
        // compared.
        ASSERT_EQ (reader->info().numFrames, signal.getNumSamples());
        juce::AudioBuffer<float> back (2, signal.getNumSamples());
        reader->read (back, signal.getNumSamples());
        float worst = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < signal.getNumSamples(); ++n)
                worst = std::max (worst, std::abs (back.getSample (ch, n) - signal.getSample (ch, n)));
        EXPECT_LE (worst, tolerance);
    }
}

TEST (AudioFiles, TheOutputFormatFollowsTheExtensionAndKeepsTheInputsSamples)
{
    const auto floatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT, pcm24Flac = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    // With no override, the major type comes from the output's extension and the input's subtype
    // is kept. The extension match ignores case: pcm24Flac written to o.AIFF gives AIFF with
    // PCM_24.
    EXPECT_EQ (outputFormatFor (juce::File ("/x/o.wav"), floatWav, std::nullopt), floatWav);
    EXPECT_EQ (outputFormatFor (juce::File ("/x/o.AIFF"), pcm24Flac, std::nullopt), SF_FORMAT_AIFF | SF_FORMAT_PCM_24);
    // The third argument replaces the input's subtype, here turning 24-bit input into float WAV.
    EXPECT_EQ (outputFormatFor (juce::File ("/x/o.wav"), pcm24Flac, SF_FORMAT_FLOAT), floatWav);
    EXPECT_EQ (outputFormatFor (juce::File ("/x/o.flac"), floatWav, SF_FORMAT_PCM_16), SF_FORMAT_FLAC | SF_FORMAT_PCM_16);

    EXPECT_EQ (errorOf ([&] { outputFormatFor (juce::File ("/x/o.mp3"), floatWav, std::nullopt); }),
               "o.mp3: the output's extension chooses its format: .wav, .aif, .aiff or .flac");
    EXPECT_EQ (errorOf ([&] { outputFormatFor (juce::File ("/x/o"), floatWav, std::nullopt); }),
               "o: the output's extension chooses its format: .wav, .aif, .aiff or .flac");
    // Float input written to .flac without an override is refused rather than converted.
    EXPECT_EQ (errorOf ([&] { outputFormatFor (juce::File ("/x/o.flac"), floatWav, std::nullopt); }),
               "o.flac: FLAC cannot hold 32-bit float samples; choose another with --bit-depth (16, 24, 32 or float)");
}

TEST (AudioFiles, UnreadableInputsAreOneLineEach)
{
    TempFolder temp;
    const auto flac = temp.folder.getChildFile ("whole.flac");
    {
        AudioFileWriter writer (flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000.0);
        const auto noise = sine (1234.5, 0.7f, 1.0f, 48000);
        writer.write (noise, noise.getNumSamples());
        writer.close();
    }
    juce::MemoryBlock bytes;
    flac.loadFileAsData (bytes);
    const auto cut = temp.folder.getChildFile ("cut.flac");
    // cut.flac holds the first half of the bytes of a valid 48000-frame FLAC, so its header still
    // promises 48000 frames.
    cut.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    const auto threeChannels = temp.folder.getChildFile ("three.wav");
    {
        AudioFileWriter writer (threeChannels, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 48000.0);
        // The writer accepts three channels. The refusal comes from the reader.
        writer.write (juce::AudioBuffer<float> (3, 10), 10);
        writer.close();
    }
    const auto text = temp.folder.getChildFile ("notes.wav");
    // Text in a file named .wav shows that the format is judged by content, not by the extension.
    text.replaceWithText ("not audio at all");

    // Opens and reads the whole file, so an error thrown either when opening or while reading is
    // caught by errorOf.
    const auto readAll = [] (const juce::File& file)
    {
        auto reader = AudioFileReader::open (file);
        juce::AudioBuffer<float> buffer (reader->info().numChannels, (int) reader->info().numFrames);
        reader->read (buffer, buffer.getNumSamples());
    };
    // The intact file gives no error, so the failures below come from the damage alone.
    EXPECT_EQ (errorOf ([&] { readAll (flac); }), "");
    // Only the prefix is checked, since the number of frames the cut file holds depends on how the
    // encoder compressed it.
    EXPECT_TRUE (errorOf ([&] { readAll (cut); }).startsWith ("cut.flac is truncated: its header promises 48000 frames, the file holds "));
    EXPECT_EQ (errorOf ([&] { readAll (threeChannels); }), "only mono and stereo files are supported, three.wav has 3 channels");
    EXPECT_EQ (errorOf ([&] { readAll (text); }), "notes.wav is not a WAV, AIFF or FLAC file");
    EXPECT_TRUE (errorOf ([&] { readAll (temp.folder.getChildFile ("none.wav")); }).startsWith ("input file not found: "));
}

TEST (AudioMeasures, LoudnessPeakAndCorrelationOfKnownSignals)
{
    namespace measure = quorvane::measure;
    // A 1 kHz sine at -23 dBFS in both channels reads -23 LUFS (EBU Tech 3341, case 1).
    const auto reference = measure::summarise (sine (1000.0, juce::Decibels::decibelsToGain (-23.0f)), 48000.0);
    EXPECT_NEAR (reference.loudnessLufs, -23.0, 0.1);
    EXPECT_NEAR (reference.truePeakDbtp, -23.0, 0.1);
    EXPECT_NEAR (reference.correlation, 1.0, 1.0e-9);

    EXPECT_NEAR (measure::summarise (sine (1000.0, 0.5f, -1.0f), 48000.0).correlation, -1.0, 1.0e-9);
    // A quarter of the rate at 45 degrees: every sample lies 3 dB under the
    // wave's peak, which only the oversampled true peak finds.
    juce::AudioBuffer<float> between (2, 48000);
    for (int n = 0; n < 48000; ++n)
        for (int ch = 0; ch < 2; ++ch)
            between.setSample (ch, n, 0.5f * (float) std::sin (juce::MathConstants<double>::halfPi * n + 0.7853981634));
    // Each sample is ±0.5·sin(45°) ≈ ±0.3536, about -9 dBFS, while the wave between samples
    // reaches 0.5.
    ASSERT_NEAR (between.getMagnitude (0, 48000), 0.5f * std::sqrt (0.5f), 1.0e-4f);
    // The expected value is 20·log10(0.5) ≈ -6.02 dBTP, within 0.3 dB.
    EXPECT_NEAR (measure::summarise (between, 48000.0).truePeakDbtp, 20.0 * std::log10 (0.5), 0.3);

    // A mono file counts once per speaker, as a stereo file of two equal channels.
    juce::AudioBuffer<float> mono (1, 48000 * 3);
    // The mono buffer takes the left channel of a stereo sine, so the two summaries below should
    // agree.
    mono.copyFrom (0, 0, sine (1000.0, 0.1f), 0, 0, mono.getNumSamples());
    EXPECT_NEAR (measure::summarise (mono, 48000.0).loudnessLufs, measure::summarise (sine (1000.0, 0.1f), 48000.0).loudnessLufs, 0.01);
    // A 1000-frame buffer, about 21 ms at 48 kHz, gives negative infinity rather than a finite
    // loudness.
    EXPECT_EQ (measure::summarise (juce::AudioBuffer<float> (2, 1000), 48000.0).loudnessLufs, -std::numeric_limits<double>::infinity());
}

TEST (AudioMeasures, LowEndCorrelationSidePowerAndCrestFactor)
{
    namespace measure = quorvane::measure;
    // Wide at 1 kHz, mono at 60 Hz: the low end alone is mono.
    auto mix = sine (60.0, 0.5f);
    // After these two additions the left channel is 60 Hz plus 1 kHz and the right is 60 Hz minus
    // 1 kHz.
    mix.addFrom (0, 0, sine (1000.0, 0.5f), 0, 0, mix.getNumSamples());
    mix.addFrom (1, 0, sine (1000.0, -0.5f), 0, 0, mix.getNumSamples());
    // The two tones have equal power, so the in-phase 60 Hz and the opposite-phase 1 kHz cancel in
    // the broadband correlation, which lands near 0.
    EXPECT_LT (measure::correlation (mix), 0.1);
    EXPECT_GT (measure::correlationBelow (mix, 48000.0, 150.0), 0.99);
    // The side of that mix lies above 100 Hz; an opposite-phase 60 Hz tone is side.
    EXPECT_LT (measure::sidePowerBelowDb (mix, 48000.0, 100.0), -40.0);
    // The expected value is the power of a 0.5-amplitude sine, 0.25/2 = 0.125, which is about
    // -9.03 dB.
    EXPECT_NEAR (measure::sidePowerBelowDb (sine (60.0, 0.5f, -1.0f), 48000.0, 100.0), 10.0 * std::log10 (0.125), 0.2);
    // The mid is the 60 Hz tone and the side is the 1 kHz tone, each with power 0.125, so their
    // ratio is 0 dB.
    EXPECT_NEAR (measure::sideToMidDb (mix), 10.0 * std::log10 (0.125 / 0.125), 0.1);
    // Identical channels carry no side, so the ratio falls far below -100 dB.
    EXPECT_LT (measure::sideToMidDb (sine (60.0, 0.5f)), -100.0);

    // A steady sine has no crest; bursts a tenth of the time have 10 dB.
    EXPECT_NEAR (measure::crestFactorDb (sine (1000.0, 0.5f), 48000.0), 0.0, 0.1);
    auto bursts = sine (1000.0, 0.5f);
    for (int n = 0; n < bursts.getNumSamples(); ++n)
        if (n % 4800 >= 480)
            for (int ch = 0; ch < 2; ++ch)
                bursts.setSample (ch, n, 0.0f);
    // Each 4800-sample period keeps only its first 480 samples, a tenth. Mean power drops tenfold
    // while the peak stays the same, so the crest rises by 10·log10(10) = 10 dB over the steady
    // sine, which reads 0.
    EXPECT_NEAR (measure::crestFactorDb (bursts, 48000.0), 10.0, 0.2);
}
