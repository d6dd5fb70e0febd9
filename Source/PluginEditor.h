#pragma once

#include "PluginProcessor.h"

//==============================================================================
// The editor's controls are generated from the parameter catalogue (Parameters.h).
// Every column parameter that is neither a switch nor a band selector gets a knob
// (a slider, its attachment and its caption label); every switch gets a toggle
// button and its attachment. The selectors below pick the entries of one kind.

#define QUORVANE_IF_KNOB_Switch(...)
#define QUORVANE_IF_KNOB_BandSelector(...)
#define QUORVANE_IF_KNOB_Percent(...) __VA_ARGS__
#define QUORVANE_IF_KNOB_Gain(...) __VA_ARGS__
#define QUORVANE_IF_KNOB_Pan(...) __VA_ARGS__
#define QUORVANE_IF_KNOB_Frequency(...) __VA_ARGS__
#define QUORVANE_IF_KNOB_Q(...) __VA_ARGS__
#define QUORVANE_IF_KNOB_Character(...) __VA_ARGS__
#define QUORVANE_IF_KNOB_Drive(...) __VA_ARGS__

#define QUORVANE_IF_TOGGLE_Switch(...) __VA_ARGS__
#define QUORVANE_IF_TOGGLE_BandSelector(...)
#define QUORVANE_IF_TOGGLE_Percent(...)
#define QUORVANE_IF_TOGGLE_Gain(...)
#define QUORVANE_IF_TOGGLE_Pan(...)
#define QUORVANE_IF_TOGGLE_Frequency(...)
#define QUORVANE_IF_TOGGLE_Q(...)
#define QUORVANE_IF_TOGGLE_Character(...)
#define QUORVANE_IF_TOGGLE_Drive(...)

// Per-column member declarations (X entries of the column template).
#define QUORVANE_DECLARE_KNOB_SLIDER(col, Col, Word, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (juce::Slider col##Word##Slider;)
#define QUORVANE_DECLARE_KNOB_ATTACHMENT(col, Col, Word, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (std::unique_ptr<SliderAttachment> col##Word##Attachment;)
#define QUORVANE_DECLARE_KNOB_LABEL(col, Col, Word, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (juce::Label col##Word##Label;)
#define QUORVANE_DECLARE_TOGGLE(col, Col, Word, name, kind, def) \
    QUORVANE_IF_TOGGLE_##kind (juce::ToggleButton col##Word##Button;)
#define QUORVANE_DECLARE_TOGGLE_ATTACHMENT(col, Col, Word, name, kind, def) \
    QUORVANE_IF_TOGGLE_##kind (std::unique_ptr<ButtonAttachment> col##Word##Attachment;)
#define QUORVANE_DECLARE_BAND_BUTTONS(col)                                      \
    juce::TextButton col##FilterBand1Button { "1" }, col##FilterBand2Button { "2" }, \
        col##FilterBand3Button { "3" }, col##FilterBand4Button { "4" };

// The same for global entries (G entries).
#define QUORVANE_DECLARE_GLOBAL_SLIDER(id, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (juce::Slider id##Slider;)
#define QUORVANE_DECLARE_GLOBAL_ATTACHMENT(id, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (std::unique_ptr<SliderAttachment> id##Attachment;)
#define QUORVANE_DECLARE_GLOBAL_LABEL(id, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (juce::Label id##Label;)
#define QUORVANE_DECLARE_GLOBAL_TOGGLE(id, name, kind, def) \
    QUORVANE_IF_TOGGLE_##kind (juce::ToggleButton id##Button;)
#define QUORVANE_DECLARE_GLOBAL_TOGGLE_ATTACHMENT(id, name, kind, def) \
    QUORVANE_IF_TOGGLE_##kind (std::unique_ptr<ButtonAttachment> id##Attachment;)

// All members of one column group, in declaration order: sliders, attachments, labels.
#define QUORVANE_DECLARE_COLUMN_KNOBS(COLUMN) \
    COLUMN (QUORVANE_DECLARE_KNOB_SLIDER)     \
    COLUMN (QUORVANE_DECLARE_KNOB_ATTACHMENT) \
    COLUMN (QUORVANE_DECLARE_KNOB_LABEL)

//==============================================================================
class TWQuorvaneMidSideProcessorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    TWQuorvaneMidSideProcessorAudioProcessorEditor (TWQuorvaneMidSideProcessorAudioProcessor&,
                                                    juce::AudioProcessorValueTreeState&);
    ~TWQuorvaneMidSideProcessorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    /** "OFF" below 19.5 Hz, kilohertz with two decimals from 1000 Hz, else whole hertz. */
    juce::String formatFrequencyToString (float frequency) const;

    //==============================================================================
    // Knobs: the width knob, dark red with a white dot on an inner circle.
    class LargeRotarySliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LargeRotarySliderLookAndFeel();
        ~LargeRotarySliderLookAndFeel() override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    // Toggle switches: a small circle, filled when on, followed by the button text.
    class SyncButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        SyncButtonLookAndFeel();
        ~SyncButtonLookAndFeel() override;
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
        void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float width, float height,
                          bool ticked, bool enabled, bool highlighted, bool down) override;
    };

    // Knobs: level, pan and band knobs, black with a large white dot.
    class SmallDotRotarySliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        SmallDotRotarySliderLookAndFeel();
        ~SmallDotRotarySliderLookAndFeel() override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    // Knobs: distortion and compressor knobs, a white rim and a pointer line.
    class SmallLineRotarySliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        SmallLineRotarySliderLookAndFeel();
        ~SmallLineRotarySliderLookAndFeel() override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    // The input, mix and output sliders: a grey groove, a white track and a round thumb.
    class HorizontalSliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        HorizontalSliderLookAndFeel();
        ~HorizontalSliderLookAndFeel() override;
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float minPosition, float maxPosition, juce::Slider::SliderStyle,
                               juce::Slider&) override;
        int getSliderThumbRadius (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    };

    // Caption labels: white text, no box; their text editors are centred and unframed.
    class CaptionLabelLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        CaptionLabelLookAndFeel();
        ~CaptionLabelLookAndFeel() override;
        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    };

    class HorizontalSliderLabelLookAndFeel : public CaptionLabelLookAndFeel {};

    // Band selectors: small rounded rectangles, grey when off and white when on.
    class TextButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        TextButtonLookAndFeel();
        ~TextButtonLookAndFeel() override;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                                   bool highlighted, bool down) override;
    };

    class LargeLabelLookAndFeel : public CaptionLabelLookAndFeel {};
    class SmallLabelLookAndFeel : public CaptionLabelLookAndFeel {};
    class SmallerLabelLookAndFeel : public CaptionLabelLookAndFeel {};

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    enum class Column { global, mid, left, right };
    enum class KnobStyle { large, smallDot, smallLine, horizontal };
    enum class ValueFormat { percent, decibel, plain, frequency, colourName, characterName };

    // One knob as its callbacks see it: the slider, its caption and its parameter.
    struct Knob
    {
        juce::Slider& slider;
        juce::Label& label;
        const juce::String& parameterID;
        const juce::String& parameterName;
        quorvane::RangeKind kind;
        Column column;
    };

    // The controls of one column's filter box.
    struct BandControls
    {
        std::array<juce::Slider*, 3> knobs;   // Freq, Q, Gain
        std::array<juce::Label*, 3> captions;
    };

    struct ColumnView
    {
        const juce::String& filterID;
        std::array<juce::TextButton*, 4> bandButtons;
        std::array<BandControls, 4> bands;
        juce::ToggleButton& shelf1Button;
        juce::ToggleButton& shelf4Button;
        const juce::String& shelf1ID;
        const juce::String& shelf4ID;
    };

    struct CaptionFonts
    {
        juce::Font large, small, smaller, horizontalSlider;
    };

    ColumnView _columnView (Column);

    // The framework calls a toggle's onClick both when the user clicks it and when its
    // attachment follows a parameter changed elsewhere (host automation, a restored
    // state, the link itself). Only the user's click ends a change gesture on the
    // parameter just before onClick runs; this tells the two apart.
    class UserClickTracker : private juce::AudioProcessorParameter::Listener
    {
    public:
        UserClickTracker (juce::AudioProcessorValueTreeState&, const juce::StringArray& parameterIDs);
        ~UserClickTracker() override;

        /** True once after the user's click has written the parameter. */
        bool takeUserClick (const juce::String& parameterID);

    private:
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

        juce::AudioProcessorValueTreeState& state;
        juce::Array<juce::AudioProcessorParameter*> parameters;
        std::atomic<int> lastCompletedGesture { -1 };
    };

    static juce::StringArray linkedSwitchIDs();

    void initializeControls();
    static void _disconnectCallbacks (juce::Component&);
    void _setUpKnob (const Knob&, std::unique_ptr<SliderAttachment>&, KnobStyle, const CaptionFonts&);
    void _setUpBandButton (juce::TextButton&, int radioGroup);
    void _setUpToggle (juce::ToggleButton&, std::unique_ptr<ButtonAttachment>&, const juce::String& parameterID,
                       const juce::String& parameterName, bool hasClickBehaviour, std::function<void()> onClick);

    // Captions and value texts.
    static juce::String captionFor (const juce::String& parameterName);
    static ValueFormat valueFormatFor (const Knob&);
    juce::String valueTextFor (const Knob&) const;
    void _knobDragStarted (const Knob&);
    void _knobValueChanged (const Knob&);
    void _showValueAndLink (const Knob&);
    void _knobDragEnded (const Knob&);
    void _captionEditorShown (const Knob&);
    void _captionEditorHidden (const Knob&);

    // Band view, gain enabling and the Left/Right link.
    float _valueOf (const juce::String& parameterID) const;
    void _setValue (const juce::String& parameterID, float plainValue);
    bool _isSyncOn() const;
    void _linkStep (Column);
    void _bandButtonClicked (Column, int band);
    void _switchClicked (Column, const juce::String& switchID, const juce::ToggleButton&);
    void _syncClicked();
    void _updateFilterDisplays();
    void _updateGainEnabled();
    void _syncValuesRightToBecomeLeft();
    void _syncValuesLeftToBecomeRight();
    void _copyColumn (const juce::String& fromPrefix, const juce::String& toPrefix);

    //==============================================================================
    juce::AudioProcessorValueTreeState& valueTreeState;
    TWQuorvaneMidSideProcessorAudioProcessor& audioProcessor;

    LargeRotarySliderLookAndFeel largeRotarySliderLookAndFeel;
    SyncButtonLookAndFeel syncButtonLookAndFeel;
    SmallDotRotarySliderLookAndFeel smallDotRotarySliderLookAndFeel;
    SmallLineRotarySliderLookAndFeel smallLineRotarySliderLookAndFeel;
    HorizontalSliderLookAndFeel horizontalSliderLookAndFeel;
    HorizontalSliderLabelLookAndFeel horizontalSliderLabelLookAndFeel;
    TextButtonLookAndFeel textButtonLookAndFeel;
    LargeLabelLookAndFeel largeLabelLookAndFeel;
    SmallLabelLookAndFeel smallLabelLookAndFeel;
    SmallerLabelLookAndFeel smallerLabelLookAndFeel;

    // Mid group: the width knob leads the Mid column's knobs.
    QUORVANE_GLOBALS_BEFORE_COLUMNS (QUORVANE_DECLARE_GLOBAL_SLIDER)
    QUORVANE_MID_COLUMN (QUORVANE_DECLARE_KNOB_SLIDER)
    QUORVANE_GLOBALS_BEFORE_COLUMNS (QUORVANE_DECLARE_GLOBAL_ATTACHMENT)
    QUORVANE_MID_COLUMN (QUORVANE_DECLARE_KNOB_ATTACHMENT)
    QUORVANE_GLOBALS_BEFORE_COLUMNS (QUORVANE_DECLARE_GLOBAL_LABEL)
    QUORVANE_MID_COLUMN (QUORVANE_DECLARE_KNOB_LABEL)
    QUORVANE_DECLARE_BAND_BUTTONS (mid)

    // Left group.
    QUORVANE_DECLARE_COLUMN_KNOBS (QUORVANE_LEFT_COLUMN)
    QUORVANE_DECLARE_BAND_BUTTONS (left)

    // Right group.
    QUORVANE_DECLARE_COLUMN_KNOBS (QUORVANE_RIGHT_COLUMN)
    QUORVANE_DECLARE_BAND_BUTTONS (right)

    // Global group: input, mix and output.
    QUORVANE_GLOBALS_AFTER_COLUMNS (QUORVANE_DECLARE_GLOBAL_SLIDER)
    QUORVANE_GLOBALS_AFTER_COLUMNS (QUORVANE_DECLARE_GLOBAL_ATTACHMENT)
    QUORVANE_GLOBALS_AFTER_COLUMNS (QUORVANE_DECLARE_GLOBAL_LABEL)

    // Tail: every switch of the three columns, then sync, then their attachments.
    QUORVANE_MID_COLUMN (QUORVANE_DECLARE_TOGGLE)
    QUORVANE_LEFT_COLUMN (QUORVANE_DECLARE_TOGGLE)
    QUORVANE_RIGHT_COLUMN (QUORVANE_DECLARE_TOGGLE)
    QUORVANE_GLOBALS_AFTER_COLUMNS (QUORVANE_DECLARE_GLOBAL_TOGGLE)
    QUORVANE_MID_COLUMN (QUORVANE_DECLARE_TOGGLE_ATTACHMENT)
    QUORVANE_LEFT_COLUMN (QUORVANE_DECLARE_TOGGLE_ATTACHMENT)
    QUORVANE_RIGHT_COLUMN (QUORVANE_DECLARE_TOGGLE_ATTACHMENT)
    QUORVANE_GLOBALS_AFTER_COLUMNS (QUORVANE_DECLARE_GLOBAL_TOGGLE_ATTACHMENT)

    UserClickTracker userClicks { valueTreeState, linkedSwitchIDs() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TWQuorvaneMidSideProcessorAudioProcessorEditor)
};
