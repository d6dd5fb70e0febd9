#pragma once

#include <JuceHeader.h>

namespace quorvane::editor
{
/** The editor's preferences, kept per user in the user's settings folder
    (~/.config/Quorvane on Linux), never in a project: whether the meter panel
    shows, and the scale. Every editor reads them when it opens, and writes a
    change at once, so the next editor opens as the last one was left. */
class UserSettings
{
public:
    /** Settings kept in the given folder (created when first written). */
    explicit UserSettings (const juce::File& folder);

    /** The folder editors use: the user's settings folder, unless a tool or a
        test that must leave the user's own settings alone has chosen another. */
    static juce::File folder();
    static void useFolder (const juce::File&);

    bool metersShown() const;
    void setMetersShown (bool);

    /** One of the offered scales, in percent; 100 when none is stored. */
    int scalePercent() const;
    void setScalePercent (int);

private:
    std::unique_ptr<juce::PropertiesFile> file;
};
} // namespace quorvane::editor
