/*
 * Builds and runs the plug-in's window. The constructor creates every control on the face, each
 * bound to its parameter through the tables of editor/ControlTable.h, and lays the controls out in
 * picture pixels. It then puts the face, logo and listen badge into one picture component, and
 * last sizes the window from the user's saved scale and meter choice. The window takes the
 * picture's size at the chosen scale, and a transform fits the picture into it. Band buttons,
 * switches and knob steps drive the band view, shelf-gain enabling and the Left/Right link. Undo,
 * redo and slot changes go through the processor's edit history and end by refreshing those views.
 */
#include "PluginEditor.h"

#include "editor/Fonts.h"
#include "editor/ParameterValues.h"

#include <BinaryData.h>

using Editor = TWQuorvaneMidSideProcessorAudioProcessorEditor;
using namespace quorvane::editor;
using quorvane::Column;
using quorvane::columns;

namespace
{
// Picture pixels: every layout box is measured against this area, and the meter panel is placed at
// y = editorHeight, just below it.
constexpr int editorWidth = 800;
constexpr int editorHeight = 500;

juce::Rectangle<int> rectangleOf (const Box& box) { return { box.x, box.y, box.width, box.height }; }

// Only the side columns take part in the link; Mid gives no side, so link calls are skipped for
// it.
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
    // Truncates toward zero, so 2.9 becomes 2 and shows band 3, while -0.5 becomes 0 and shows
    // band 1.
    const auto selector = (int) selectorValue;
    return selector >= 1 && selector <= 3 ? selector + 1 : 1;
}
} // namespace

//==============================================================================
Editor::TWQuorvaneMidSideProcessorAudioProcessorEditor (TWQuorvaneMidSideProcessorAudioProcessor& p,
                                                        juce::AudioProcessorValueTreeState& vts)
    : AudioProcessorEditor (&p), audioProcessor (p), valueTreeState (vts), history (p.getEditHistory())
{
    // The order matters: controls must exist before they are laid out, and the picture must be
    // built and sized before the user settings scale the window from the picture's bounds.
    initializeControls();
    _layOutControls();
    _setUpFrame();
    _applyUserSettings();
}

Editor::~TWQuorvaneMidSideProcessorAudioProcessorEditor()
{
    // A gesture under way is an edit like any other.
    recorder.finish();
    // Undoes the registration made in _setUpFrame.
    faceView.removeMouseListener (this);

    // Every control is a child of the face, so this reaches each of them.
    for (auto* control : faceView.getChildren())
    {
        // Detaches the shared look so no control still uses one of the Looks objects while the
        // members are destroyed.
        control->setLookAndFeel (nullptr);
        _disconnectCallbacks (*control);
    }
}

// A slider destroyed in the middle of a drag reports the end of the drag from its
// destructor, when its caption label may already be gone; so no callback may outlive
// the start of the teardown.
void Editor::_disconnectCallbacks (juce::Component& control)
{
    // The cases are disjoint; the Button branch covers both the toggle switches and the band
    // buttons, and any other component is left alone.
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        slider->onDragStart = slider->onValueChange = slider->onDragEnd = nullptr;
    else if (auto* label = dynamic_cast<juce::Label*> (&control))
        label->onEditorShow = label->onEditorHide = nullptr;
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
        button->onClick = nullptr;
}

// The picture holds the face, with the logo's button and the listen badge over it.
void Editor::_setUpFrame()
{
    // At the picture's origin, so picture pixels and face pixels are the same.
    picture.addAndMakeVisible (faceView);
    faceView.setBounds (0, 0, editorWidth, editorHeight);

    logo.setBounds (logoArea);
    // The logo's menu is anchored to the logo, not to the mouse.
    logo.onClick = [this] { _showMenu (logo, false); };
    picture.addAndMakeVisible (logo);

    badge.setBounds (listenBadgeArea);
    // Clicking the badge returns to stereo listening; the badge is added without being made
    // visible and is given the processor's current mode.
    badge.onClick = [this] { setListenMode (quorvane::ListenMode::stereo); };
    badge.show (audioProcessor.getListenMode());
    picture.addChildComponent (badge);

    // The picture's size without the meter panel; _placeMeterPanel grows it when the panel is
    // shown.
    picture.setSize (editorWidth, editorHeight);
    addAndMakeVisible (picture);

    // With nested events off, only clicks on the face itself reach mouseDown, never clicks on its
    // child controls.
    faceView.addMouseListener (this, false);
    recorder.watch (faceView);

    // Every knob brackets its edits with the recorder's begin and end, so the recorder sees where
    // each knob gesture starts and stops.
    const auto recordEdits = [this] (KnobControl& knobControl)
    {
        knobControl.onEditStart = [this] { recorder.begin(); };
        knobControl.onEditEnd = [this] { recorder.end(); };
    };
    recordEdits (widthControl);
    for (auto& controls : columnControls)
        for (auto& knobControl : controls.knobs)
            recordEdits (knobControl);
    for (auto& knobControl : bottomSliders)
        recordEdits (knobControl);
}

void Editor::mouseDown (const juce::MouseEvent& event)
{
    // Controls take their own clicks, so this is a click on the background or on
    // the margin around the picture: the right button opens the menu.
    if (event.mods.isPopupMenu())
        _showMenu (*this, true);
}

// Any other key returns false and is passed on; a matched key is consumed even when there is
// nothing to undo or redo.
bool Editor::keyPressed (const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;

    // KeyPress equality compares the modifiers exactly, so command-shift-Z does not match this
    // branch and falls through to redo.
    if (key == juce::KeyPress ('z', command, 0))
        undo();
    else if (key == juce::KeyPress ('z', command | juce::ModifierKeys::shiftModifier, 0))
        redo();
    else
        return false;

    return true;
}

void Editor::_showMenu (juce::Component& target, bool atMouse)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (&target);
    // The menu returns at once and runs its choice later, which is why the actions guard against a
    // deleted editor.
    makeMenu().showMenuAsync (atMouse ? options.withMousePosition() : options);
}

juce::PopupMenu Editor::makeMenu()
{
    // A snapshot taken when the menu opens; the menu does not change if the state changes while it
    // is open.
    quorvane::EditorMenuState state;
    state.oversamplingFactor = audioProcessor.getOversamplingFactor();
    state.oversamplingMode = audioProcessor.getOversamplingMode();
    state.listen = audioProcessor.getListenMode();
    state.metersShown = areMetersShown();
    state.scalePercent = scalePercent;
    state.hostScale = hostScale;
    state.canUndo = history.canUndo();
    state.canRedo = history.canRedo();
    state.slot = history.activeSlot();

    // The menu may be chosen from after the editor has closed.
    juce::Component::SafePointer<Editor> editor (this);
    // Wraps an action so that it receives the editor and the menu's arguments, and does nothing
    // once the SafePointer has gone null.
    const auto withEditor = [editor] (auto action)
    {
        return [editor, action] (auto... arguments)
        {
            if (editor != nullptr)
                action (*editor, arguments...);
        };
    };

    quorvane::EditorMenuActions actions;
    actions.setOversampling = withEditor ([] (Editor& e, int factor) { e.audioProcessor.setOversamplingFactor (factor); });
    actions.setOversamplingMode = withEditor ([] (Editor& e, quorvane::OversamplingMode mode)
                                              { e.audioProcessor.setOversamplingMode (mode); });
    actions.setListen = withEditor ([] (Editor& e, quorvane::ListenMode mode) { e.setListenMode (mode); });
    actions.showMeters = withEditor ([] (Editor& e, bool shown) { e.setMetersShown (shown); });
    actions.setScale = withEditor ([] (Editor& e, int percent) { e.setScalePercent (percent); });
    actions.undo = withEditor ([] (Editor& e) { e.undo(); });
    actions.redo = withEditor ([] (Editor& e) { e.redo(); });
    actions.switchSlot = withEditor ([] (Editor& e, quorvane::SettingsSlot slot) { e.switchSlot (slot); });
    actions.copySlot = withEditor ([] (Editor& e) { e.copySlot(); });
    return quorvane::makeEditorMenu (state, actions);
}

void Editor::setListenMode (quorvane::ListenMode mode)
{
    // The processor first, then the badge shows the same mode.
    audioProcessor.setListenMode (mode);
    badge.show (mode);
}

//==============================================================================
// The meter panel, below the picture's 800 x 500 area.

void Editor::setMetersShown (bool shown)
{
    // Saves the choice, then adds or removes the panel, then rescales, because the picture's
    // height has changed.
    userSettings.setMetersShown (shown);
    _placeMeterPanel (shown);
    _applyScale();
}

void Editor::_placeMeterPanel (bool shown)
{
    // Nothing to do when the panel is already in the wanted state, so an existing panel is kept
    // rather than rebuilt.
    if (shown == areMetersShown())
        return;

    if (shown)
    {
        // The panel is made from the processor's metering when shown and destroyed when hidden,
        // directly under the 800 x 500 area.
        meterPanel = std::make_unique<MeterPanel> (audioProcessor.getMetering());
        meterPanel->setTopLeftPosition (0, editorHeight);
        picture.addAndMakeVisible (*meterPanel);
    }
    else
    {
        meterPanel.reset();
    }

    // Example: shown gives a picture of 800 by 500 + MeterPanel::height; hidden gives 800 by 500.
    picture.setSize (editorWidth, editorHeight + (shown ? MeterPanel::height : 0));
}

//==============================================================================
// Scale and placement.

juce::Rectangle<int> Editor::_pictureBounds() const { return picture.getLocalBounds(); }

void Editor::setScalePercent (int percent)
{
    // The value is saved and then read back through _applyUserSettings, so scalePercent takes what
    // the settings return, not the argument.
    userSettings.setScalePercent (percent);
    _applyUserSettings();
}

// The scale and the meter panel as the user's preferences hold them.
void Editor::_applyUserSettings()
{
    scalePercent = userSettings.scalePercent();
    _placeMeterPanel (userSettings.metersShown());
    _applyScale();
}

// The window takes the picture's size at the scale; the picture keeps its own.
void Editor::_applyScale()
{
    // Example: at 150 the 800 x 500 picture gives a 1200 x 750 window; ceil keeps fractional
    // results from cutting off the picture's last row or column.
    const auto scale = (float) scalePercent / 100.0f;
    const auto bounds = _pictureBounds();
    // Rounded up, so the whole picture fits at exactly this scale.
    setSize ((int) std::ceil ((float) bounds.getWidth() * scale), (int) std::ceil ((float) bounds.getHeight() * scale));
    // setSize does not call resized when the size is unchanged, so the transform is refreshed
    // explicitly.
    resized();
}

// The host's own factor scales the whole window, as the framework applies it;
// the chosen scale applies within.
void Editor::setScaleFactor (float newHostScale)
{
    // Kept only for the menu's state; the framework applies the host factor itself.
    hostScale = newHostScale;
    AudioProcessorEditor::setScaleFactor (newHostScale);
}

void Editor::resized()
{
    picture.setTransform (quorvane::editor::placePicture (_pictureBounds(), (float) scalePercent / 100.0f, getLocalBounds()));
    repaint();
}

void Editor::paint (juce::Graphics& g)
{
    // Only a window of another size than the picture's shows the margin.
    const auto shown = picture.getBoundsInParent();
    // getBoundsInParent includes the picture's transform, so this compares the area the picture
    // covers on screen with the window.
    if (shown != getLocalBounds())
        g.fillAll (juce::Colours::black);
}

void Editor::Face::paint (juce::Graphics& g)
{
    // ImageCache keeps the decoded artwork, so repeated paints reuse it.
    const auto background = juce::ImageCache::getFromMemory (BinaryData::background_png,
                                                             BinaryData::background_pngSize);
    g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
// Undo, redo and the A/B slots. A host may have moved a band selector or a
// shelf switch meanwhile, so the views follow the values afterwards.

bool Editor::undo()
{
    // Refused while a gesture is being recorded or when the history has nothing to undo; the views
    // refresh only when something changed.
    if (! recorder.isIdle() || ! history.undo())
        return false;
    _refreshViews();
    return true;
}

bool Editor::redo()
{
    if (! recorder.isIdle() || ! history.redo())
        return false;
    _refreshViews();
    return true;
}

void Editor::switchSlot (quorvane::SettingsSlot slot)
{
    // The slot's values may select other bands or shelf states, so the views follow.
    history.switchTo (slot);
    _refreshViews();
}

void Editor::copySlot() { history.copyToOtherSlot(); }

void Editor::_refreshViews()
{
    _updateFilterDisplays();
    _updateGainEnabled();
}

//==============================================================================
// Controls by role.

const juce::String& Editor::_idOf (Column column, quorvane::ColumnWord word) { return quorvane::parameterID (column, word); }

Editor::KnobControl& Editor::knob (Column column, int knobRow) { return _controlsOf (column).knobs[(size_t) knobRow]; }

juce::TextButton& Editor::bandButton (Column column, int band)
{
    // Bands are numbered from 1: band 1 is element 0.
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
    // The four caption fonts are built once and shared by every control of each look.
    const auto& typefaces = quorvane::EditorTypefaces::get();
    const CaptionFonts fonts { quorvane::fontFromTypeface (typefaces.largeCaption, 17.0f),
                               quorvane::fontFromTypeface (typefaces.smallCaption, 12.0f),
                               quorvane::fontFromTypeface (typefaces.smallerCaption, 11.0f),
                               quorvane::fontFromTypeface (typefaces.horizontalSliderCaption, 16.0f) };

    // The width knob takes no link step, hence the empty callback.
    widthControl.setUp (faceView, valueTreeState, *widthKnobRow.id, widthKnobRow.format, _styleOf (widthKnobRow.look, fonts), {});

    for (auto column : columns)
        _setUpColumn (column, fonts);

    // Switches are created only after every column's knobs and band buttons, to keep the child
    // order described above.
    for (auto column : columns)
    {
        for (size_t row = 0; row < switchRows.size(); ++row)
        {
            if (! hasSwitch (column, switchRows[row]))
                continue;

            // Constructs the switch in place; rows without a switch, such as the Mid column's
            // Flip, stay empty.
            auto& control = _controlsOf (column).switches[row].emplace();
            // Side-column switches always call back, for the link; Mid switches call back only for
            // shelf rows, to update gain enabling. Mid Phase gets no callback, Left Phase does.
            const auto hasClickBehaviour = column != Column::mid || switchRows[row].shelfOfBand != 0;
            _setUpSwitch (control, _idOf (column, switchRows[row].word),
                          hasClickBehaviour ? std::function<void()> ([this, column, row] { _switchClicked (column, (int) row); })
                                            : std::function<void()>());
        }
    }

    // The sync switch comes after every column switch and has its own handler.
    _setUpSwitch (sync, syncID, [this] { _syncClicked(); });

    for (size_t i = 0; i < bottomSliderRows.size(); ++i)
        bottomSliders[i].setUp (faceView, valueTreeState, *bottomSliderRows[i].id, bottomSliderRows[i].format,
                                _styleOf (bottomSliderRows[i].look, fonts), {});

    // Brings the band view and gain enabling into line with the stored values before the window is
    // first shown.
    _updateFilterDisplays();
    _updateGainEnabled();
}

void Editor::_setUpColumn (Column column, const CaptionFonts& fonts)
{
    auto& controls = _controlsOf (column);
    // Handed to every knob of the column; for Mid it ends in _linkStep, which does nothing.
    const auto linkStep = [this, column] { _linkStep (column); };

    for (size_t row = 0; row < knobRows.size(); ++row)
        controls.knobs[row].setUp (faceView, valueTreeState, _idOf (column, knobRows[row].word), knobRows[row].format,
                                   _styleOf (knobRows[row].place.look, fonts), linkStep);

    for (int band = 1; band <= numBands; ++band)
    {
        auto& button = controls.bandButtons[(size_t) band - 1];
        button.setName (juce::String (band));
        button.setButtonText (juce::String (band));
        // Clicking toggles the state, and the radio group below turns the other buttons of the
        // column off.
        button.setClickingTogglesState (true);
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button.setLookAndFeel (&lookAndFeels.textButton);
        // One group per column, so the columns select their bands independently; the +1 keeps the
        // Mid column off group 0, which means no group.
        button.setRadioGroupId ((int) column + 1);
        faceView.addAndMakeVisible (button);
        button.onClick = [this, column, band] { _bandButtonClicked (column, band); };
    }
}

Editor::KnobControl::Style Editor::_styleOf (KnobLook look, const CaptionFonts& fonts)
{
    // horizontal breaks out to the final return, which also serves any value not listed.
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
    // The caption comes from the parameter's name, read up to 256 characters.
    button.setButtonText (captionFor (valueTreeState.getParameter (parameterID)->getName (256)));
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setToggleable (true);
    faceView.addAndMakeVisible (button);
    // The attachment keeps the button and the parameter in step by itself, so onClick stays free
    // for the extra behaviour given here.
    control.attachment = std::make_unique<ButtonAttachment> (valueTreeState, parameterID, button);
    button.onClick = std::move (onClick);
}

//==============================================================================
void Editor::_layOutControls()
{
    widthControl.slider.setBounds (rectangleOf (widthKnobRow.knob));
    widthControl.caption.setBounds (rectangleOf (widthKnobRow.caption));

    for (auto column : columns)
    {
        auto& controls = _controlsOf (column);

        for (size_t row = 0; row < knobRows.size(); ++row)
        {
            // Each table box is given once and placed per column by in().
            controls.knobs[row].slider.setBounds (rectangleOf (knobRows[row].place.knob.in (column)));
            controls.knobs[row].caption.setBounds (rectangleOf (knobRows[row].place.caption.in (column)));
        }

        for (size_t band = 0; band < bandButtonBoxes.size(); ++band)
            controls.bandButtons[band].setBounds (rectangleOf (bandButtonBoxes[band].in (column)));

        // Empty switch slots have no button to place.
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
    // Every column's band is read before any view changes.
    std::array<int, columns.size()> bands {};

    for (auto column : columns)
        bands[(size_t) column] = selectedBand (plainValueOf (valueTreeState, _idOf (column, bandSelectorWord)));

    for (auto column : columns)
    {
        auto& controls = _controlsOf (column);
        const auto band = bands[(size_t) column];

        // The states are set without notification, so no onClick fires and no parameter is written
        // back.
        for (auto& button : controls.bandButtons)
            button.setToggleState (false, juce::dontSendNotification);

        // Every column has the shelf rows, so these optionals are present; all shelf switches are
        // hidden first.
        for (size_t row = 0; row < switchRows.size(); ++row)
            if (switchRows[row].shelfOfBand != 0)
                controls.switches[row]->button.setVisible (false);

        for (int shownBand = 1; shownBand <= numBands; ++shownBand)
            _setBandVisible (controls, shownBand, false);

        // The selected band is 1 to 4, so the index is 0 to 3.
        controls.bandButtons[(size_t) band - 1].setToggleState (true, juce::dontSendNotification);

        // Only bands 1 and 4 have a shelf switch; for bands 2 and 3 the row is negative and no
        // switch is shown.
        if (const auto shelfRow = switchRowOfShelf (band); shelfRow >= 0)
            controls.switches[(size_t) shelfRow]->button.setVisible (true);

        _setBandVisible (controls, band, true);
    }
}

void Editor::_updateGainEnabled()
{
    for (auto column : columns)
    {
        // A shelf band's gain knob is enabled only while its shelf is on. With the defaults, Shelf
        // 4 is 1.0, so band 4's gain starts enabled, and Shelf 1 is 0.0, so band 1's gain starts
        // disabled.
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
    // Band 3 is written as selector value 2, which selectedBand maps back to band 3.
    setPlainValue (valueTreeState, _idOf (column, bandSelectorWord), (float) (band - 1));

    // A linked copy refreshes the view itself.
    const auto side = sideOf (column);

    // When the link copies to the other side, its callback to _updateFilterDisplays refreshes the
    // view; otherwise, as always for Mid, the refresh happens here.
    if (! (side.has_value() && link.follow (*side)))
        _updateFilterDisplays();
}

//==============================================================================
// The Left/Right link.

void Editor::_linkStep (Column column)
{
    // Mid knobs do not take part in the link.
    if (const auto side = sideOf (column))
        link.follow (*side);
}

void Editor::_switchClicked (Column column, int switchRow)
{
    const auto& row = switchRows[(size_t) switchRow];

    if (const auto side = sideOf (column))
        link.switchClicked (*side, _idOf (column, row.word), switchButton (column, switchRow).getToggleState());

    // Only shelf switches change which gain knobs are enabled.
    if (row.shelfOfBand != 0)
        _updateGainEnabled();
}

void Editor::_syncClicked()
{
    // The link asks for the state of a Left switch by its parameter ID; this finds the row with
    // that ID and reads its button. An unknown ID asserts and reads as off.
    link.syncClicked ([this] (const juce::String& leftSwitchID)
    {
        for (size_t row = 0; row < switchRows.size(); ++row)
            if (_idOf (Column::left, switchRows[row].word) == leftSwitchID)
                return switchButton (Column::left, (int) row).getToggleState();

        jassertfalse;
        return false;
    });

    // The sync step may have changed shelf switches, so gain enabling is recomputed.
    _updateGainEnabled();
}
