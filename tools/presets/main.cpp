// quorvane-presets: checks the factory presets' data file against the parameter
// catalogue and writes them as the plug-in formats' preset files; in the LV2
// bundle it also corrects the framework's description files. Run by the build;
// a preset that names an unknown parameter, or a value the parameter cannot
// hold, stops the build with a one-line error.
//
// usage: quorvane-presets DATA.json [--vst3 DIR] [--lv2-bundle DIR]

#include "Lv2Description.h"
#include "PresetFiles.h"

#include <iostream>

namespace
{
using namespace quorvane::presets;

const juce::String lv2PresetsFileName = "presets.ttl";

/** Reports the error and returns false, for the writers' results. */
bool fail (const juce::String& message)
{
    std::cerr << "quorvane-presets: " << message << std::endl;
    return false;
}

bool writeText (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text, false, false, "\n") || fail ("cannot write " + file.getFullPathName());
}

/** One .vstpreset per preset in DIR/<vendor>/<plug-in name>/, nothing else there. */
bool writeVst3Presets (const std::vector<Preset>& presets, const juce::File& root)
{
    const auto folder = root.getChildFile (vst3PresetSubfolder());
    folder.deleteRecursively();
    if (! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName());
    for (const auto& preset : presets)
    {
        const auto file = folder.getChildFile (preset.name + ".vstpreset");
        const auto bytes = vst3PresetFile (preset);
        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
            return fail ("cannot write " + file.getFullPathName());
    }
    return true;
}

/** Rewrites one of the framework's description files in the bundle, if it wrote it. */
bool correctLv2File (const juce::File& file, quorvane::lv2::Corrected (*correct) (const juce::String&))
{
    if (! file.existsAsFile())
        return true;
    const auto corrected = correct (file.loadFileAsString());
    if (corrected.error.isNotEmpty())
        return fail (file.getFullPathName() + ": " + corrected.error);
    return writeText (file, corrected.turtle);
}

/** Corrects the framework's description of the plug-in and its editor, and
    replaces its program entry in the bundle's manifest with the presets. */
bool writeLv2Bundle (const std::vector<Preset>& presets, const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl");
    const auto plugin = bundle.getChildFile ("dsp.ttl");
    if (! manifest.existsAsFile() || ! plugin.existsAsFile())
        return fail ("no manifest.ttl or dsp.ttl in " + bundle.getFullPathName());
    return correctLv2File (plugin, quorvane::lv2::correctedPluginTurtle)
           && correctLv2File (bundle.getChildFile ("ui.ttl"), quorvane::lv2::correctedUiTurtle)
           && writeText (bundle.getChildFile (lv2PresetsFileName), lv2PresetsTurtle (presets))
           && writeText (manifest, lv2ManifestWithPresets (manifest.loadFileAsString(), presets, lv2PresetsFileName));
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2 || argc % 2 != 0)
    {
        std::cerr << "usage: quorvane-presets DATA.json [--vst3 DIR] [--lv2-bundle DIR]" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    const auto dataFile = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto parsed = dataFile.existsAsFile() ? parsePresets (dataFile.loadFileAsString())
                                                : ParseResult { {}, "file not found" };
    if (parsed.error.isNotEmpty())
    {
        fail (dataFile.getFullPathName() + ": " + parsed.error);
        return 1;
    }

    for (int i = 2; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]);
        const auto dir = cwd.getChildFile (juce::String::fromUTF8 (argv[i + 1]));
        const auto ok = option == "--vst3"         ? writeVst3Presets (parsed.presets, dir)
                        : option == "--lv2-bundle" ? writeLv2Bundle (parsed.presets, dir)
                                                   : fail ("unknown option " + option);
        if (! ok)
            return 1;
    }
    return 0;
}
