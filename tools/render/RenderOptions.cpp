#include "RenderOptions.h"

#include "engine/Oversampling.h"

#include <cmath>
#include <cstdlib>

namespace quorvane::render
{
juce::String usage()
{
    return "usage: quorvane-render IN.wav OUT.wav [--preset NAME | --state FILE] [--set ID=VALUE ...] [--save-state FILE] "
           "[--block N] [--oversample 1|2|4|8] [--oversample-mode iir|linear], or quorvane-render --list-presets";
}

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
        const auto needsValue = [&] () -> std::optional<juce::String>
        {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };

        if (arg == "--set")
        {
            const auto value = needsValue();
            if (! value || ! value->contains ("="))
                return fail ("--set needs ID=VALUE");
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
            options.listPresets = true;
        }
        else if (arg == "--block")
        {
            const auto value = needsValue();
            const auto number = value ? parseNumber (*value) : std::nullopt;
            if (! number || *number < 1.0 || *number > 65536.0 || std::floor (*number) != *number)
                return fail ("--block needs a whole number of samples from 1 to 65536");
            options.blockSize = static_cast<int> (*number);
        }
        else if (arg == "--oversample")
        {
            const auto value = needsValue();
            const auto number = value ? parseNumber (*value) : std::nullopt;
            if (! number || std::floor (*number) != *number || ! quorvane::isOversamplingFactor ((int) *number))
                return fail ("--oversample needs 1, 2, 4 or 8");
            options.oversampling = static_cast<int> (*number);
        }
        else if (arg == "--oversample-mode")
        {
            const auto value = needsValue();
            if (value && *value == quorvane::oversamplingModeName (quorvane::OversamplingMode::minimumPhase))
                options.oversamplingMode = quorvane::OversamplingMode::minimumPhase;
            else if (value && *value == quorvane::oversamplingModeName (quorvane::OversamplingMode::linearPhase))
                options.oversamplingMode = quorvane::OversamplingMode::linearPhase;
            else
                return fail ("--oversample-mode needs iir or linear");
        }
        else if (arg.startsWith ("--"))
        {
            return fail ("unknown option " + arg);
        }
        else
        {
            positional.add (arg);
        }
    }

    if (options.listPresets)
        return positional.isEmpty() ? ParseResult { options, {} } : fail ("--list-presets renders nothing: give it no files");
    if (positional.size() != 2)
        return fail (usage());
    // Both set every parameter: one would silently undo the other.
    if (options.presetName && options.stateToLoad)
        return fail ("--preset and --state both set every parameter; give one of them");

    options.input = resolve (positional[0]);
    options.output = resolve (positional[1]);
    return { options, {} };
}
} // namespace quorvane::render
