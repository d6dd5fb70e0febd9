// Opens and closes the editor many times, and destroys it while a knob is being
// dragged and while a caption is being edited. Leaks are reported by the
// framework's leak detector when the process ends (in builds where it is on,
// which the test registration turns into a failure) and by LeakSanitizer in the
// sanitizer build; the test checks that the processor stays usable throughout.
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Processor = TWQuorvaneMidSideProcessorAudioProcessor;

template <typename Type>
std::vector<Type*> findAll (juce::Component& root)
{
    std::vector<Type*> found;
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* t = dynamic_cast<Type*> (&c))
            found.push_back (t);
        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (root);
    return found;
}

/** An editor in a desktop window, as a host shows it, fed with mouse and key
    events through its window peer. */
struct OpenEditor
{
    explicit OpenEditor (Processor& p) : editor (p.createEditorIfNeeded())
    {
        if (editor == nullptr)
            throw std::runtime_error ("no editor");
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        peer = editor->getPeer();
        if (peer == nullptr)
            throw std::runtime_error ("the editor has no window: is there a display?");
    }

    void mouse (juce::Component& target, float dy, bool down)
    {
        const auto centre = editor->getLocalPoint (&target, target.getLocalBounds().toFloat().getCentre());
        const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        time += 30;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre + juce::Point<float> (0.0f, dy), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::ComponentPeer* peer = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

void close (Processor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    // The host closes the window: the editor is deleted, and tells the processor.
    editor.reset();
    ASSERT_EQ (processor.getActiveEditor(), nullptr);
}

float rawValue (Processor& p, const juce::String& id) { return p.parameters.getRawParameterValue (id)->load(); }
} // namespace

TEST (EditorStress, OpensAndClosesTwoHundredTimes)
{
    Processor processor;
    processor.prepareToPlay (48000.0, 256);
    for (int round = 0; round < 200; ++round)
    {
        OpenEditor open (processor);
        ASSERT_EQ (processor.getActiveEditor(), open.editor.get());
        EXPECT_EQ (open.editor->getWidth(), 800);
        EXPECT_EQ (open.editor->getHeight(), 500);
        if (round % 20 == 0)
        {
            // Paint it now and then, as a window would be painted.
            auto image = open.editor->createComponentSnapshot (open.editor->getLocalBounds());
            EXPECT_TRUE (image.isValid());
        }
        close (processor, open.editor);
        ASSERT_EQ (processor.getActiveEditor(), nullptr);
    }
}

TEST (EditorStress, DestroyedInTheMiddleOfADrag)
{
    Processor processor;
    juce::NormalisableRange<float> range;
    for (int round = 0; round < 10; ++round)
    {
        OpenEditor open (processor);
        // A knob on screen that can still move upwards.
        std::vector<juce::Slider*> sliders;
        for (auto* s : findAll<juce::Slider> (*open.editor))
            if (s->isShowing() && s->isEnabled() && s->getValue() < s->getMaximum())
                sliders.push_back (s);
        ASSERT_FALSE (sliders.empty());
        auto* slider = sliders[(size_t) round * 7 % sliders.size()];
        const auto before = slider->getValue();

        open.mouse (*slider, 0.0f, false);
        open.mouse (*slider, 0.0f, true);
        for (int step = 1; step <= 8; ++step)
            open.mouse (*slider, -8.0f * (float) step, true);
        EXPECT_GT (slider->getValue(), before) << "the drag did not reach the knob";

        // The window goes away with the button still held.
        close (processor, open.editor);

        // Parameter changes after the editor is gone reach no dead component.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
    }

    // And a fresh editor works as before.
    OpenEditor again (processor);
    auto sliders = findAll<juce::Slider> (*again.editor);
    ASSERT_FALSE (sliders.empty());
    close (processor, again.editor);
}

TEST (EditorStress, DestroyedWhileACaptionIsBeingEdited)
{
    Processor processor;
    int edited = 0;
    for (int round = 0; round < 10; ++round)
    {
        OpenEditor open (processor);
        auto labels = findAll<juce::Label> (*open.editor);
        std::vector<juce::Label*> editable;
        for (auto* l : labels)
            if (l->isEditableOnSingleClick() || l->isEditableOnDoubleClick())
                editable.push_back (l);
        ASSERT_FALSE (editable.empty()) << "the editor has no editable caption";

        auto* label = editable[(size_t) round * 5 % editable.size()];
        label->showEditor();
        ASSERT_NE (label->getCurrentTextEditor(), nullptr);
        label->getCurrentTextEditor()->setText ("12.5", true);
        for (auto c : juce::String ("3"))
            open.peer->handleKeyPress (juce::KeyPress ((int) c, {}, c));
        ++edited;

        // The window goes away with the text editor open and unsaved.
        close (processor, open.editor);
    }
    EXPECT_EQ (edited, 10);

    // Unsaved text is not committed by the teardown into a parameter outside its range.
    for (const auto& spec : quorvane::parameterSpecs())
    {
        const auto range = quorvane::makeRange (spec.kind);
        const auto v = rawValue (processor, spec.id);
        EXPECT_TRUE (std::isfinite (v) && v >= range.start && v <= range.end) << spec.id;
    }
}
