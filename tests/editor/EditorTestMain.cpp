#include <JuceHeader.h>
#include <gtest/gtest.h>

// Defined in HeadlessDisplay.cpp, which keeps the X11 headers away from the framework's.
void registerWindowManagerAtoms();

// The framework's message manager lives for the whole run, as it does in a host.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    registerWindowManagerAtoms();
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
