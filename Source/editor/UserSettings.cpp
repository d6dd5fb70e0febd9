/*
 * Stores the editor's meter-panel and scale choices in an XML properties file named
 * Quorvane.settings. The file sits in a folder that defaults to the user's application-data folder
 * unless useFolder has set another. Each setter writes its value and saves at once, and each
 * reader falls back to a default.
 */
#include "UserSettings.h"

#include "EditorMenu.h"

namespace quorvane::editor
{
namespace
{
juce::File& chosenFolder()
{
    // A function-local static that starts as an empty File and is shared by every call. An empty
    // File means no folder was chosen.
    static juce::File folder;
    return folder;
}

juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quorvane";
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1; // written by each change, not later from a timer
    return options;
}

bool isOfferedScale (int percent)
{
    return std::find (editorScalesPercent.begin(), editorScalesPercent.end(), percent) != editorScalesPercent.end();
}
} // namespace

UserSettings::UserSettings (const juce::File& settingsFolder)
    : file (std::make_unique<juce::PropertiesFile> (settingsFolder.getChildFile ("Quorvane.settings"), fileOptions()))
{
}

juce::File UserSettings::folder()
{
    // Once a folder is chosen it wins until useFolder is given an empty File again.
    if (chosenFolder() != juce::File())
        return chosenFolder();
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Quorvane");
}

void UserSettings::useFolder (const juce::File& newFolder) { chosenFolder() = newFolder; }

bool UserSettings::metersShown() const { return file->getBoolValue ("metersShown", false); }

void UserSettings::setMetersShown (bool shown)
{
    file->setValue ("metersShown", shown);
    file->saveIfNeeded();
}

int UserSettings::scalePercent() const
{
    const auto percent = file->getIntValue ("scalePercent", 100);
    // A stored percent that is not in editorScalesPercent reads as 100, so the editor only ever
    // receives an offered scale.
    return isOfferedScale (percent) ? percent : 100;
}

void UserSettings::setScalePercent (int percent)
{
    // An unoffered percent is stored as 100 rather than refused.
    file->setValue ("scalePercent", isOfferedScale (percent) ? percent : 100);
    file->saveIfNeeded();
}
} // namespace quorvane::editor
