// The main of every GoogleTest program that uses the framework.
#include "BareXServer.h"
#include "editor/UserSettings.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

namespace
{
// The framework's message manager lives for the whole run, as it does in a host.
// Editors read the user's preferences: the tests give them a folder of their own,
// so a run neither reads nor changes the user's.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        settings = std::make_unique<juce::TemporaryFile> ("quorvane-user-settings");
        quorvane::editor::UserSettings::useFolder (settings->getFile());
    }

    // Everything of the framework's goes before its leak counters report at exit.
    void TearDown() override
    {
        settings->getFile().deleteRecursively();
        settings.reset();
        initialiser.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    std::unique_ptr<juce::TemporaryFile> settings;
};

// The editor's typefaces are function-local statics whose glyphs are made lazily,
// when first drawn. The framework's leak counter for a class is itself a static
// made with the first instance, so the glyph and path counters would be destroyed
// before those typefaces at exit and count glyphs that are about to be freed.
// Making one glyph and one path first orders the counters after the typefaces, so
// what they report at exit is a real leak.
void orderLeakCountersAfterTypefaces()
{
    juce::Path square;
    square.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
    juce::CustomTypeface warmUp;
    warmUp.addGlyph ('x', square, 1.0f);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    quorvane::test::registerWindowManagerAtoms();
    orderLeakCountersAfterTypefaces();
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
