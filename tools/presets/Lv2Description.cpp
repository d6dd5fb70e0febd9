#include "Lv2Description.h"

namespace quorvane::lv2
{
namespace
{
/** One change of the framework's text. Applying it again to corrected text
    changes nothing, so the build step can run more than once on a bundle. */
struct Edit
{
    juce::String frameworkText, correctedText;
};

Corrected apply (juce::String turtle, std::initializer_list<Edit> edits)
{
    for (const auto& edit : edits)
    {
        if (turtle.contains (edit.frameworkText))
            turtle = turtle.replace (edit.frameworkText, edit.correctedText);
        else if (edit.correctedText.isEmpty() || ! turtle.contains (edit.correctedText))
            return { {}, "unexpected framework output, no \"" + edit.frameworkText.trim() + "\"" };
    }
    return { turtle, {} };
}

juce::String maintainerMailbox()
{
    const juce::String email = JucePlugin_ManufacturerEmail;
    if (email.isEmpty())
        return {};
    return "\t\tfoaf:mbox <" + (email.startsWith ("mailto:") ? email : "mailto:" + email) + "> ;\n";
}

juce::String stateDeclaration()
{
    return "\n<" + stateProperty() + ">\n"
           "\ta rdf:Property ;\n"
           "\trdfs:label \"state\" ;\n"
           "\trdfs:comment \"The plug-in's whole state, in the framework's text encoding of its saved state.\" ;\n"
           "\trdfs:range atom:String .\n";
}
} // namespace

juce::String pluginUri()
{
    return JucePlugin_LV2URI;
}

juce::String stateProperty()
{
    return pluginUri() + ":StateString";
}

Corrected correctedPluginTurtle (const juce::String& frameworkTurtle)
{
    auto corrected = apply (frameworkTurtle,
                            {
                                // doap:maintainer and doap:release apply to a doap:Project.
                                { "\ta lv2:Plugin ;\n", "\ta lv2:Plugin ,\n\t\tdoap:Project ;\n" },
                                // Without an e-mail the framework writes <>, the file's own URI.
                                { "\t\tfoaf:mbox <" JucePlugin_ManufacturerEmail "> ;\n", maintainerMailbox() },
                            });
    if (corrected.error.isEmpty() && ! corrected.turtle.contains (stateDeclaration()))
        corrected.turtle << stateDeclaration();
    return corrected;
}

Corrected correctedUiTurtle (const juce::String& frameworkTurtle)
{
    return apply (frameworkTurtle,
                  {
                      { "\t\tui:noUserResize ,\n\t\tui:resize ;\n", "\t\tui:resize ;\n" },
                      { "\t\topts:interface ,\n\t\topts:options ;\n", "\t\topts:options ;\n" },
                  });
}
} // namespace quorvane::lv2
