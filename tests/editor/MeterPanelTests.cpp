// The meter panel's pixels with known signals through the processor: a mono
// signal draws a vertical goniometer trace and fills the correlation bar
// towards +1, a side-only one a horizontal trace towards -1, silence leaves
// every display at its floor, and a limited column shows its reduction.
// Renders are written next to the test binary for a look.

#include "EditorHarness.h"
#include "Snapshot.h"
#include "editor/MeterPanel.h"

using namespace quorvane::test;
using quorvane::Column;
using quorvane::editor::MeterPanel;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

struct PanelCase
{
    const char* name;
    float leftGain, rightGain; // of one tone
    bool limitLeftColumn;
};

const PanelCase panelCases[] {
    { "mono", 0.3f, 0.3f, false },
    { "side-only", 0.3f, -0.3f, false },
    { "silence", 0.0f, 0.0f, false },
    { "side-only-left-limited", 0.3f, -0.3f, true },
};

/** A processor playing a case's signal while a panel shows it, one refresh per
    frame of audio; the panel's timer is not waited for, so the run is short. */
juce::Image renderPanelFor (const PanelCase& c)
{
    Processor processor;
    processor.prepareToPlay (rate, blockSize);
    if (c.limitLeftColumn)
    {
        for (const auto& [id, value] : { std::pair (leftCompressTypeID, 4.0f), std::pair (leftCompressGainID, 24.0f) })
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    }

    MeterPanel panel (processor.getMetering());
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto blocksPerFrame = (int) rate / MeterPanel::framesPerSecond / blockSize;
    int n = 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        for (int block = 0; block < blocksPerFrame; ++block)
        {
            for (int i = 0; i < blockSize; ++i, ++n)
            {
                const auto tone = std::sin (juce::MathConstants<float>::twoPi * 440.0f * (float) n / (float) rate);
                buffer.setSample (0, i, c.leftGain * tone);
                buffer.setSample (1, i, c.rightGain * tone);
            }
            processor.processBlock (buffer, midi);
        }
        panel.refresh();
    }

    auto image = quorvane::snapshot::renderComponent (panel, 1.0f);
    quorvane::snapshot::writePng (image, juce::File::getCurrentWorkingDirectory().getChildFile (
                                             juce::String ("meter-panel-") + c.name + ".png"));
    return image;
}

bool isTrace (juce::Colour c) { return c.getGreen() > 90 && c.getRed() < 60 && c.getBlue() < 60; }
bool isReduction (juce::Colour c) { return c.getRed() > 90 && c.getGreen() < 40; }
bool isLevel (juce::Colour c) { return c.getGreen() > 90 || c.getBrightness() > 0.5f; } // level fill or peak tick

/** The points of an area whose pixels pass a test. */
template <typename Test>
std::vector<juce::Point<int>> pixelsIn (const juce::Image& image, juce::Rectangle<int> area, Test&& test)
{
    std::vector<juce::Point<int>> found;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                found.push_back ({ x, y });
    return found;
}

juce::Rectangle<int> spanOf (const std::vector<juce::Point<int>>& points)
{
    juce::Rectangle<int> span;
    for (size_t i = 0; i < points.size(); ++i)
        span = i == 0 ? juce::Rectangle<int> (points[i].x, points[i].y, 1, 1)
                      : span.getUnion ({ points[i].x, points[i].y, 1, 1 });
    return span;
}

class MeterPanelPixels : public ::testing::TestWithParam<PanelCase> {};
} // namespace

TEST_P (MeterPanelPixels, ShowTheSignal)
{
    const auto& c = GetParam();
    const auto image = renderPanelFor (c);
    ASSERT_EQ (image.getWidth(), MeterPanel::width);
    ASSERT_EQ (image.getHeight(), MeterPanel::height);

    const auto goniometer = MeterPanel::goniometerBounds();
    const auto trace = spanOf (pixelsIn (image, goniometer, isTrace));
    const auto correlation = MeterPanel::correlationBounds();
    const auto leftHalf = correlation.withWidth (correlation.getWidth() / 2 - 2);
    const auto rightHalf = leftHalf.withX (correlation.getCentreX() + 2);
    const auto silent = c.leftGain == 0.0f;
    const auto mono = c.leftGain == c.rightGain && ! silent;

    if (silent)
    {
        EXPECT_TRUE (trace.isEmpty()) << "a trace at silence: " << trace.toString();
        for (auto bar : { MeterPanel::Bar::inputLeft, MeterPanel::Bar::inputRight, MeterPanel::Bar::outputLeft, MeterPanel::Bar::outputRight })
            EXPECT_TRUE (pixelsIn (image, MeterPanel::barBounds (bar), isLevel).empty()) << (int) bar;
        for (auto column : quorvane::columns)
            EXPECT_TRUE (pixelsIn (image, MeterPanel::columnLevelBounds (column), isLevel).empty()) << (int) column;
        EXPECT_TRUE (pixelsIn (image, correlation, isTrace).empty());
        EXPECT_TRUE (pixelsIn (image, correlation, isReduction).empty());
        // The spectra lie on the floor: nothing above the bottom two rows.
        const auto spectrum = MeterPanel::spectrumBounds();
        EXPECT_TRUE (pixelsIn (image, spectrum.withTrimmedBottom (3).withTrimmedTop (18),
                               [] (juce::Colour p) { return p.getBrightness() > 0.3f; }).empty());
    }
    else if (mono)
    {
        // A vertical line through the centre, most of the height.
        EXPECT_LE (trace.getWidth(), 3) << trace.toString();
        EXPECT_NEAR (trace.getCentreX(), goniometer.getCentreX(), 1);
        EXPECT_GT (trace.getHeight(), goniometer.getHeight() * 3 / 4) << trace.toString();
        EXPECT_FALSE (pixelsIn (image, rightHalf, isTrace).empty()) << "correlation not towards +1";
        EXPECT_TRUE (pixelsIn (image, leftHalf, isReduction).empty());
    }
    else if (! c.limitLeftColumn) // a limited Left column makes the output lopsided
    {
        // A horizontal line through the centre, most of the width.
        EXPECT_LE (trace.getHeight(), 3) << trace.toString();
        EXPECT_NEAR (trace.getCentreY(), goniometer.getCentreY(), 1);
        EXPECT_GT (trace.getWidth(), goniometer.getWidth() * 3 / 4) << trace.toString();
        EXPECT_FALSE (pixelsIn (image, leftHalf, isReduction).empty()) << "correlation not towards -1";
        EXPECT_TRUE (pixelsIn (image, rightHalf, isTrace).empty());
    }

    // Only the limited column shows a reduction, from the top of its bar down.
    for (auto column : quorvane::columns)
    {
        const auto bar = MeterPanel::columnReductionBounds (column);
        const auto reduced = pixelsIn (image, bar, isReduction);
        if (c.limitLeftColumn && column == Column::left)
        {
            ASSERT_FALSE (reduced.empty());
            EXPECT_EQ (spanOf (reduced).getY(), bar.getY());
            EXPECT_GT (spanOf (reduced).getHeight(), bar.getHeight() / 4);
        }
        else
        {
            EXPECT_TRUE (reduced.empty()) << "column " << (int) column;
        }
    }

    // Mono has no side, side-only no mid: the columns say so too.
    if (! silent)
    {
        const auto midLevel = pixelsIn (image, MeterPanel::columnLevelBounds (Column::mid), isLevel);
        const auto leftLevel = pixelsIn (image, MeterPanel::columnLevelBounds (Column::left), isLevel);
        EXPECT_EQ (midLevel.empty(), ! mono);
        EXPECT_EQ (leftLevel.empty(), mono);
    }
}

INSTANTIATE_TEST_SUITE_P (Signals, MeterPanelPixels, ::testing::ValuesIn (panelCases),
                          [] (const auto& info) { return juce::String (info.param.name).replace ("-", "_").toStdString(); });

TEST (MeterPanel, SwitchesMeteringOnWhileItExists)
{
    Processor processor;
    auto& metering = processor.getMetering();
    EXPECT_FALSE (metering.isActive());
    {
        MeterPanel panel (metering);
        EXPECT_TRUE (metering.isActive());
        EXPECT_EQ (panel.getWidth(), MeterPanel::width);
        EXPECT_EQ (panel.getHeight(), MeterPanel::height);
    }
    EXPECT_FALSE (metering.isActive());
}
