/*
 * Holds the renderer's help text and turns its command line into RenderOptions. parseArguments
 * walks the arguments once, taking each option's value from the next argument and collecting the
 * rest as positional paths, all resolved against the given working folder. It then checks the
 * combination: help and version win outright, list requests refuse files, and a render needs
 * either two paths or --out-dir with at least one. Every failure returns a single message in place
 * of options. outputs then pairs each input with the file it renders to.
 */
#include "RenderOptions.h"

#include "engine/Oversampling.h"

#include <cmath>
#include <cstdlib>

namespace quorvane::render
{
juce::String usageLine()
{
    // Short form, returned as the error when the positional files do not fit the options given.
    return "usage: quorvane-render IN OUT [options], quorvane-render IN... --out-dir DIR [options], or quorvane-render --help";
}

juce::String usage()
{
    return R"(usage: quorvane-render IN OUT [options]
       quorvane-render IN... --out-dir DIR [options]
       quorvane-render --list-presets | --list-parameters | --help | --version

Runs the Quorvane Mid Side Processor over mono or stereo audio files, offline.
Reads and writes WAV, AIFF and FLAC; the output's extension (.wav, .aif, .aiff,
.flac) chooses its format, and it keeps the input's sample rate and bit depth.
After each file one line compares the input and the output: integrated loudness
(ITU-R BS.1770), true peak and the correlation of the two channels.

options:
  --preset NAME        start from a factory preset (--list-presets names them)
  --state FILE         start from a saved plug-in state
  --set ID=VALUE       set a parameter after the preset or state, as the editor
                       takes it: --set midFilterFreq2="2.5 kHz" --set midDistColor=Tube
                       --set output="-3 dB" (--list-parameters lists the IDs)
  --save-state FILE    write the plug-in state used
  --out-dir DIR        render every input into DIR, each under its own name
  --bit-depth DEPTH    write 16, 24 or 32-bit integer or float samples instead
                       of the input's
  --block N            process in blocks of N samples (default 512)
  --oversample FACTOR  oversample by 1, 2, 4 or 8 (default: the state's, or off)
  --listen MODE        write what the plug-in's Listen setting plays: stereo
                       (default), mid ((L+R)/2 on both channels) or side ((L-R)/2)
  --oversample-mode MODE
                       iir (minimum phase, a few samples of latency) or linear
                       (linear phase) (default: the state's, or iir)
  -h, --help           show this text
  --version            show the renderer's version

A failure is one line on standard error, a non-zero exit and no output file.
)";
}

std::vector<juce::File> RenderOptions::outputs() const
{
    std::vector<juce::File> result;
    for (const auto& input : inputs)
        result.push_back (outDir ? outDir->getChildFile (input.getFileName()) : output.value_or (juce::File()));
    return result;
}

// Accepts only text that strtod consumes whole after trimming: "1e3" gives 1000, while "3x", ""
// and "inf" give nothing.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return std::nullopt;

    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);
    if (end == utf8.c_str() || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

ParseResult parseArguments (const juce::StringArray& args, const juce::File& cwd)
{
    const auto fail = [] (const juce::String& message) { return ParseResult { std::nullopt, message }; };
    const auto resolve = [&cwd] (const juce::String& path) { return cwd.getChildFile (path); };

    RenderOptions options;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Advances i past the value it returns, so that value is never read again as an option or
        // a path. At the last argument it returns nothing and i stays put.
        const auto needsValue = [&] () -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };

        // A later request replaces an earlier one; the requests are settled after the loop.
        if (arg == "--help" || arg == "-h")
        {
            options.request = Request::help;
        }
        else if (arg == "--version")
        {
            options.request = Request::version;
        }
        else if (arg == "--list-parameters")
        {
            options.request = Request::listParameters;
        }
        else if (arg == "--out-dir")
        {
            const auto value = needsValue();
            if (! value || value->isEmpty())
                return fail ("--out-dir needs a folder");
            options.outDir = resolve (*value);
        }
        else if (arg == "--bit-depth")
        {
            const auto value = needsValue();
            // contains is told to ignore case, so "FLOAT" is accepted and stored lowercased.
            if (! value || ! juce::StringArray { "16", "24", "32", "float" }.contains (value->trim(), true))
                return fail ("--bit-depth needs 16, 24, 32 or float");
            options.bitDepth = value->trim().toLowerCase();
        }
        else if (arg == "--set")
        {
            const auto value = needsValue();
            if (! value || ! value->contains ("="))
                return fail ("--set needs ID=VALUE");
            // Splits at the first '=' only, so "x=a=b" sets x to "a=b".
            options.assignments.emplace_back (value->upToFirstOccurrenceOf ("=", false, false).trim(),
                                              value->fromFirstOccurrenceOf ("=", false, false).trim());
        }
        else if (arg == "--state" || arg == "--save-state")
        {
            const auto value = needsValue();
            if (! value || value->isEmpty())
                return fail (arg + " needs a file name");
            (arg == "--state" ? options.stateToLoad : options.stateToSave) = resolve (*value);
        }
        else if (arg == "--preset")
        {
            const auto value = needsValue();
            if (! value || value->trim().isEmpty())
                return fail ("--preset needs a preset name (--list-presets lists them)");
            options.presetName = value->trim();
        }
        else if (arg == "--list-presets")
        {
            options.request = Request::listPresets;
        }
        else if (arg == "--block")
        {
            const auto value = needsValue();
            const auto number = value ? parseNumber (*value) : std::nullopt;
            // Rejects fractions and anything outside 1 to 65536 before the cast, so 512.5 or 1e6
            // fail instead of being truncated.
            if (! number || *number < 1.0 || *number > 65536.0 || std::floor (*number) != *number)
                return fail ("--block needs a whole number of samples from 1 to 65536");
            options.blockSize = static_cast<int> (*number);
        }
        else if (arg == "--oversample")
        {
            const auto value = needsValue();
            const auto number = value ? parseNumber (*value) : std::nullopt;
            // The whole-number check comes first, so 2.5 fails instead of being truncated to 2 and
            // accepted.
            if (! number || std::floor (*number) != *number || ! quorvane::isOversamplingFactor ((int) *number))
                return fail ("--oversample needs 1, 2, 4 or 8");
            options.oversampling = static_cast<int> (*number);
        }
        else if (arg == "--listen")
        {
            const auto value = needsValue();
            // A missing value compares unequal to every name and so falls through to the error.
            if (value == "mid")
                options.listen = quorvane::ListenMode::mid;
            else if (value == "side")
                options.listen = quorvane::ListenMode::side;
            else if (value == "stereo")
                options.listen = quorvane::ListenMode::stereo;
            else
                return fail ("--listen needs mid, side or stereo");
        }
        else if (arg == "--oversample-mode")
        {
            const auto value = needsValue();
            // Compared exactly with each mode's oversamplingModeName, so case matters here, unlike
            // --bit-depth.
            if (value && *value == quorvane::oversamplingModeName (quorvane::OversamplingMode::minimumPhase))
                options.oversamplingMode = quorvane::OversamplingMode::minimumPhase;
            else if (value && *value == quorvane::oversamplingModeName (quorvane::OversamplingMode::linearPhase))
                options.oversamplingMode = quorvane::OversamplingMode::linearPhase;
            else
                return fail ("--oversample-mode needs iir or linear");
        }
        else if (arg.startsWith ("--"))
        {
            // Only a double-dash prefix counts as an option. Anything else, including a
            // single-dash argument other than -h, is kept as a path.
            return fail ("unknown option " + arg);
        }
        else
        {
            positional.add (arg);
        }
    }

    // Help and version answer whatever else is given.
    if (options.request == Request::help || options.request == Request::version)
        return { options, {} };
    // List requests take no files: --list-presets given a path fails rather than ignoring it.
    if (options.request != Request::render)
        return positional.isEmpty() ? ParseResult { options, {} }
                                    : fail ((options.request == Request::listPresets ? "--list-presets" : "--list-parameters")
                                            + juce::String (" renders nothing: give it no files"));
    // --out-dir takes any number of inputs above zero; otherwise the paths must be exactly IN and
    // OUT. Three paths without --out-dir fail with the usage line.
    if (options.outDir ? positional.isEmpty() : positional.size() != 2)
        return fail (usageLine());
    // Both set every parameter: one would silently undo the other.
    if (options.presetName && options.stateToLoad)
        return fail ("--preset and --state both set every parameter; give one of them");

    // With --out-dir every positional is an input, even when exactly two are given. Otherwise the
    // first is the input and the second the output.
    if (options.outDir)
        for (const auto& path : positional)
            options.inputs.push_back (resolve (path));
    else
    {
        options.inputs.push_back (resolve (positional[0]));
        options.output = resolve (positional[1]);
    }
    return { options, {} };
}
} // namespace quorvane::render
