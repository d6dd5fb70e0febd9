#include "PluginEditor.h"
#include "editor/OversamplingMenu.h"

#include "editor/Fonts.h"
#include "editor/ParameterValues.h"

#include <BinaryData.h>

using Editor = TWQuorvaneMidSideProcessorAudioProcessorEditor;
using namespace quorvane::editor;
using quorvane::Column;
using quorvane::columns;

namespace
{
constexpr int editorWidth = 800;
constexpr int editorHeight = 500;

juce::Rectangle<int> rectangleOf (const Box& box) { return { box.x, box.y, box.width, box.height }; }

std::optional<Side> sideOf (Column column)
{
    if (column == Column::left)
        return Side::left;

    if (column == Column::right)
        return Side::right;

    return std::nullopt;
}

// The band a selector value shows: 1, 2 and 3 select bands 2 to 4, anything else band 1.
int selectedBand (float selectorValue)
{
    const auto selector = (int) selectorValue;
    return selector >= 1 && selector <= 3 ? selector + 1 : 1;
}
} // namespace

//==============================================================================
Editor::TWQuorvaneMidSideProcessorAudioProcessorEditor (TWQuorvaneMidSideProcessorAudioProcessor& p,
                                                        juce::AudioProcessorValueTreeState& vts)
    : AudioProcessorEditor (&p), audioProcessor (p), valueTreeState (vts)
{
    initializeControls();
    setSize (editorWidth, editorHeight);
}

Editor::~TWQuorvaneMidSideProcessorAudioProcessorEditor()
{
    // Every control is a child of the editor, so this reaches each of them.
    for (auto* control : getChildren())
    {
        control->setLookAndFeel (nullptr);
        _disconnectCallbacks (*control);
    }
}

// A slider destroyed in the middle of a drag reports the end of the drag from its
// destructor, when its caption label may already be gone; so no callback may outlive
// the start of the teardown.
void Editor::_disconnectCallbacks (juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        slider->onDragStart = slider->onValueChange = slider->onDragEnd = nullptr;
    else if (auto* label = dynamic_cast<juce::Label*> (&control))
        label->onEditorShow = label->onEditorHide = nullptr;
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
        button->onClick = nullptr;
}

void Editor::mouseDown (const juce::MouseEvent& event)
{
    // Controls take their own clicks, so this is a click on the background:
    // the right button offers the oversampling setting.
    if (! event.mods.isPopupMenu())
        return;

    juce::Component::SafePointer<TWQuorvaneMidSideProcessorAudioProcessorEditor> editor (this);
    quorvane::makeOversamplingMenu (
        audioProcessor.getOversamplingFactor(), audioProcessor.getOversamplingMode(),
        [editor] (int factor)
        {
            if (editor != nullptr)
                editor->audioProcessor.setOversamplingFactor (factor);
        },
        [editor] (quorvane::OversamplingMode mode)
        {
            if (editor != nullptr)
                editor->audioProcessor.setOversamplingMode (mode);
        })
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

void Editor::paint (juce::Graphics& g)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::background_png,
                                                             BinaryData::background_pngSize);
    g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
// Controls by role.

const juce::String& Editor::_idOf (Column column, quorvane::ColumnWord word) { return quorvane::parameterID (column, word); }

Editor::KnobControl& Editor::knob (Column column, int knobRow) { return _controlsOf (column).knobs[(size_t) knobRow]; }

juce::TextButton& Editor::bandButton (Column column, int band)
{
    return _controlsOf (column).bandButtons[(size_t) band - 1];
}

juce::ToggleButton& Editor::switchButton (Column column, int switchRow)
{
    auto& control = _controlsOf (column).switches[(size_t) switchRow];
    jassert (control.has_value()); // the Mid column has no flip switch
    return control->button;
}

//==============================================================================
// Building the controls, in child order: the width knob, then per column its knobs
// and band buttons, then every switch, then the bottom sliders.

void Editor::initializeControls()
{
    const auto& typefaces = quorvane::EditorTypefaces::get();
    const CaptionFonts fonts { quorvane::fontFromTypeface (typefaces.largeCaption, 17.0f),
                               quorvane::fontFromTypeface (typefaces.smallCaption, 12.0f),
                               quorvane::fontFromTypeface (typefaces.smallerCaption, 11.0f),
                               quorvane::fontFromTypeface (typefaces.horizontalSliderCaption, 16.0f) };

    widthControl.setUp (*this, valueTreeState, *widthKnobRow.id, widthKnobRow.format, _styleOf (widthKnobRow.look, fonts), {});

    for (auto column : columns)
        _setUpColumn (column, fonts);

    for (auto column : columns)
    {
        for (size_t row = 0; row < switchRows.size(); ++row)
        {
            if (! hasSwitch (column, switchRows[row]))
                continue;

            auto& control = _controlsOf (column).switches[row].emplace();
            const auto hasClickBehaviour = column != Column::mid || switchRows[row].shelfOfBand != 0;
            _setUpSwitch (control, _idOf (column, switchRows[row].word),
                          hasClickBehaviour ? std::function<void()> ([this, column, row] { _switchClicked (column, (int) row); })
                                            : std::function<void()>());
        }
    }

    _setUpSwitch (sync, syncID, [this] { _syncClicked(); });

    for (size_t i = 0; i < bottomSliderRows.size(); ++i)
        bottomSliders[i].setUp (*this, valueTreeState, *bottomSliderRows[i].id, bottomSliderRows[i].format,
                                _styleOf (bottomSliderRows[i].look, fonts), {});

    _updateFilterDisplays();
    _updateGainEnabled();
}

void Editor::_setUpColumn (Column column, const CaptionFonts& fonts)
{
    auto& controls = _controlsOf (column);
    const auto linkStep = [this, column] { _linkStep (column); };

    for (size_t row = 0; row < knobRows.size(); ++row)
        controls.knobs[row].setUp (*this, valueTreeState, _idOf (column, knobRows[row].word), knobRows[row].format,
                                   _styleOf (knobRows[row].place.look, fonts), linkStep);

    for (int band = 1; band <= numBands; ++band)
    {
        auto& button = controls.bandButtons[(size_t) band - 1];
        button.setName (juce::String (band));
        button.setButtonText (juce::String (band));
        button.setClickingTogglesState (true);
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button.setLookAndFeel (&lookAndFeels.textButton);
        button.setRadioGroupId ((int) column + 1);
        addAndMakeVisible (button);
        button.onClick = [this, column, band] { _bandButtonClicked (column, band); };
    }
}

Editor::KnobControl::Style Editor::_styleOf (KnobLook look, const CaptionFonts& fonts)
{
    switch (look)
    {
        case KnobLook::large:
            return { juce::Slider::RotaryVerticalDrag, lookAndFeels.largeRotarySlider, lookAndFeels.largeLabel, fonts.large };
        case KnobLook::smallDot:
            return { juce::Slider::RotaryVerticalDrag, lookAndFeels.smallDotRotarySlider, lookAndFeels.smallLabel, fonts.small };
        case KnobLook::smallLine:
            return { juce::Slider::RotaryVerticalDrag, lookAndFeels.smallLineRotarySlider, lookAndFeels.smallerLabel,
                     fonts.smaller };
        case KnobLook::horizontal:
            break;
    }

    return { juce::Slider::LinearHorizontal, lookAndFeels.horizontalSlider, lookAndFeels.horizontalSliderLabel,
             fonts.horizontalSlider };
}

void Editor::_setUpSwitch (SwitchControl& control, const juce::String& parameterID, std::function<void()> onClick)
{
    auto& button = control.button;
    button.setLookAndFeel (&lookAndFeels.syncButton);
    button.setButtonText (captionFor (valueTreeState.getParameter (parameterID)->getName (256)));
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setToggleable (true);
    addAndMakeVisible (button);
    control.attachment = std::make_unique<ButtonAttachment> (valueTreeState, parameterID, button);
    button.onClick = std::move (onClick);
}

//==============================================================================
void Editor::resized()
{
    widthControl.slider.setBounds (rectangleOf (widthKnobRow.knob));
    widthControl.caption.setBounds (rectangleOf (widthKnobRow.caption));

    for (auto column : columns)
    {
        auto& controls = _controlsOf (column);

        for (size_t row = 0; row < knobRows.size(); ++row)
        {
            controls.knobs[row].slider.setBounds (rectangleOf (knobRows[row].place.knob.in (column)));
            controls.knobs[row].caption.setBounds (rectangleOf (knobRows[row].place.caption.in (column)));
        }

        for (size_t band = 0; band < bandButtonBoxes.size(); ++band)
            controls.bandButtons[band].setBounds (rectangleOf (bandButtonBoxes[band].in (column)));

        for (size_t row = 0; row < switchRows.size(); ++row)
            if (auto& control = controls.switches[row])
                control->button.setBounds (rectangleOf (switchRows[row].box.in (column)));
    }

    sync.button.setBounds (rectangleOf (syncBox));

    for (size_t i = 0; i < bottomSliderRows.size(); ++i)
    {
        bottomSliders[i].slider.setBounds (rectangleOf (bottomSliderRows[i].knob));
        bottomSliders[i].caption.setBounds (rectangleOf (bottomSliderRows[i].caption));
    }
}

//==============================================================================
// Band view and gain enabling.

// A band's three knobs, then their three captions.
void Editor::_setBandVisible (ColumnControls& controls, int band, bool visible)
{
    for (size_t row = 0; row < knobRows.size(); ++row)
        if (knobRows[row].band == band)
            controls.knobs[row].slider.setVisible (visible);

    for (size_t row = 0; row < knobRows.size(); ++row)
        if (knobRows[row].band == band)
            controls.knobs[row].caption.setVisible (visible);
}

void Editor::_updateFilterDisplays()
{
    std::array<int, columns.size()> bands {};

    for (auto column : columns)
        bands[(size_t) column] = selectedBand (plainValueOf (valueTreeState, _idOf (column, bandSelectorWord)));

    for (auto column : columns)
    {
        auto& controls = _controlsOf (column);
        const auto band = bands[(size_t) column];

        for (auto& button : controls.bandButtons)
            button.setToggleState (false, juce::dontSendNotification);

        for (size_t row = 0; row < switchRows.size(); ++row)
            if (switchRows[row].shelfOfBand != 0)
                controls.switches[row]->button.setVisible (false);

        for (int shownBand = 1; shownBand <= numBands; ++shownBand)
            _setBandVisible (controls, shownBand, false);

        controls.bandButtons[(size_t) band - 1].setToggleState (true, juce::dontSendNotification);

        if (const auto shelfRow = switchRowOfShelf (band); shelfRow >= 0)
            controls.switches[(size_t) shelfRow]->button.setVisible (true);

        _setBandVisible (controls, band, true);
    }
}

void Editor::_updateGainEnabled()
{
    for (auto column : columns)
    {
        for (const auto band : { 1, 4 })
        {
            const auto shelfID = _idOf (column, switchRows[(size_t) switchRowOfShelf (band)].word);
            const auto shelfOn = plainValueOf (valueTreeState, shelfID) >= 0.5f;
            auto& gain = knob (column, knobRowOf (band, BandKnob::gain));
            gain.slider.setEnabled (shelfOn);
            gain.caption.setEnabled (shelfOn);
        }
    }
}

void Editor::_bandButtonClicked (Column column, int band)
{
    setPlainValue (valueTreeState, _idOf (column, bandSelectorWord), (float) (band - 1));

    // A linked copy refreshes the view itself.
    const auto side = sideOf (column);

    if (! (side.has_value() && link.follow (*side)))
        _updateFilterDisplays();
}

//==============================================================================
// The Left/Right link.

void Editor::_linkStep (Column column)
{
    if (const auto side = sideOf (column))
        link.follow (*side);
}

void Editor::_switchClicked (Column column, int switchRow)
{
    const auto& row = switchRows[(size_t) switchRow];

    if (const auto side = sideOf (column))
        link.switchClicked (*side, _idOf (column, row.word), switchButton (column, switchRow).getToggleState());

    if (row.shelfOfBand != 0)
        _updateGainEnabled();
}

void Editor::_syncClicked()
{
    link.syncClicked ([this] (const juce::String& leftSwitchID)
    {
        for (size_t row = 0; row < switchRows.size(); ++row)
            if (_idOf (Column::left, switchRows[row].word) == leftSwitchID)
                return switchButton (Column::left, (int) row).getToggleState();

        jassertfalse;
        return false;
    });

    _updateGainEnabled();
}
