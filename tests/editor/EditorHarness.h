#pragma once

#include "PluginEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace juce
{
// The framework's own message loop step (Linux), which runDispatchLoopUntil would
// wrap if modal loops were compiled in. Text editors deliver Return, Escape and
// focus loss to their listeners through the message queue.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace quorvane::test
{
/** Delivers the messages waiting in the message queue. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

using Editor = TWQuorvaneMidSideProcessorAudioProcessorEditor;
using Processor = TWQuorvaneMidSideProcessorAudioProcessor;

// The eighteen knobs of a column, in the order the editor creates them.
inline const std::vector<juce::String>& columnKnobWords()
{
    static const std::vector<juce::String> words {
        "Vol", "Pan",
        "FilterFreq1", "FilterQ1", "FilterGain1", "FilterFreq2", "FilterQ2", "FilterGain2",
        "FilterFreq3", "FilterQ3", "FilterGain3", "FilterFreq4", "FilterQ4", "FilterGain4",
        "DistColor", "DistGain", "CompressType", "CompressGain"
    };
    return words;
}

inline const std::vector<juce::String>& toggleNames()
{
    static const std::vector<juce::String> names {
        "midPhaseButton", "midMuteButton", "midFilterShelf1Button", "midFilterShelf4Button",
        "leftFlipButton", "leftPhaseButton", "leftMuteButton", "leftFilterShelf1Button", "leftFilterShelf4Button",
        "rightFlipButton", "rightPhaseButton", "rightMuteButton", "rightFilterShelf1Button", "rightFilterShelf4Button",
        "syncButton"
    };
    return names;
}

/** Member names of the editor's 143 children, in child (creation) order. */
inline const std::vector<juce::String>& expectedChildNames()
{
    static const auto names = []
    {
        std::vector<juce::String> result { "widthSlider", "widthLabel" };

        for (juce::String column : { "mid", "left", "right" })
        {
            for (const auto& word : columnKnobWords())
            {
                result.push_back (column + word + "Slider");
                result.push_back (column + word + "Label");
            }

            for (int band = 1; band <= 4; ++band)
                result.push_back (column + "FilterBand" + juce::String (band) + "Button");
        }

        result.insert (result.end(), toggleNames().begin(), toggleNames().end());

        for (juce::String id : { "input", "mix", "output" })
        {
            result.push_back (id + "Slider");
            result.push_back (id + "Label");
        }

        return result;
    }();
    return names;
}

/** The caption a knob's label shows at rest, by parameter ID. */
inline juce::String captionOf (const juce::String& id)
{
    const std::pair<const char*, const char*> captions[] = {
        { "Vol", "Vol" }, { "Pan", "Pan" }, { "FilterFreq", "Freq" }, { "FilterQ", "Q" },
        { "FilterGain", "Gain" }, { "DistColor", "Color" }, { "DistGain", "Gain" },
        { "CompressType", "Type" }, { "CompressGain", "Gain" }, { "width", "Width" },
        { "input", "Input" }, { "mix", "Mix" }, { "output", "Output" },
    };

    for (const auto& [word, caption] : captions)
        if (id.contains (word))
            return caption;

    return {};
}

//==============================================================================
/** A processor with its editor, and the editor's controls by member name. */
class EditorHarness
{
public:
    EditorHarness() : editor (std::make_unique<Editor> (processor, processor.parameters)) {}

    virtual ~EditorHarness()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    /** A control by its role, named as its member used to be ("leftFilterQ3Slider",
        "midFilterBand2Button", "syncButton"). */
    juce::Component& control (const juce::String& name) const
    {
        if (auto* found = findByRole (name))
            return *found;

        throw std::runtime_error (("no control " + name).toStdString());
    }

    template <typename ComponentType>
    ComponentType& as (const juce::String& name) const
    {
        if (auto* typed = dynamic_cast<ComponentType*> (&control (name)))
            return *typed;

        throw std::runtime_error (("control of another type: " + name).toStdString());
    }

    juce::Slider& slider (const juce::String& id) const { return as<juce::Slider> (id + "Slider"); }
    juce::Label& label (const juce::String& id) const { return as<juce::Label> (id + "Label"); }
    juce::ToggleButton& toggle (const juce::String& id) const { return as<juce::ToggleButton> (id + "Button"); }
    juce::TextButton& bandButton (const juce::String& column, int band) const
    {
        return as<juce::TextButton> (column + "FilterBand" + juce::String (band) + "Button");
    }

    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    /** Sets a parameter the way the host does: through the parameter, no gesture. */
    void automate (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    Processor processor;
    std::unique_ptr<Editor> editor;

private:
    juce::Component* findByRole (const juce::String& name) const
    {
        using namespace quorvane::editor;

        const auto kind = name.endsWith ("Slider") ? "Slider" : name.endsWith ("Label") ? "Label" : "Button";
        const auto stem = name.dropLastCharacters ((int) std::strlen (kind));
        const juce::String kindName (kind);

        auto knobPart = [&] (KnobControl& knob) -> juce::Component*
        {
            if (kindName == "Slider") return &knob.slider;
            if (kindName == "Label") return &knob.caption;
            return nullptr;
        };

        if (stem == *widthKnobRow.id)
            return knobPart (editor->widthKnob());

        for (size_t i = 0; i < bottomSliderRows.size(); ++i)
            if (stem == *bottomSliderRows[i].id)
                return knobPart (editor->bottomSlider ((int) i));

        if (stem == syncID && kindName == "Button")
            return &editor->syncButton();

        for (auto column : quorvane::columns)
        {
            for (size_t row = 0; row < knobRows.size(); ++row)
                if (stem == quorvane::parameterID (column, knobRows[row].word))
                    return knobPart (editor->knob (column, (int) row));

            if (kindName != "Button")
                continue;

            for (size_t row = 0; row < switchRows.size(); ++row)
                if (hasSwitch (column, switchRows[row]) && stem == quorvane::parameterID (column, switchRows[row].word))
                    return &editor->switchButton (column, (int) row);

            for (int band = 1; band <= numBands; ++band)
                if (stem == quorvane::parameterID (column, bandSelectorWord) + "Band" + juce::String (band))
                    return &editor->bandButton (column, band);
        }

        return nullptr;
    }
};

//==============================================================================
/** Puts the editor in a window and feeds it mouse and keyboard input through its
    window peer, the way the operating system's events arrive. Needs a display
    (run under xvfb-run on a machine without one). */
class InteractiveEditor : public EditorHarness
{
public:
    InteractiveEditor()
    {
        editor->setOpaque (true);
        editor->addToDesktop (0);
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        peer = editor->getPeer();

        if (peer == nullptr)
            throw std::runtime_error ("the editor has no window: is there a display?");

        peer->grabFocus();
    }

    ~InteractiveEditor() override
    {
        // Let go of any button still held, so the next test starts with the mouse up.
        if (buttonsDown && editor != nullptr)
            release();
    }

    /** Presses the left button on the centre of target, after a pause long enough
        that this press does not make a double-click with an earlier one. */
    void press (juce::Component& target, juce::ModifierKeys extra = {})
    {
        time += 1000;
        pressAgain (target, extra);
    }

    /** Moves the held mouse by dy pixels from where it was pressed (negative is upwards). */
    void dragBy (juce::Component& target, float dy)
    {
        const auto start = centreIn (target);
        const auto steps = 10;

        for (int i = 1; i <= steps; ++i)
            send (start + juce::Point<float> (0.0f, dy * (float) i / (float) steps), leftButton());
    }

    void release()
    {
        send (lastPosition, {});
        dispatchPendingMessages();
    }

    void click (juce::Component& target, juce::ModifierKeys extra = {})
    {
        press (target, extra);
        send (lastPosition, extra);
        dispatchPendingMessages();
    }

    void doubleClick (juce::Component& target)
    {
        click (target);
        pressAgain (target, {});
        release();
    }

    void wheel (juce::Component& target, float deltaY)
    {
        time += 1000;
        send (centreIn (target), {});
        const juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, lastPosition, ++time, details);
    }

    void type (const juce::String& text)
    {
        for (auto character : text)
            peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));
    }

    void pressKey (int keyCode)
    {
        peer->handleKeyPress (juce::KeyPress (keyCode));
        dispatchPendingMessages();
    }

    juce::ComponentPeer* peer = nullptr;

private:
    static juce::ModifierKeys leftButton() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }

    juce::Point<float> centreIn (juce::Component& target) const
    {
        return editor->getLocalPoint (&target, target.getLocalBounds().toFloat().getCentre());
    }

    void pressAgain (juce::Component& target, juce::ModifierKeys extra)
    {
        send (centreIn (target), extra);
        send (centreIn (target), extra.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void send (juce::Point<float> editorPosition, juce::ModifierKeys mods)
    {
        lastPosition = editorPosition;
        buttonsDown = mods.isAnyMouseButtonDown();
        time += 20;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, lastPosition, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
    }

    juce::Point<float> lastPosition;
    bool buttonsDown = false;
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace quorvane::test
