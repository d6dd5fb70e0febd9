#include "editor/UserSettings.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>

// Defined in HeadlessDisplay.cpp, which keeps the X11 headers away from the framework's.
void registerWindowManagerAtoms();

// The framework's message manager lives for the whole run, as it does in a host.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        // The editors' preferences go to a folder of the run's own, never the user's.
        quorvane::editor::UserSettings::useFolder (settings.getFile());
    }

    void TearDown() override
    {
        settings.getFile().deleteRecursively();
        initialiser.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    juce::TemporaryFile settings { "quorvane-user-settings" };
};

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    registerWindowManagerAtoms();
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
