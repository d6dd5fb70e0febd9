#include "PluginEditor.h"
#include "OversamplingMenu.h"

#include "EditorFonts.h"

#include <BinaryData.h>

#include <locale>
#include <sstream>

using RangeKind = quorvane::RangeKind;

//==============================================================================
// Building the per-knob and per-column views from the member names.

#define QUORVANE_COLUMN_KNOB(col, Word, kind) \
    Knob { col##Word##Slider, col##Word##Label, col##Word##ID, col##Word##Name, RangeKind::kind, Column::col }
#define QUORVANE_GLOBAL_KNOB(id, kind) \
    Knob { id##Slider, id##Label, id##ID, id##Name, RangeKind::kind, Column::global }

// Installs the five callbacks of a knob and its caption; each captures only the editor.
#define QUORVANE_CONNECT_KNOB(knob)                                       \
    knob.slider.onDragStart = [this] { _knobDragStarted (knob); };       \
    knob.slider.onValueChange = [this] { _knobValueChanged (knob); };    \
    knob.slider.onDragEnd = [this] { _knobDragEnded (knob); };           \
    knob.label.onEditorShow = [this] { _captionEditorShown (knob); };    \
    knob.label.onEditorHide = [this] { _captionEditorHidden (knob); };

#define QUORVANE_SET_UP_COLUMN_KNOB(col, Col, Word, name, kind, def)                                  \
    QUORVANE_IF_KNOB_##kind (                                                                          \
        _setUpKnob (QUORVANE_COLUMN_KNOB (col, Word, kind), col##Word##Attachment,                     \
                    columnKnobStyle (RangeKind::kind), fonts);                                          \
        QUORVANE_CONNECT_KNOB (QUORVANE_COLUMN_KNOB (col, Word, kind)))

#define QUORVANE_SET_UP_GLOBAL_KNOB(id, name, kind, def)                                               \
    QUORVANE_IF_KNOB_##kind (                                                                          \
        _setUpKnob (QUORVANE_GLOBAL_KNOB (id, kind), id##Attachment, globalKnobStyle (id##ID), fonts); \
        QUORVANE_CONNECT_KNOB (QUORVANE_GLOBAL_KNOB (id, kind)))

#define QUORVANE_SET_UP_BAND_BUTTONS(col, radioGroup)                                               \
    _setUpBandButton (col##FilterBand1Button, radioGroup);                                           \
    col##FilterBand1Button.onClick = [this] { _bandButtonClicked (Column::col, 1); };               \
    _setUpBandButton (col##FilterBand2Button, radioGroup);                                           \
    col##FilterBand2Button.onClick = [this] { _bandButtonClicked (Column::col, 2); };               \
    _setUpBandButton (col##FilterBand3Button, radioGroup);                                           \
    col##FilterBand3Button.onClick = [this] { _bandButtonClicked (Column::col, 3); };               \
    _setUpBandButton (col##FilterBand4Button, radioGroup);                                           \
    col##FilterBand4Button.onClick = [this] { _bandButtonClicked (Column::col, 4); };

// Mid phase and mute have no click behaviour; every other column switch has one.
#define QUORVANE_SET_UP_COLUMN_TOGGLE(col, Col, Word, name, kind, def)                                    \
    QUORVANE_IF_TOGGLE_##kind (                                                                           \
        _setUpToggle (col##Word##Button, col##Word##Attachment, col##Word##ID, col##Word##Name,            \
                      Column::col != Column::mid || juce::String (#Word).startsWith ("FilterShelf"),       \
                      [this] { _switchClicked (Column::col, col##Word##ID, col##Word##Button); });)

#define QUORVANE_SET_UP_GLOBAL_TOGGLE(id, name, kind, def) \
    QUORVANE_IF_TOGGLE_##kind (                           \
        _setUpToggle (id##Button, id##Attachment, id##ID, id##Name, true, [this] { _syncClicked(); });)

#define QUORVANE_BAND_CONTROLS(col, k)                                                              \
    BandControls { { &col##FilterFreq##k##Slider, &col##FilterQ##k##Slider, &col##FilterGain##k##Slider }, \
                   { &col##FilterFreq##k##Label, &col##FilterQ##k##Label, &col##FilterGain##k##Label } }

#define QUORVANE_COLUMN_VIEW(col)                                                                      \
    ColumnView { col##FilterID,                                                                        \
                 { &col##FilterBand1Button, &col##FilterBand2Button, &col##FilterBand3Button,          \
                   &col##FilterBand4Button },                                                          \
                 { QUORVANE_BAND_CONTROLS (col, 1), QUORVANE_BAND_CONTROLS (col, 2),                   \
                   QUORVANE_BAND_CONTROLS (col, 3), QUORVANE_BAND_CONTROLS (col, 4) },                 \
                 col##FilterShelf1Button, col##FilterShelf4Button, col##FilterShelf1ID, col##FilterShelf4ID }

//==============================================================================
namespace
{
constexpr int editorWidth = 800;
constexpr int editorHeight = 500;

const juce::String midPrefix { "mid" }, leftPrefix { "left" }, rightPrefix { "right" };

//==============================================================================
// Layout: every control has a fixed rectangle over the artwork. Column rows hold the
// rectangle in the Left, Mid and Right column, in that order.
enum class Slot { vol, pan, freq, q, gain, distColor, distGain, compressType, compressGain };

struct ColumnRow
{
    juce::Rectangle<int> left, mid, right;
};

constexpr int knobSize = 38, sectionKnobSize = 35;
constexpr int captionWidth = 53, captionHeight = 12, sectionCaptionWidth = 49, sectionCaptionHeight = 11;
constexpr int bandButtonWidth = 35, bandButtonHeight = 16, toggleWidth = 48, toggleHeight = 14;

ColumnRow knobRow (Slot slot)
{
    auto knob = [] (int x, int y) { return juce::Rectangle<int> (x, y, knobSize, knobSize); };
    auto sectionKnob = [] (int x, int y) { return juce::Rectangle<int> (x, y, sectionKnobSize, sectionKnobSize); };

    switch (slot)
    {
        case Slot::vol:          return { knob (86, 151), knob (301, 151), knob (625, 151) };
        case Slot::pan:          return { knob (137, 151), knob (461, 151), knob (678, 151) };
        case Slot::freq:         return { knob (60, 268), knob (330, 268), knob (599, 268) };
        case Slot::q:            return { knob (112, 268), knob (381, 268), knob (651, 268) };
        case Slot::gain:         return { knob (163, 268), knob (433, 268), knob (702, 268) };
        case Slot::distColor:    return { sectionKnob (36, 355), sectionKnob (305, 355), sectionKnob (575, 355) };
        case Slot::distGain:     return { sectionKnob (83, 355), sectionKnob (353, 355), sectionKnob (623, 355) };
        case Slot::compressType: return { sectionKnob (143, 355), sectionKnob (413, 355), sectionKnob (682, 355) };
        case Slot::compressGain: return { sectionKnob (190, 355), sectionKnob (460, 355), sectionKnob (730, 355) };
    }

    return {};
}

ColumnRow captionRow (Slot slot)
{
    auto caption = [] (int x, int y) { return juce::Rectangle<int> (x, y, captionWidth, captionHeight); };
    auto sectionCaption = [] (int x, int y)
    { return juce::Rectangle<int> (x, y, sectionCaptionWidth, sectionCaptionHeight); };

    switch (slot)
    {
        case Slot::vol:          return { caption (78, 191), caption (294, 191), caption (617, 191) };
        case Slot::pan:          return { caption (130, 191), caption (453, 191), caption (669, 191) };
        case Slot::freq:         return { caption (52, 308), caption (322, 308), caption (592, 308) };
        case Slot::q:            return { caption (104, 308), caption (374, 308), caption (643, 308) };
        case Slot::gain:         return { caption (155, 308), caption (425, 308), caption (695, 308) };
        case Slot::distColor:    return { sectionCaption (29, 394), sectionCaption (298, 394), sectionCaption (568, 394) };
        case Slot::distGain:     return { sectionCaption (76, 394), sectionCaption (346, 394), sectionCaption (615, 394) };
        case Slot::compressType: return { sectionCaption (136, 394), sectionCaption (405, 394), sectionCaption (675, 394) };
        case Slot::compressGain: return { sectionCaption (183, 394), sectionCaption (453, 394), sectionCaption (723, 394) };
    }

    return {};
}

ColumnRow bandButtonRow (int band)
{
    auto button = [] (int x) { return juce::Rectangle<int> (x, 244, bandButtonWidth, bandButtonHeight); };
    const ColumnRow rows[] = { { button (57), button (326), button (596) },
                               { button (94), button (364), button (634) },
                               { button (132), button (401), button (671) },
                               { button (169), button (439), button (709) } };
    return rows[band - 1];
}

// Switch rows by the switch's ID word; the Mid column has no flip switch.
ColumnRow toggleRow (const juce::String& switchWord)
{
    auto toggle = [] (int x, int y) { return juce::Rectangle<int> (x, y, toggleWidth, toggleHeight); };

    if (switchWord == "Flip")   return { toggle (112, 129), {}, toggle (651, 129) };
    if (switchWord == "Phase")  return { toggle (189, 82), toggle (459, 82), toggle (728, 82) };
    if (switchWord == "Mute")   return { toggle (189, 101), toggle (459, 101), toggle (728, 101) };

    return { toggle (182, 221), toggle (451, 221), toggle (721, 221) }; // FilterShelf1 and FilterShelf4
}

// The slot of a column knob from its ID word ("Vol", "FilterQ3", "CompressGain" ...).
Slot slotOf (const juce::String& knobWord)
{
    if (knobWord == "Vol")                    return Slot::vol;
    if (knobWord == "Pan")                    return Slot::pan;
    if (knobWord.startsWith ("FilterFreq"))   return Slot::freq;
    if (knobWord.startsWith ("FilterQ"))      return Slot::q;
    if (knobWord.startsWith ("FilterGain"))   return Slot::gain;
    if (knobWord == "DistColor")              return Slot::distColor;
    if (knobWord == "DistGain")               return Slot::distGain;
    if (knobWord == "CompressType")           return Slot::compressType;
    return Slot::compressGain;
}

//==============================================================================
// Value texts. Numbers are written independently of the user's locale.

juce::String withTwoDecimalsOrZero (float value)
{
    if (value > -0.005f && value < 0.005f)
        return "0";

    return juce::String (value, 2);
}

// At most six significant digits, trailing zeros and point dropped.
juce::String inGeneralNotation (float value)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream.precision (6);
    stream << value;
    return stream.str();
}

const juce::StringArray colourNames { "Warm", "Tube", "Tape", "Amp", "Destroy" };
const juce::StringArray characterNames { "Soft", "Smooth", "Punch", "Hard", "Limit" };

// Entries 1 to 4 by their number truncated towards zero; anything else is entry 0.
juce::String entryName (const juce::StringArray& names, float value)
{
    const auto index = (int) value;
    return juce::isPositiveAndBelow (index, names.size()) ? names[index] : names[0];
}

//==============================================================================
// Reading typed text: the leading number, as juce::String::getDoubleValue reads it,
// and what follows it.
struct TypedNumber
{
    double value;
    juce::String rest;
};

TypedNumber readLeadingNumber (const juce::String& text)
{
    auto position = text.getCharPointer().findEndOfWhitespace();
    auto value = juce::CharacterFunctions::readDoubleValue (position);

    if (std::isnan (value))
        value = 0.0;

    return { value, juce::String (position).trim() };
}
} // namespace

//==============================================================================
TWQuorvaneMidSideProcessorAudioProcessorEditor::TWQuorvaneMidSideProcessorAudioProcessorEditor (
    TWQuorvaneMidSideProcessorAudioProcessor& p,
    juce::AudioProcessorValueTreeState& vts)
    : AudioProcessorEditor (&p), valueTreeState (vts), audioProcessor (p)
{
    initializeControls();
    setSize (editorWidth, editorHeight);
}

TWQuorvaneMidSideProcessorAudioProcessorEditor::~TWQuorvaneMidSideProcessorAudioProcessorEditor()
{
    // Every control is a child of the editor, so this reaches each of them.
    for (auto* control : getChildren())
    {
        control->setLookAndFeel (nullptr);
        _disconnectCallbacks (*control);
    }
}

// A slider destroyed in the middle of a drag reports the end of the drag from its
// destructor, when its caption label (declared after it) is already gone; so no
// callback may outlive the start of the teardown.
void TWQuorvaneMidSideProcessorAudioProcessorEditor::_disconnectCallbacks (juce::Component& control)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        slider->onDragStart = slider->onValueChange = slider->onDragEnd = nullptr;
    else if (auto* label = dynamic_cast<juce::Label*> (&control))
        label->onEditorShow = label->onEditorHide = nullptr;
    else if (auto* button = dynamic_cast<juce::Button*> (&control))
        button->onClick = nullptr;
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // Controls take their own clicks, so this is a click on the background:
    // the right button offers the oversampling setting.
    if (! event.mods.isPopupMenu())
        return;

    juce::Component::SafePointer<TWQuorvaneMidSideProcessorAudioProcessorEditor> editor (this);
    quorvane::makeOversamplingMenu (audioProcessor.getOversamplingFactor(),
                                    [editor] (int factor)
                                    {
                                        if (editor != nullptr)
                                            editor->audioProcessor.setOversamplingFactor (factor);
                                    })
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition());
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto background = juce::ImageCache::getFromMemory (BinaryData::background_png,
                                                             BinaryData::background_pngSize);
    g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessorEditor::initializeControls()
{
    static auto regularBigTypeface = quorvane::createDMSansTypeface();
    static auto horizontalSliderLabelTF = quorvane::createDMSansTypeface();
    static auto smallTypeface = quorvane::createDMSansTypeface();
    static auto smallerTypeface = quorvane::createDMSansTypeface();

    const CaptionFonts fonts { quorvane::fontFromTypeface (regularBigTypeface, 17.0f),
                               quorvane::fontFromTypeface (smallTypeface, 12.0f),
                               quorvane::fontFromTypeface (smallerTypeface, 11.0f),
                               quorvane::fontFromTypeface (horizontalSliderLabelTF, 16.0f) };

    auto columnKnobStyle = [] (RangeKind kind)
    {
        return kind == RangeKind::Character || kind == RangeKind::Drive ? KnobStyle::smallLine
                                                                         : KnobStyle::smallDot;
    };
    auto globalKnobStyle = [] (const juce::String& id)
    {
        return id == widthID ? KnobStyle::large : KnobStyle::horizontal;
    };

    QUORVANE_GLOBALS_BEFORE_COLUMNS (QUORVANE_SET_UP_GLOBAL_KNOB)
    QUORVANE_MID_COLUMN (QUORVANE_SET_UP_COLUMN_KNOB)
    QUORVANE_SET_UP_BAND_BUTTONS (mid, 1)

    QUORVANE_LEFT_COLUMN (QUORVANE_SET_UP_COLUMN_KNOB)
    QUORVANE_SET_UP_BAND_BUTTONS (left, 2)

    QUORVANE_RIGHT_COLUMN (QUORVANE_SET_UP_COLUMN_KNOB)
    QUORVANE_SET_UP_BAND_BUTTONS (right, 3)

    QUORVANE_MID_COLUMN (QUORVANE_SET_UP_COLUMN_TOGGLE)
    QUORVANE_LEFT_COLUMN (QUORVANE_SET_UP_COLUMN_TOGGLE)
    QUORVANE_RIGHT_COLUMN (QUORVANE_SET_UP_COLUMN_TOGGLE)
    QUORVANE_GLOBALS_AFTER_COLUMNS (QUORVANE_SET_UP_GLOBAL_TOGGLE)

    QUORVANE_GLOBALS_AFTER_COLUMNS (QUORVANE_SET_UP_GLOBAL_KNOB)

    _updateFilterDisplays();
    _updateGainEnabled();
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_setUpKnob (const Knob& knob,
                                                                 std::unique_ptr<SliderAttachment>& attachment,
                                                                 KnobStyle style,
                                                                 const CaptionFonts& fonts)
{
    struct Look
    {
        juce::Slider::SliderStyle sliderStyle;
        juce::LookAndFeel& sliderLook;
        juce::LookAndFeel& captionLook;
        const juce::Font& captionFont;
    };

    const auto look = [&]() -> Look
    {
        switch (style)
        {
            case KnobStyle::large:
                return { juce::Slider::RotaryVerticalDrag, largeRotarySliderLookAndFeel, largeLabelLookAndFeel, fonts.large };
            case KnobStyle::smallDot:
                return { juce::Slider::RotaryVerticalDrag, smallDotRotarySliderLookAndFeel, smallLabelLookAndFeel, fonts.small };
            case KnobStyle::smallLine:
                return { juce::Slider::RotaryVerticalDrag, smallLineRotarySliderLookAndFeel, smallerLabelLookAndFeel, fonts.smaller };
            case KnobStyle::horizontal:
                break;
        }

        return { juce::Slider::LinearHorizontal, horizontalSliderLookAndFeel, horizontalSliderLabelLookAndFeel,
                 fonts.horizontalSlider };
    }();

    auto& slider = knob.slider;
    slider.setSliderStyle (look.sliderStyle);
    slider.setLookAndFeel (&look.sliderLook);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (slider);
    attachment = std::make_unique<SliderAttachment> (valueTreeState, knob.parameterID, slider);

    auto& label = knob.label;
    label.setText (captionFor (knob.parameterName), juce::dontSendNotification);
    label.setFont (look.captionFont);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (true, false, false);
    label.setLookAndFeel (&look.captionLook);
    addAndMakeVisible (label);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_setUpBandButton (juce::TextButton& button, int radioGroup)
{
    button.setClickingTogglesState (true);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setLookAndFeel (&textButtonLookAndFeel);
    button.setRadioGroupId (radioGroup);
    addAndMakeVisible (button);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_setUpToggle (juce::ToggleButton& button,
                                                                   std::unique_ptr<ButtonAttachment>& attachment,
                                                                   const juce::String& parameterID,
                                                                   const juce::String& parameterName,
                                                                   bool hasClickBehaviour,
                                                                   std::function<void()> onClick)
{
    button.setLookAndFeel (&syncButtonLookAndFeel);
    button.setButtonText (captionFor (parameterName));
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setToggleable (true);
    addAndMakeVisible (button);
    attachment = std::make_unique<ButtonAttachment> (valueTreeState, parameterID, button);

    if (hasClickBehaviour)
        button.onClick = std::move (onClick);
}

//==============================================================================
void TWQuorvaneMidSideProcessorAudioProcessorEditor::resized()
{
    auto place = [] (juce::Component& component, const ColumnRow& row, Column column)
    {
        component.setBounds (column == Column::left ? row.left : column == Column::mid ? row.mid : row.right);
    };

#define QUORVANE_PLACE_KNOB(col, Col, Word, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (place (col##Word##Slider, knobRow (slotOf (#Word)), Column::col);)
#define QUORVANE_PLACE_CAPTION(col, Col, Word, name, kind, def) \
    QUORVANE_IF_KNOB_##kind (place (col##Word##Label, captionRow (slotOf (#Word)), Column::col);)
#define QUORVANE_PLACE_TOGGLE(col, Col, Word, name, kind, def) \
    QUORVANE_IF_TOGGLE_##kind (place (col##Word##Button, toggleRow (#Word), Column::col);)
#define QUORVANE_PLACE_BAND_BUTTONS(col)                                          \
    place (col##FilterBand1Button, bandButtonRow (1), Column::col);               \
    place (col##FilterBand2Button, bandButtonRow (2), Column::col);               \
    place (col##FilterBand3Button, bandButtonRow (3), Column::col);               \
    place (col##FilterBand4Button, bandButtonRow (4), Column::col);
#define QUORVANE_PLACE_COLUMN(COLUMN, col)      \
    COLUMN (QUORVANE_PLACE_KNOB)                \
    COLUMN (QUORVANE_PLACE_CAPTION)             \
    QUORVANE_PLACE_BAND_BUTTONS (col)

    widthSlider.setBounds (350, 81, 100, 100);
    QUORVANE_MID_COLUMN (QUORVANE_PLACE_KNOB)
    widthLabel.setBounds (367, 186, 65, 17);
    QUORVANE_MID_COLUMN (QUORVANE_PLACE_CAPTION)
    QUORVANE_PLACE_BAND_BUTTONS (mid)
    QUORVANE_PLACE_COLUMN (QUORVANE_LEFT_COLUMN, left)
    QUORVANE_PLACE_COLUMN (QUORVANE_RIGHT_COLUMN, right)

    QUORVANE_MID_COLUMN (QUORVANE_PLACE_TOGGLE)
    QUORVANE_LEFT_COLUMN (QUORVANE_PLACE_TOGGLE)
    QUORVANE_RIGHT_COLUMN (QUORVANE_PLACE_TOGGLE)
    syncButton.setBounds (379, 418, 48, 14);

    inputSlider.setBounds (17, 455, 178, 15);
    inputLabel.setBounds (73, 476, 65, 17);
    mixSlider.setBounds (311, 455, 178, 15);
    mixLabel.setBounds (367, 476, 65, 17);
    outputSlider.setBounds (605, 455, 178, 15);
    outputLabel.setBounds (662, 476, 65, 17);

#undef QUORVANE_PLACE_KNOB
#undef QUORVANE_PLACE_CAPTION
#undef QUORVANE_PLACE_TOGGLE
#undef QUORVANE_PLACE_BAND_BUTTONS
#undef QUORVANE_PLACE_COLUMN
}

//==============================================================================
// Captions and value texts.

// The last word of the display name, band number dropped: "Mid Filter Freq 2" -> "Freq".
juce::String TWQuorvaneMidSideProcessorAudioProcessorEditor::captionFor (const juce::String& parameterName)
{
    auto words = juce::StringArray::fromTokens (parameterName, " ", "");

    if (words.size() > 1 && words[words.size() - 1].containsOnly ("0123456789"))
        words.remove (words.size() - 1);

    return words[words.size() - 1];
}

TWQuorvaneMidSideProcessorAudioProcessorEditor::ValueFormat
    TWQuorvaneMidSideProcessorAudioProcessorEditor::valueFormatFor (const Knob& knob)
{
    switch (knob.kind)
    {
        case RangeKind::Percent:
        case RangeKind::Pan:       return ValueFormat::percent;
        case RangeKind::Gain:
        case RangeKind::Drive:     return ValueFormat::decibel;
        case RangeKind::Q:         return ValueFormat::plain;
        case RangeKind::Frequency: return ValueFormat::frequency;
        case RangeKind::Character:
            return knob.parameterID.endsWith ("DistColor") ? ValueFormat::colourName : ValueFormat::characterName;
        case RangeKind::Switch:
        case RangeKind::BandSelector:
            break;
    }

    return ValueFormat::plain;
}

juce::String TWQuorvaneMidSideProcessorAudioProcessorEditor::formatFrequencyToString (float frequency) const
{
    if (frequency < 19.5f)
        return "OFF";

    if (frequency >= 1000.0f)
        return juce::String (frequency / 1000.0f, 2) + " kHz";

    return inGeneralNotation (frequency) + " Hz";
}

juce::String TWQuorvaneMidSideProcessorAudioProcessorEditor::valueTextFor (const Knob& knob) const
{
    const auto value = _valueOf (knob.parameterID);

    switch (valueFormatFor (knob))
    {
        case ValueFormat::percent:       return withTwoDecimalsOrZero (value) + " %";
        case ValueFormat::decibel:       return withTwoDecimalsOrZero (value) + " dB";
        case ValueFormat::plain:         return withTwoDecimalsOrZero (value);
        case ValueFormat::frequency:     return formatFrequencyToString (value);
        case ValueFormat::colourName:    return entryName (colourNames, value);
        case ValueFormat::characterName: return entryName (characterNames, value);
    }

    return {};
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_knobDragStarted (const Knob& knob)
{
    // The framework also wraps mouse-wheel and arrow-key steps in drag notifications;
    // only a press of the mouse on the knob itself shows its value and links.
    if (knob.slider.isMouseButtonDown (false))
        _showValueAndLink (knob);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_knobValueChanged (const Knob& knob)
{
    // Only changes made with the mouse held on this knob show a value and link;
    // host, automation, attachment, link and mouse-wheel changes do not.
    if (knob.slider.isMouseButtonDown (false))
        _showValueAndLink (knob);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_showValueAndLink (const Knob& knob)
{
    knob.label.setText (valueTextFor (knob), juce::dontSendNotification);
    _linkStep (knob.column);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_knobDragEnded (const Knob& knob)
{
    knob.label.setText (captionFor (knob.parameterName), juce::dontSendNotification);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_captionEditorShown (const Knob& knob)
{
    if (auto* editor = knob.label.getCurrentTextEditor())
    {
        const auto text = valueTextFor (knob);
        editor->setText (text, true);
        editor->setHighlightedRegion ({ 0, text.length() });
    }
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_captionEditorHidden (const Knob& knob)
{
    const auto caption = captionFor (knob.parameterName);
    const auto text = knob.label.getText();

    if (text == caption)
        return;

    const auto typed = readLeadingNumber (text);
    auto value = typed.value;

    // Besides a number in the parameter's own unit, a value may be typed the way it is
    // shown: a frequency in kilohertz ("2.5 kHz", "2.50 kHz") or an entry by its name.
    switch (valueFormatFor (knob))
    {
        case ValueFormat::frequency:
            if (typed.rest.startsWithIgnoreCase ("k"))
                value *= 1000.0;
            break;

        case ValueFormat::colourName:
        case ValueFormat::characterName:
        {
            const auto& names = valueFormatFor (knob) == ValueFormat::colourName ? colourNames : characterNames;
            const auto entry = names.indexOf (text.trim(), true);

            if (entry >= 0)
                value = entry;
            break;
        }

        case ValueFormat::percent:
        case ValueFormat::decibel:
        case ValueFormat::plain:
            break;
    }

    _setValue (knob.parameterID, (float) value);
    knob.label.setText (caption, juce::dontSendNotification);
    _linkStep (knob.column);
}

//==============================================================================
// Parameter access, through the value-tree state only.

// Read from the parameter itself: while a change is being delivered to listeners the
// parameter already holds it, but the value-tree state's raw value may follow later
// (a toggle's attachment is told before it, and clicks the toggle).
float TWQuorvaneMidSideProcessorAudioProcessorEditor::_valueOf (const juce::String& parameterID) const
{
    const auto* parameter = valueTreeState.getParameter (parameterID);
    return parameter->convertFrom0to1 (parameter->getValue());
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_setValue (const juce::String& parameterID, float plainValue)
{
    auto* parameter = valueTreeState.getParameter (parameterID);
    const auto& range = valueTreeState.getParameterRange (parameterID);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (range.snapToLegalValue (plainValue)));
}

bool TWQuorvaneMidSideProcessorAudioProcessorEditor::_isSyncOn() const
{
    return _valueOf (syncID) > 0.5f;
}

//==============================================================================
// Band view and gain enabling.

TWQuorvaneMidSideProcessorAudioProcessorEditor::ColumnView
    TWQuorvaneMidSideProcessorAudioProcessorEditor::_columnView (Column column)
{
    switch (column)
    {
        case Column::left:  return QUORVANE_COLUMN_VIEW (left);
        case Column::right: return QUORVANE_COLUMN_VIEW (right);
        case Column::mid:
        case Column::global:
            break;
    }

    return QUORVANE_COLUMN_VIEW (mid);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_updateFilterDisplays()
{
    const Column columns[] = { Column::mid, Column::left, Column::right };
    int selectedBands[3];

    for (int i = 0; i < 3; ++i)
    {
        const auto selector = (int) _valueOf (_columnView (columns[i]).filterID);
        selectedBands[i] = selector >= 1 && selector <= 3 ? selector + 1 : 1;
    }

    for (int i = 0; i < 3; ++i)
    {
        auto view = _columnView (columns[i]);
        const auto band = selectedBands[i];

        for (auto* button : view.bandButtons)
            button->setToggleState (false, juce::dontSendNotification);

        view.shelf1Button.setVisible (false);
        view.shelf4Button.setVisible (false);

        for (auto& controls : view.bands)
        {
            for (auto* knob : controls.knobs)
                knob->setVisible (false);

            for (auto* caption : controls.captions)
                caption->setVisible (false);
        }

        view.bandButtons[(size_t) band - 1]->setToggleState (true, juce::dontSendNotification);

        if (band == 1)
            view.shelf1Button.setVisible (true);

        if (band == 4)
            view.shelf4Button.setVisible (true);

        auto& selected = view.bands[(size_t) band - 1];

        for (auto* knob : selected.knobs)
            knob->setVisible (true);

        for (auto* caption : selected.captions)
            caption->setVisible (true);
    }
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_updateGainEnabled()
{
    for (auto column : { Column::mid, Column::left, Column::right })
    {
        auto view = _columnView (column);
        const auto shelf1On = _valueOf (view.shelf1ID) >= 0.5f;
        const auto shelf4On = _valueOf (view.shelf4ID) >= 0.5f;

        view.bands[0].knobs[2]->setEnabled (shelf1On);
        view.bands[0].captions[2]->setEnabled (shelf1On);
        view.bands[3].knobs[2]->setEnabled (shelf4On);
        view.bands[3].captions[2]->setEnabled (shelf4On);
    }
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_bandButtonClicked (Column column, int band)
{
    _setValue (_columnView (column).filterID, (float) (band - 1));

    if ((column == Column::left || column == Column::right) && _isSyncOn())
        _linkStep (column);
    else
        _updateFilterDisplays();
}

//==============================================================================
// The Left/Right link.

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_linkStep (Column column)
{
    if (! _isSyncOn())
        return;

    if (column == Column::left)
        _syncValuesRightToBecomeLeft();
    else if (column == Column::right)
        _syncValuesLeftToBecomeRight();
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_syncValuesRightToBecomeLeft()
{
    _copyColumn (leftPrefix, rightPrefix);
    _updateFilterDisplays();
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_syncValuesLeftToBecomeRight()
{
    _copyColumn (rightPrefix, leftPrefix);
    _updateFilterDisplays();
}

// Copies every continuous parameter of one side column to the other, in catalogue
// order, with pan mirrored. The switches are linked one at a time by their buttons.
void TWQuorvaneMidSideProcessorAudioProcessorEditor::_copyColumn (const juce::String& fromPrefix,
                                                                  const juce::String& toPrefix)
{
    for (const auto& spec : quorvane::parameterSpecs())
    {
        if (spec.kind == RangeKind::Switch || ! spec.id.startsWith (fromPrefix))
            continue;

        const auto word = spec.id.substring (fromPrefix.length());
        const auto value = _valueOf (spec.id);
        _setValue (toPrefix + word, word == "Pan" ? -value : value);
    }
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_switchClicked (Column column,
                                                                     const juce::String& switchID,
                                                                     const juce::ToggleButton& button)
{
    const auto clickedByUser = userClicks.takeUserClick (switchID);

    if ((column == Column::left || column == Column::right) && clickedByUser && _isSyncOn())
    {
        const auto& [fromPrefix, toPrefix] = column == Column::left ? std::pair (leftPrefix, rightPrefix)
                                                                    : std::pair (rightPrefix, leftPrefix);
        _setValue (toPrefix + switchID.substring (fromPrefix.length()), button.getToggleState() ? 1.0f : 0.0f);
    }

    if (switchID.contains ("FilterShelf"))
        _updateGainEnabled();
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::_syncClicked()
{
    if (userClicks.takeUserClick (syncID) && _isSyncOn())
    {
        _syncValuesRightToBecomeLeft();

        const std::pair<const juce::String&, const juce::ToggleButton&> switches[] = {
            { rightFlipID, leftFlipButton },
            { rightPhaseID, leftPhaseButton },
            { rightMuteID, leftMuteButton },
            { rightFilterShelf1ID, leftFilterShelf1Button },
            { rightFilterShelf4ID, leftFilterShelf4Button },
        };

        for (const auto& [targetID, sourceButton] : switches)
            _setValue (targetID, sourceButton.getToggleState() ? 1.0f : 0.0f);
    }

    _updateGainEnabled();
}

//==============================================================================
// The switches whose user clicks link: every side-column switch, and sync.
juce::StringArray TWQuorvaneMidSideProcessorAudioProcessorEditor::linkedSwitchIDs()
{
    juce::StringArray ids;

    for (const auto& spec : quorvane::parameterSpecs())
        if (spec.kind == RangeKind::Switch
            && (spec.id.startsWith (leftPrefix) || spec.id.startsWith (rightPrefix) || spec.id == syncID))
            ids.add (spec.id);

    return ids;
}

TWQuorvaneMidSideProcessorAudioProcessorEditor::UserClickTracker::UserClickTracker (
    juce::AudioProcessorValueTreeState& stateToUse,
    const juce::StringArray& parameterIDs)
    : state (stateToUse)
{
    for (const auto& id : parameterIDs)
    {
        auto* parameter = state.getParameter (id);
        parameter->addListener (this);
        parameters.add (parameter);
    }
}

TWQuorvaneMidSideProcessorAudioProcessorEditor::UserClickTracker::~UserClickTracker()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

bool TWQuorvaneMidSideProcessorAudioProcessorEditor::UserClickTracker::takeUserClick (const juce::String& parameterID)
{
    const auto* parameter = state.getParameter (parameterID);
    auto expected = parameter != nullptr ? parameter->getParameterIndex() : -2;
    return lastCompletedGesture.compare_exchange_strong (expected, -1);
}

void TWQuorvaneMidSideProcessorAudioProcessorEditor::UserClickTracker::parameterGestureChanged (int parameterIndex,
                                                                                               bool gestureIsStarting)
{
    lastCompletedGesture = gestureIsStarting ? -1 : parameterIndex;
}
