#pragma once

#include "PluginProcessor.h"
#include "editor/ControlTable.h"
#include "editor/EditHistory.h"
#include "editor/EditorFrame.h"
#include "editor/EditorMenu.h"
#include "editor/KnobControl.h"
#include "editor/MeterPanel.h"
#include "editor/SideLink.h"
#include "editor/UserSettings.h"

#include <optional>

//==============================================================================
/** The plug-in's window: a fixed 800 x 500 picture of the background artwork, with
    the controls of editor/ControlTable.h laid over it and drawn by the looks below,
    shown at the user's scale. A window of another size shows the same picture,
    never stretched. */
class TWQuorvaneMidSideProcessorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    using Column = quorvane::Column;
    using KnobControl = quorvane::editor::KnobControl;

    TWQuorvaneMidSideProcessorAudioProcessorEditor (TWQuorvaneMidSideProcessorAudioProcessor&,
                                                    juce::AudioProcessorValueTreeState&);
    ~TWQuorvaneMidSideProcessorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void setScaleFactor (float hostScale) override;

    /** The 800 x 500 picture: the background and every control, in picture pixels. */
    juce::Component& face() { return faceView; }

    //==============================================================================
    /** The menu the logo and a right click on the background open. */
    juce::PopupMenu makeMenu();
    juce::Component& logoButton() { return logo; }
    const quorvane::editor::ListenBadge& listenBadge() const { return badge; }

    /** One of the offered scales, in percent; remembered for the user's next editor. */
    void setScalePercent (int percent);
    int getScalePercent() const { return scalePercent; }

    void setListenMode (quorvane::ListenMode);

    /** Shows or hides the meter panel below the picture (the window grows by its
        height, the 800 x 500 area stays as it is); remembered for the user's next
        editor. The panel meters only while it is shown. */
    void setMetersShown (bool);
    bool areMetersShown() const { return meterPanel != nullptr; }
    quorvane::editor::MeterPanel* getMeterPanel() { return meterPanel.get(); }

    bool undo();
    bool redo();
    void switchSlot (quorvane::SettingsSlot);
    void copySlot();

    //==============================================================================
    // Controls by role: rows are indices into the tables of editor/ControlTable.h.
    KnobControl& knob (Column, int knobRow);
    KnobControl& widthKnob() { return widthControl; }
    KnobControl& bottomSlider (int bottomSliderRow) { return bottomSliders[(size_t) bottomSliderRow]; }
    juce::TextButton& bandButton (Column, int band);
    juce::ToggleButton& switchButton (Column, int switchRow);
    juce::ToggleButton& syncButton() { return sync.button; }

    //==============================================================================
    // Knobs: the width knob, dark red with a white dot on an inner circle.
    class LargeRotarySliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        LargeRotarySliderLookAndFeel();
        ~LargeRotarySliderLookAndFeel() override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider&) override;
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
    };

    // Knobs: distortion and compressor knobs, a white rim and a pointer line.
    class SmallLineRotarySliderLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        SmallLineRotarySliderLookAndFeel();
        ~SmallLineRotarySliderLookAndFeel() override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                               float startAngle, float endAngle, juce::Slider&) override;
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
    };

    // Caption labels: white text, no box; their text editors are centred and unframed.
    // One instance per caption family, each family with its own font.
    class CaptionLabelLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        CaptionLabelLookAndFeel();
        ~CaptionLabelLookAndFeel() override;
        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    };

    // Band selectors: small rounded rectangles, grey when off and white when on.
    class TextButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        TextButtonLookAndFeel();
        ~TextButtonLookAndFeel() override;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                                   bool highlighted, bool down) override;
    };

    /** The ten look objects, each shared by every control of its kind. */
    struct Looks
    {
        LargeRotarySliderLookAndFeel largeRotarySlider;
        SyncButtonLookAndFeel syncButton;
        SmallDotRotarySliderLookAndFeel smallDotRotarySlider;
        SmallLineRotarySliderLookAndFeel smallLineRotarySlider;
        HorizontalSliderLookAndFeel horizontalSlider;
        CaptionLabelLookAndFeel horizontalSliderLabel;
        TextButtonLookAndFeel textButton;
        CaptionLabelLookAndFeel largeLabel;
        CaptionLabelLookAndFeel smallLabel;
        CaptionLabelLookAndFeel smallerLabel;
    };

    const Looks& looks() const { return lookAndFeels; }

private:
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    struct SwitchControl
    {
        juce::ToggleButton button;
        std::unique_ptr<ButtonAttachment> attachment;
    };

    /** One column's controls, by the rows of the column template. */
    struct ColumnControls
    {
        std::array<KnobControl, quorvane::editor::knobRows.size()> knobs;
        std::array<juce::TextButton, quorvane::editor::numBands> bandButtons;
        std::array<std::optional<SwitchControl>, quorvane::editor::switchRows.size()> switches;
    };

    struct CaptionFonts
    {
        juce::Font large, small, smaller, horizontalSlider;
    };

    /** The 800 x 500 face: the artwork over its whole area, the controls as its children. */
    class Face : public juce::Component
    {
    public:
        void paint (juce::Graphics&) override;
    };

    void initializeControls();
    void _layOutControls();
    void _setUpFrame();
    void _showMenu (juce::Component& target, bool atMouse);
    juce::Rectangle<int> _pictureBounds() const;
    void _applyScale();
    void _applyUserSettings();
    void _placeMeterPanel (bool shown);
    void _refreshViews();
    static void _disconnectCallbacks (juce::Component&);
    KnobControl::Style _styleOf (quorvane::editor::KnobLook, const CaptionFonts&);
    void _setUpColumn (Column, const CaptionFonts&);
    void _setUpSwitch (SwitchControl&, const juce::String& parameterID, std::function<void()> onClick);

    ColumnControls& _controlsOf (Column column) { return columnControls[(size_t) column]; }
    static const juce::String& _idOf (Column, quorvane::ColumnWord);

    // Band view, gain enabling and the Left/Right link.
    void _linkStep (Column);
    void _bandButtonClicked (Column, int band);
    void _switchClicked (Column, int switchRow);
    void _syncClicked();
    void _updateFilterDisplays();
    void _updateGainEnabled();
    static void _setBandVisible (ColumnControls&, int band, bool visible);

    //==============================================================================
    TWQuorvaneMidSideProcessorAudioProcessor& audioProcessor; // settings beyond the parameters, metering, edit history
    juce::AudioProcessorValueTreeState& valueTreeState;
    Looks lookAndFeels;

    // The picture at its own size, scaled as a whole by its transform.
    juce::Component picture;
    Face faceView;

    // Controls in creation order; every control is declared after the looks that draw
    // it, and every attachment after the control it binds.
    KnobControl widthControl;
    std::array<ColumnControls, quorvane::columns.size()> columnControls;
    SwitchControl sync;
    std::array<KnobControl, quorvane::editor::bottomSliderRows.size()> bottomSliders;

    quorvane::editor::SideLink link { valueTreeState, [this] { _updateFilterDisplays(); } };

    quorvane::editor::LogoButton logo;
    quorvane::editor::ListenBadge badge;
    std::unique_ptr<quorvane::editor::MeterPanel> meterPanel;
    quorvane::editor::UserSettings userSettings { quorvane::editor::UserSettings::folder() };
    quorvane::editor::EditHistory& history;
    quorvane::editor::GestureRecorder recorder { history };
    int scalePercent = 100;
    float hostScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TWQuorvaneMidSideProcessorAudioProcessorEditor)
};
