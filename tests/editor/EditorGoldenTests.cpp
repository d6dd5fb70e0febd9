// The editor's pixels, pinned: fresh renders of a new instance and of a state with
// other bands, shelves, switches and knob positions must equal the committed
// images bit for bit. The images were made with quorvane-snapshot, e.g.
//     quorvane-snapshot golden/editor-bands.png --scale2 golden/editor-bands@2x.png --set midFilter=3 ...
// with the assignments of the table below. A changed pixel is a changed editor: if
// the change is meant, regenerate the images and look at them before committing.

#include "EditorHarness.h"
#include "Snapshot.h"

using namespace quorvane::test;

namespace
{
struct GoldenState
{
    const char* name;
    std::vector<std::pair<const char*, float>> assignments;
};

const GoldenState goldenStates[] = {
    { "editor-default", {} },
    { "editor-bands",
      { { "midFilter", 3.0f },       { "midFilterShelf4", 0.0f },  { "leftFilterShelf1", 1.0f },
        { "rightFilter", 2.0f },     { "rightFilterFreq3", 2500.0f }, { "leftFilterFreq1", 120.0f },
        { "sync", 0.0f },            { "leftFlip", 1.0f },         { "midMute", 1.0f },
        { "rightPhase", 1.0f },      { "width", 50.0f },           { "mix", 40.0f },
        { "input", -6.0f },          { "midDistColor", 2.0f },     { "leftDistGain", 12.0f },
        { "rightCompressType", 4.0f }, { "rightPan", 30.0f },      { "midVol", -12.0f } } },
};

juce::File goldenFile (const juce::String& name)
{
    return juce::File (QUORVANE_SOURCE_DIR).getChildFile ("tests/editor/golden").getChildFile (name + ".png");
}

// Number of pixels whose colour differs; -1 if the sizes differ.
int differingPixels (const juce::Image& expected, const juce::Image& actual)
{
    if (expected.getBounds() != actual.getBounds())
        return -1;

    const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (actual, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixelColour (x, y).withAlpha (1.0f) != b.getPixelColour (x, y).withAlpha (1.0f))
                ++differing;

    return differing;
}

class EditorGolden : public ::testing::TestWithParam<GoldenState> {};
} // namespace

TEST_P (EditorGolden, RendersExactlyAsCommitted)
{
    Processor processor;

    for (const auto& [id, value] : GetParam().assignments)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    for (const auto& [suffix, scale] : { std::pair ("", 1.0f), std::pair ("@2x", 2.0f) })
    {
        const auto name = juce::String (GetParam().name) + suffix;
        SCOPED_TRACE (name.toStdString());

        const auto committed = juce::ImageFileFormat::loadFrom (goldenFile (name));
        ASSERT_TRUE (committed.isValid()) << goldenFile (name).getFullPathName();

        const auto fresh = quorvane::snapshot::renderComponent (*editor, scale);
        const auto differing = differingPixels (committed, fresh);

        if (differing != 0)
        {
            // Keep the fresh render next to the test binary for a look.
            const auto written = juce::File::getCurrentWorkingDirectory().getChildFile (name + "-actual.png");
            quorvane::snapshot::writePng (fresh, written);
            ADD_FAILURE() << differing << " pixels differ (-1: size); fresh render in " << written.getFullPathName();
        }
    }

    editor.reset();
}

INSTANTIATE_TEST_SUITE_P (States, EditorGolden, ::testing::ValuesIn (goldenStates),
                          [] (const auto& state) { return juce::String (state.param.name).replace ("-", "_").toStdString(); });
