// quorvane-snapshot: builds the processor and its editor without a host and writes
// a PNG of the editor.
//
//     quorvane-snapshot <output.png> [--scale2 <output@2x.png>] [--set <parameterID>=<value>]...
//
// --set gives a parameter a plain value (in its own unit) before the editor opens,
// e.g. --set midFilter=3 --set midFilterShelf4=0.

#include "PluginEditor.h"
#include "Snapshot.h"

namespace
{
int usage()
{
    std::cerr << "usage: quorvane-snapshot <output.png> [--scale2 <output@2x.png>] [--set <id>=<value>]...\n";
    return 2;
}

bool setParameter (juce::AudioProcessorValueTreeState& state, const juce::String& assignment)
{
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false);
    auto* parameter = state.getParameter (id);

    if (parameter == nullptr || ! assignment.contains ("="))
        return false;

    const auto value = assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

juce::File fileFromArgument (const char* argument)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argument));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();

    juce::ScopedJuceInitialiser_GUI juce;

    const auto output = fileFromArgument (argv[1]);
    juce::File output2x;
    juce::StringArray assignments;

    for (int i = 2; i < argc; ++i)
    {
        const juce::String option (argv[i]);

        if (i + 1 >= argc)
            return usage();

        if (option == "--scale2")
            output2x = fileFromArgument (argv[++i]);
        else if (option == "--set")
            assignments.add (argv[++i]);
        else
            return usage();
    }

    // The editor as it first opens, whatever the user running this has chosen.
    const juce::TemporaryFile noSettings ("quorvane-snapshot-settings");
    quorvane::editor::UserSettings::useFolder (noSettings.getFile());

    TWQuorvaneMidSideProcessorAudioProcessor processor;

    for (const auto& assignment : assignments)
    {
        if (! setParameter (processor.parameters, assignment))
        {
            std::cerr << "unknown parameter assignment: " << assignment << "\n";
            return 2;
        }
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    bool written = quorvane::snapshot::writePng (quorvane::snapshot::renderComponent (*editor, 1.0f), output);

    if (output2x != juce::File())
        written = quorvane::snapshot::writePng (quorvane::snapshot::renderComponent (*editor, 2.0f), output2x) && written;

    editor.reset();

    if (! written)
    {
        std::cerr << "could not write the snapshot\n";
        return 1;
    }

    return 0;
}
