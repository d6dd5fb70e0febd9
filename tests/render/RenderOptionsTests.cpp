#include "RenderOptions.h"

#include <gtest/gtest.h>

using namespace quorvane::render;

TEST (RenderOptions, ParsesEveryOption)
{
    const auto cwd = juce::File ("/tmp/work");
    const auto result = parseArguments ({ "in.wav", "/abs/out.wav", "--set", "midVol=-3.5", "--set", "width = 40",
                                          "--state", "a.state", "--save-state", "b.state", "--block", "128", "--oversample", "4" },
                                        cwd);
    ASSERT_TRUE (result.options.has_value()) << result.error;
    const auto& o = *result.options;
    EXPECT_EQ (o.input.getFullPathName(), "/tmp/work/in.wav");
    EXPECT_EQ (o.output.getFullPathName(), "/abs/out.wav");
    ASSERT_EQ (o.assignments.size(), 2u);
    EXPECT_EQ (o.assignments[0].first, "midVol");
    EXPECT_EQ (o.assignments[0].second, "-3.5");
    EXPECT_EQ (o.assignments[1].first, "width");
    EXPECT_EQ (o.assignments[1].second, "40");
    EXPECT_EQ (o.stateToLoad->getFullPathName(), "/tmp/work/a.state");
    EXPECT_EQ (o.stateToSave->getFullPathName(), "/tmp/work/b.state");
    EXPECT_EQ (o.blockSize, 128);
    EXPECT_EQ (o.oversampling, 4);

    // Without the option the state's factor stands.
    EXPECT_FALSE (parseArguments ({ "in.wav", "out.wav" }, cwd).options->oversampling.has_value());
}

TEST (RenderOptions, RejectsBadCommandLinesWithOneLineErrors)
{
    const juce::StringArray bad[] = {
        {},
        { "only-one.wav" },
        { "a.wav", "b.wav", "c.wav" },
        { "a.wav", "b.wav", "--set" },
        { "a.wav", "b.wav", "--set", "midVol" },
        { "a.wav", "b.wav", "--block", "0" },
        { "a.wav", "b.wav", "--block", "12.5" },
        { "a.wav", "b.wav", "--block", "many" },
        { "a.wav", "b.wav", "--state" },
        { "a.wav", "b.wav", "--oversample" },
        { "a.wav", "b.wav", "--oversample", "3" },
        { "a.wav", "b.wav", "--oversample", "2.5" },
        { "a.wav", "b.wav", "--oversample", "16" },
        { "a.wav", "b.wav", "--frobnicate" },
    };
    for (const auto& args : bad)
    {
        const auto result = parseArguments (args, juce::File ("/tmp"));
        EXPECT_FALSE (result.options.has_value()) << args.joinIntoString (" ");
        EXPECT_FALSE (result.error.isEmpty());
        EXPECT_FALSE (result.error.containsChar ('\n'));
    }
}

TEST (RenderOptions, NumbersMustBeWholeDecimalValues)
{
    EXPECT_EQ (parseNumber ("-3.25"), -3.25);
    EXPECT_EQ (parseNumber (" 19 "), 19.0);
    EXPECT_EQ (parseNumber ("1e3"), 1000.0);
    for (const auto* text : { "", "abc", "3dB", "nan", "inf", "1.2.3" })
        EXPECT_FALSE (parseNumber (text).has_value()) << text;
}
