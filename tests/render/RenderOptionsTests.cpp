/*
 * Tests the renderer's command-line parser, its number reader and usage text, and its checks on
 * WAV frame counts, sample rates and saved states. The option tests hand parseArguments a list of
 * arguments and a working folder, then read either the options it returns or its single error
 * line. Relative paths resolve against that folder. The check tests build WAV bytes in memory with
 * the framework's writer, and cut or extend them, before asking inspectWavFrames how many frames
 * the header promises and how many the bytes hold.
 */
#include "RenderChecks.h"
#include "RenderOptions.h"

#include <JuceHeader.h>

#include <gtest/gtest.h>

using namespace quorvane::render;

TEST (RenderOptions, ParsesEveryOption)
{
    const auto cwd = juce::File ("/tmp/work");
    // "width = 40" shows that spaces around '=' are trimmed from both the name and the value.
    const auto result = parseArguments ({ "in.wav", "/abs/out.wav", "--set", "midVol=-3.5", "--set", "width = 40",
                                          "--state", "a.state", "--save-state", "b.state", "--block", "128", "--oversample", "4" },
                                        cwd);
    ASSERT_TRUE (result.options.has_value()) << result.error;
    const auto& o = *result.options;
    ASSERT_EQ (o.inputs.size(), 1u);
    // A relative input resolves against cwd, while the absolute output is kept as given.
    EXPECT_EQ (o.inputs[0].getFullPathName(), "/tmp/work/in.wav");
    EXPECT_EQ (o.output->getFullPathName(), "/abs/out.wav");
    // With a single input, outputs() is just the named output file.
    EXPECT_EQ (o.outputs(), std::vector<juce::File> { juce::File ("/abs/out.wav") });
    ASSERT_EQ (o.assignments.size(), 2u);
    EXPECT_EQ (o.assignments[0].first, "midVol");
    EXPECT_EQ (o.assignments[0].second, "-3.5");
    EXPECT_EQ (o.assignments[1].first, "width");
    EXPECT_EQ (o.assignments[1].second, "40");
    EXPECT_EQ (o.stateToLoad->getFullPathName(), "/tmp/work/a.state");
    EXPECT_EQ (o.stateToSave->getFullPathName(), "/tmp/work/b.state");
    EXPECT_EQ (o.blockSize, 128);
    EXPECT_EQ (o.oversampling, 4);

    // Without the option the state's factor stands.
    EXPECT_FALSE (parseArguments ({ "in.wav", "out.wav" }, cwd).options->oversampling.has_value());
    EXPECT_FALSE (parseArguments ({ "in.wav", "out.wav" }, cwd).options->oversamplingMode.has_value());
}

TEST (RenderOptions, OversamplingModeByItsWord)
{
    using quorvane::OversamplingMode;
    // The mode words are lowercase: "iir" selects minimum phase and "linear" selects linear phase.
    // "Linear" and "fir" are refused further down.
    for (const auto& [word, mode] : { std::pair { "iir", OversamplingMode::minimumPhase },
                                      std::pair { "linear", OversamplingMode::linearPhase } })
    {
        const auto result = parseArguments ({ "in.wav", "out.wav", "--oversample-mode", word }, {});
        ASSERT_TRUE (result.options.has_value()) << result.error;
        EXPECT_EQ (result.options->oversamplingMode, mode) << word;
    }
}

TEST (RenderOptions, PresetsByNameAndTheirList)
{
    // A preset is kept only by its name, and a --set alongside it still becomes an ordinary
    // assignment.
    const auto withPreset = parseArguments ({ "in.wav", "out.wav", "--preset", "Mono Low End", "--set", "width=10" }, {});
    ASSERT_TRUE (withPreset.options.has_value()) << withPreset.error;
    EXPECT_EQ (withPreset.options->presetName, juce::String ("Mono Low End"));
    EXPECT_EQ (withPreset.options->request, Request::render);
    EXPECT_EQ (withPreset.options->assignments.size(), 1u);

    // Listing presets needs no input or output file.
    const auto listing = parseArguments ({ "--list-presets" }, {});
    ASSERT_TRUE (listing.options.has_value()) << listing.error;
    EXPECT_EQ (listing.options->request, Request::listPresets);
}

TEST (RenderOptions, HelpVersionAndListsRenderNothing)
{
    // Help wins even when an input is present, and "-h" is its short form.
    const std::pair<juce::StringArray, Request> cases[] = {
        { { "--help" }, Request::help },
        { { "-h" }, Request::help },
        { { "in.wav", "--help" }, Request::help },
        { { "--version" }, Request::version },
        { { "--list-parameters" }, Request::listParameters },
    };
    for (const auto& [args, request] : cases)
    {
        const auto result = parseArguments (args, {});
        ASSERT_TRUE (result.options.has_value()) << args.joinIntoString (" ") << ": " << result.error;
        EXPECT_EQ (result.options->request, request) << args.joinIntoString (" ");
    }
    // The help text names every option the parser takes.
    for (const auto* option : { "--preset", "--state", "--set", "--save-state", "--out-dir", "--bit-depth", "--block",
                                "--oversample", "--oversample-mode", "--list-presets", "--list-parameters", "--help",
                                "--version" })
        EXPECT_TRUE (usage().contains (option)) << option;
}

TEST (RenderOptions, SeveralInputsGoToTheOutputFolderUnderTheirNames)
{
    // With several inputs, --out-dir is required. Each output keeps its input's file name, and the
    // input's subfolder is dropped: sub/b.flac becomes /w/out/b.flac. The bit depth is kept as
    // text.
    const auto result = parseArguments ({ "a.wav", "sub/b.flac", "--out-dir", "out", "--bit-depth", "24" }, juce::File ("/w"));
    ASSERT_TRUE (result.options.has_value()) << result.error;
    const auto& o = *result.options;
    EXPECT_EQ (o.outputs(), (std::vector<juce::File> { juce::File ("/w/out/a.wav"), juce::File ("/w/out/b.flac") }));
    EXPECT_EQ (o.bitDepth, juce::String ("24"));
}

TEST (RenderOptions, RejectsBadCommandLinesWithOneLineErrors)
{
    // The refused lines cover missing positionals, a third positional without --out-dir, options
    // missing their value, a block size that is not a positive whole number, oversampling factors
    // outside the accepted set (3, 2.5 and 16 fail while 4 passes above), mode words in the wrong
    // case, an unknown option, a blank preset, a preset combined with --state, list requests
    // combined with inputs, --out-dir without inputs, and an unsupported bit depth.
    const juce::StringArray bad[] = {
        {},
        { "only-one.wav" },
        { "a.wav", "b.wav", "c.wav" },
        { "a.wav", "b.wav", "--set" },
        { "a.wav", "b.wav", "--set", "midVol" },
        { "a.wav", "b.wav", "--block", "0" },
        { "a.wav", "b.wav", "--block", "12.5" },
        { "a.wav", "b.wav", "--block", "many" },
        { "a.wav", "b.wav", "--state" },
        { "a.wav", "b.wav", "--oversample" },
        { "a.wav", "b.wav", "--oversample", "3" },
        { "a.wav", "b.wav", "--oversample", "2.5" },
        { "a.wav", "b.wav", "--oversample", "16" },
        { "a.wav", "b.wav", "--oversample-mode" },
        { "a.wav", "b.wav", "--oversample-mode", "fir" },
        { "a.wav", "b.wav", "--oversample-mode", "Linear" },
        { "a.wav", "b.wav", "--frobnicate" },
        { "a.wav", "b.wav", "--preset" },
        { "a.wav", "b.wav", "--preset", " " },
        { "a.wav", "b.wav", "--preset", "Init", "--state", "s.state" },
        { "a.wav", "--list-presets" },
        { "a.wav", "--list-parameters" },
        { "--out-dir", "out" },
        { "a.wav", "--out-dir" },
        { "a.wav", "b.wav", "--bit-depth", "12" },
        { "a.wav", "b.wav", "--bit-depth" },
    };
    for (const auto& args : bad)
    {
        const auto result = parseArguments (args, juce::File ("/tmp"));
        EXPECT_FALSE (result.options.has_value()) << args.joinIntoString (" ");
        EXPECT_FALSE (result.error.isEmpty());
        // Every error must fit on one line.
        EXPECT_FALSE (result.error.containsChar ('\n'));
    }
}

TEST (RenderOptions, NumbersMustBeWholeDecimalValues)
{
    // parseNumber trims surrounding spaces and accepts exponents. It refuses "nan" and "inf",
    // trailing units and a second decimal point.
    EXPECT_EQ (parseNumber ("-3.25"), -3.25);
    EXPECT_EQ (parseNumber (" 19 "), 19.0);
    EXPECT_EQ (parseNumber ("1e3"), 1000.0);
    for (const auto* text : { "", "abc", "3dB", "nan", "inf", "1.2.3" })
        EXPECT_FALSE (parseNumber (text).has_value()) << text;
}

namespace
{
/** A 16-bit stereo WAV of the given frames written by the framework, with
    optional extra chunks after the audio. */
juce::MemoryBlock makeWav (int frames, bool listChunkAfterData = false)
{
    juce::MemoryBlock bytes;
    {
        // The writer takes ownership of the stream once created, so the unique_ptr gives it up
        // here. The enclosing scope destroys the writer, which completes the WAV bytes before they
        // are returned.
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 2, 16, {}, 0));
        stream.release();
        juce::AudioBuffer<float> audio (2, frames);
        audio.clear();
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
    }
    if (listChunkAfterData)
    {
        // A LIST chunk whose size field says 3: the payload "abc" plus one pad byte, 12 bytes in
        // all, appended after the data chunk.
        const char list[] = { 'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0 };
        bytes.append (list, sizeof (list));
    }
    return bytes;
}

std::optional<WavFrames> inspect (const juce::MemoryBlock& bytes)
{
    // The stream reads bytes in place without copying them, and bytes outlives it within this
    // call.
    juce::MemoryInputStream in (bytes, false);
    return inspectWavFrames (in);
}
} // namespace

TEST (RenderChecks, WavFramesPromisedAndFound)
{
    const auto full = makeWav (1000);
    // The header size is the total minus 1000 frames of 4 bytes each (2 channels × 16 bits).
    const auto header = (int) full.getSize() - 1000 * 4;
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::int64 promised, found;
    };
    // Keeps only the first keep bytes of the complete file.
    const auto cut = [&] (int keep) { return juce::MemoryBlock (full.getData(), (size_t) keep); };
    // found counts whole frames in the bytes after the data header. Three stray bytes are dropped,
    // a bare header gives 0, and the 12 bytes of the appended chunk count as 3 more frames, giving
    // 1003.
    const Case cases[] = {
        { "complete", full, 1000, 1000 },
        { "half the audio", cut (header + 500 * 4), 1000, 500 },
        { "a partial last frame", cut (header + 500 * 4 + 3), 1000, 500 },
        { "no audio at all", cut (header), 1000, 0 },
        { "a chunk after the audio", makeWav (1000, true), 1000, 1003 },
    };
    for (const auto& c : cases)
    {
        const auto frames = inspect (c.bytes);
        ASSERT_TRUE (frames.has_value()) << c.what;
        EXPECT_EQ (frames->promised, c.promised) << c.what;
        EXPECT_EQ (frames->found, c.found) << c.what;
    }

    // Bytes that do not reach a data chunk are not a WAV.
    for (const auto& bytes : { cut (header - 8), cut (11), juce::MemoryBlock ("RIFX0000WAVEfmt ", 16) })
        EXPECT_FALSE (inspect (bytes).has_value()) << bytes.getSize();
}

TEST (RenderChecks, SampleRatesOutsideTheUsableRangeAreNamed)
{
    // Both ends of the range, 8000 and 768000, are accepted.
    for (double usable : { 8000.0, 44100.0, 48000.0, 192000.0, 768000.0 })
        EXPECT_TRUE (describeSampleRateProblem ("a.wav", usable).isEmpty()) << usable;

    // Whole rates are shown without decimals, and others with three: 22.5 is shown as "22.500 Hz".
    const std::pair<double, const char*> bad[] = {
        { 1.0, "1 Hz" }, { 7999.0, "7999 Hz" }, { 0.0, "0 Hz" }, { 1.0e6, "1000000 Hz" }, { 22.5, "22.500 Hz" },
    };
    for (const auto& [rate, shown] : bad)
    {
        const auto problem = describeSampleRateProblem ("a.wav", rate);
        EXPECT_TRUE (problem.startsWith ("a.wav has a sample rate of " + juce::String (shown))) << problem;
        EXPECT_TRUE (problem.contains ("8000 Hz to 768000 Hz")) << problem;
    }
}

TEST (RenderChecks, OnlySavedStatesOfTheRightTypeAreStates)
{
    const juce::Identifier type ("PARAMETERS");
    const auto stateOf = [] (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        // The framework's binary form is an 8-byte header (a magic number and a length) followed
        // by the XML text.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
        return block;
    };

    EXPECT_EQ (describeStateProblem ("s", stateOf ("<PARAMETERS><PARAM id=\"width\" value=\"3\"/></PARAMETERS>"), type), "");
    // The root tag is compared with the expected type regardless of case.
    EXPECT_EQ (describeStateProblem ("s", stateOf ("<parameters/>"), type), "");

    auto notXml = stateOf ("<PARAMETERS/>");
    // Byte 8 is the first character after the 8-byte header. Replacing the '<' with '#' leaves
    // text that does not parse as XML.
    static_cast<char*> (notXml.getData())[8] = '#';
    const std::pair<juce::MemoryBlock, juce::String> bad[] = {
        { juce::MemoryBlock ("hello, world", 12), "s is not a saved state: 12 bytes without the state header" },
        { juce::MemoryBlock(), "s is not a saved state: 0 bytes without the state header" },
        { notXml, "s is not a saved state: the text after its header is not XML" },
        { stateOf ("<OTHER/>"), "s is not a saved state: it holds <OTHER>, not <PARAMETERS>" },
    };
    for (const auto& [bytes, message] : bad)
        EXPECT_EQ (describeStateProblem ("s", bytes, type), message);
}

TEST (RenderOptions, ListenTakesMidSideOrStereo)
{
    using quorvane::ListenMode;
    // Listen modes are lowercase words. "Mid", "left", an empty word and a missing value are
    // refused, and stereo is the default.
    const std::pair<const char*, ListenMode> cases[] = { { "mid", ListenMode::mid }, { "side", ListenMode::side },
                                                         { "stereo", ListenMode::stereo } };
    for (const auto& [text, mode] : cases)
    {
        const auto result = parseArguments ({ "in.wav", "out.wav", "--listen", text }, {});
        ASSERT_TRUE (result.options.has_value()) << result.error;
        EXPECT_EQ (result.options->listen, mode) << text;
    }
    EXPECT_EQ (parseArguments ({ "in.wav", "out.wav" }, {}).options->listen, ListenMode::stereo);

    for (const auto* bad : { "Mid", "left", "" })
        EXPECT_FALSE (parseArguments ({ "in.wav", "out.wav", "--listen", bad }, {}).options.has_value()) << bad;
    EXPECT_FALSE (parseArguments ({ "in.wav", "out.wav", "--listen" }, {}).options.has_value());
}
