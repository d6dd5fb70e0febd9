#pragma once

#include "Parameters.h"
#include "ValueText.h"

#include <array>

// The editor's controls as data: the column template (one row per knob and per
// switch, with the rectangle it takes in each column), the band-selector buttons and
// the global controls. The editor builds, places and looks up its controls from
// these tables only; a row names its parameter by the word of the column template.
namespace quorvane::editor
{
/** A rectangle in editor pixels, over the background artwork. */
struct Box
{
    int x, y, width, height;
};

/** One control's rectangle in each column. */
struct ColumnBoxes
{
    Box left, mid, right;

    constexpr Box in (Column column) const
    {
        return column == Column::left ? left : column == Column::mid ? mid : right;
    }
};

/** Which look draws a knob and its caption. */
enum class KnobLook
{
    large,      // the width knob
    smallDot,   // level, pan and band knobs
    smallLine,  // distortion and compressor knobs
    horizontal  // the input, mix and output sliders
};

//==============================================================================
namespace layout
{
constexpr int knobSize = 38, sectionKnobSize = 35;
constexpr int captionWidth = 53, captionHeight = 12, sectionCaptionWidth = 49, sectionCaptionHeight = 11;
constexpr int bandButtonWidth = 35, bandButtonHeight = 16, toggleWidth = 48, toggleHeight = 14;

constexpr ColumnBoxes knobs (int left, int mid, int right, int y)
{
    return { { left, y, knobSize, knobSize }, { mid, y, knobSize, knobSize }, { right, y, knobSize, knobSize } };
}

constexpr ColumnBoxes sectionKnobs (int left, int mid, int right)
{
    constexpr int y = 355, s = sectionKnobSize;
    return { { left, y, s, s }, { mid, y, s, s }, { right, y, s, s } };
}

constexpr ColumnBoxes captions (int left, int mid, int right, int y)
{
    constexpr int w = captionWidth, h = captionHeight;
    return { { left, y, w, h }, { mid, y, w, h }, { right, y, w, h } };
}

constexpr ColumnBoxes sectionCaptions (int left, int mid, int right)
{
    constexpr int y = 394, w = sectionCaptionWidth, h = sectionCaptionHeight;
    return { { left, y, w, h }, { mid, y, w, h }, { right, y, w, h } };
}

constexpr Box toggle (int x, int y) { return { x, y, toggleWidth, toggleHeight }; }

constexpr ColumnBoxes toggles (int left, int mid, int right, int y)
{
    constexpr int w = toggleWidth, h = toggleHeight;
    return { { left, y, w, h }, { mid, y, w, h }, { right, y, w, h } };
}

constexpr ColumnBoxes bandButtons (int left, int mid, int right)
{
    constexpr int y = 244, w = bandButtonWidth, h = bandButtonHeight;
    return { { left, y, w, h }, { mid, y, w, h }, { right, y, w, h } };
}

// The knob positions of the template, shared by the four bands of the filter box.
struct KnobPlace
{
    ColumnBoxes knob, caption;
    KnobLook look;
};

constexpr KnobPlace vol { knobs (86, 301, 625, 151), captions (78, 294, 617, 191), KnobLook::smallDot };
constexpr KnobPlace pan { knobs (137, 461, 678, 151), captions (130, 453, 669, 191), KnobLook::smallDot };
constexpr KnobPlace freq { knobs (60, 330, 599, 268), captions (52, 322, 592, 308), KnobLook::smallDot };
constexpr KnobPlace q { knobs (112, 381, 651, 268), captions (104, 374, 643, 308), KnobLook::smallDot };
constexpr KnobPlace gain { knobs (163, 433, 702, 268), captions (155, 425, 695, 308), KnobLook::smallDot };
constexpr KnobPlace distColour { sectionKnobs (36, 305, 575), sectionCaptions (29, 298, 568), KnobLook::smallLine };
constexpr KnobPlace distGain { sectionKnobs (83, 353, 623), sectionCaptions (76, 346, 615), KnobLook::smallLine };
constexpr KnobPlace compressType { sectionKnobs (143, 413, 682), sectionCaptions (136, 405, 675), KnobLook::smallLine };
constexpr KnobPlace compressGain { sectionKnobs (190, 460, 730), sectionCaptions (183, 453, 723), KnobLook::smallLine };
} // namespace layout

//==============================================================================
/** Which knob of a band's three in the filter box. */
enum class BandKnob
{
    none,
    freq,
    q,
    gain
};

/** A knob of the column template. */
struct KnobRow
{
    ColumnWord word;
    int band;           // 1 to 4 for the filter box's knobs, 0 for the others
    BandKnob bandKnob;
    ValueFormat format;
    layout::KnobPlace place;
};

constexpr int numBands = 4;

/** The 18 knobs of every column, in creation order. */
constexpr std::array<KnobRow, 18> knobRows { {
    { ColumnWord::Vol, 0, BandKnob::none, ValueFormat::decibel, layout::vol },
    { ColumnWord::Pan, 0, BandKnob::none, ValueFormat::percent, layout::pan },
    { ColumnWord::FilterFreq1, 1, BandKnob::freq, ValueFormat::frequency, layout::freq },
    { ColumnWord::FilterQ1, 1, BandKnob::q, ValueFormat::plain, layout::q },
    { ColumnWord::FilterGain1, 1, BandKnob::gain, ValueFormat::decibel, layout::gain },
    { ColumnWord::FilterFreq2, 2, BandKnob::freq, ValueFormat::frequency, layout::freq },
    { ColumnWord::FilterQ2, 2, BandKnob::q, ValueFormat::plain, layout::q },
    { ColumnWord::FilterGain2, 2, BandKnob::gain, ValueFormat::decibel, layout::gain },
    { ColumnWord::FilterFreq3, 3, BandKnob::freq, ValueFormat::frequency, layout::freq },
    { ColumnWord::FilterQ3, 3, BandKnob::q, ValueFormat::plain, layout::q },
    { ColumnWord::FilterGain3, 3, BandKnob::gain, ValueFormat::decibel, layout::gain },
    { ColumnWord::FilterFreq4, 4, BandKnob::freq, ValueFormat::frequency, layout::freq },
    { ColumnWord::FilterQ4, 4, BandKnob::q, ValueFormat::plain, layout::q },
    { ColumnWord::FilterGain4, 4, BandKnob::gain, ValueFormat::decibel, layout::gain },
    { ColumnWord::DistColor, 0, BandKnob::none, ValueFormat::colourName, layout::distColour },
    { ColumnWord::DistGain, 0, BandKnob::none, ValueFormat::decibel, layout::distGain },
    { ColumnWord::CompressType, 0, BandKnob::none, ValueFormat::characterName, layout::compressType },
    { ColumnWord::CompressGain, 0, BandKnob::none, ValueFormat::decibel, layout::compressGain },
} };

/** The row of a band's knob. */
constexpr int knobRowOf (int band, BandKnob knob)
{
    for (int row = 0; row < (int) knobRows.size(); ++row)
        if (knobRows[(size_t) row].band == band && knobRows[(size_t) row].bandKnob == knob)
            return row;

    return -1;
}

/** A switch of the column template. */
struct SwitchRow
{
    ColumnWord word;
    int shelfOfBand;      // 1 or 4 for a band's shelf switch, 0 for the others
    ColumnBoxes box;
};

/** The column switches, in creation order. The two shelf switches share a place:
    only one of them shows at a time. */
constexpr std::array<SwitchRow, 5> switchRows { {
    { ColumnWord::Flip, 0, { layout::toggle (112, 129), {}, layout::toggle (651, 129) } },
    { ColumnWord::Phase, 0, layout::toggles (189, 459, 728, 82) },
    { ColumnWord::Mute, 0, layout::toggles (189, 459, 728, 101) },
    { ColumnWord::FilterShelf1, 1, layout::toggles (182, 451, 721, 221) },
    { ColumnWord::FilterShelf4, 4, layout::toggles (182, 451, 721, 221) },
} };

inline bool hasSwitch (Column column, const SwitchRow& row) { return hasParameter (column, row.word); }

/** The row of a band's shelf switch (bands 1 and 4). */
constexpr int switchRowOfShelf (int band)
{
    for (int row = 0; row < (int) switchRows.size(); ++row)
        if (switchRows[(size_t) row].shelfOfBand == band)
            return row;

    return -1;
}

/** The band-selector buttons "1" to "4" of each column. */
constexpr ColumnWord bandSelectorWord = ColumnWord::Filter;
constexpr std::array<ColumnBoxes, numBands> bandButtonBoxes { {
    layout::bandButtons (57, 326, 596),
    layout::bandButtons (94, 364, 634),
    layout::bandButtons (132, 401, 671),
    layout::bandButtons (169, 439, 709),
} };

//==============================================================================
/** A knob or slider outside the columns. */
struct GlobalKnobRow
{
    const juce::String* id;
    ValueFormat format;
    KnobLook look;
    Box knob, caption;
};

constexpr GlobalKnobRow widthKnobRow { &widthID, ValueFormat::percent, KnobLook::large, { 350, 81, 100, 100 }, { 367, 186, 65, 17 } };

/** The sliders along the bottom, created last. */
constexpr std::array<GlobalKnobRow, 3> bottomSliderRows { {
    { &inputID, ValueFormat::decibel, KnobLook::horizontal, { 17, 455, 178, 15 }, { 73, 476, 65, 17 } },
    { &mixID, ValueFormat::percent, KnobLook::horizontal, { 311, 455, 178, 15 }, { 367, 476, 65, 17 } },
    { &outputID, ValueFormat::decibel, KnobLook::horizontal, { 605, 455, 178, 15 }, { 662, 476, 65, 17 } },
} };

constexpr Box syncBox = layout::toggle (379, 418);
} // namespace quorvane::editor
