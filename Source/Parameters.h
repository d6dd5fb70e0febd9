#pragma once

#include <juce_core/juce_core.h>

#include <array>

//==============================================================================
// The parameter catalogue. Every parameter is described exactly once, by the
// lists below; the ID/Name globals, the parameter layout, the engine's settings
// record and the editor's controls are all generated from them.
//
// Column entries take (column, ColumnWord, Word, "Name words", Kind, default);
// global entries take (id, "Name", Kind, default).

namespace quorvane
{
enum class RangeKind
{
    Switch,
    Percent,
    Gain,
    Pan,
    BandSelector,
    Frequency,
    Q,
    Character,
    Drive
};

struct RangeSpec
{
    float start, end, interval, skew;
};

constexpr RangeSpec rangeSpecFor (RangeKind kind)
{
    switch (kind)
    {
        case RangeKind::Switch:       return { 0.0f, 1.0f, 1.0f, 1.0f };
        case RangeKind::Percent:      return { 0.0f, 100.0f, 0.01f, 1.0f };
        case RangeKind::Gain:         return { -24.0f, 24.0f, 0.01f, 1.0f };
        case RangeKind::Pan:          return { -100.0f, 100.0f, 0.01f, 1.0f };
        case RangeKind::BandSelector: return { 0.0f, 3.0f, 1.0f, 1.0f };
        case RangeKind::Frequency:    return { 19.0f, 20000.0f, 1.0f, 0.4f };
        case RangeKind::Q:            return { 0.1f, 18.0f, 0.01f, 1.0f };
        case RangeKind::Character:    return { 0.0f, 4.0f, 1.0f, 1.0f };
        case RangeKind::Drive:        return { 0.0f, 24.0f, 0.01f, 1.0f };
    }
    return { 0.0f, 1.0f, 1.0f, 1.0f };
}

// Default pan of each column: the side columns start hard left and hard right.
constexpr float midPanDefault = 0.0f;
constexpr float leftPanDefault = -100.0f;
constexpr float rightPanDefault = 100.0f;
} // namespace quorvane

// Only the Left and Right columns have a flip switch; it comes first in their column.
#define QUORVANE_SIDE_COLUMN_PREFIX(X, col, Col) \
    X (col, Col, Flip, "Flip", Switch, 0.0f)

// The column template shared by all three columns.
#define QUORVANE_COLUMN_TEMPLATE(X, col, Col)                                  \
    X (col, Col, Phase, "Phase", Switch, 0.0f)                                 \
    X (col, Col, Mute, "Mute", Switch, 0.0f)                                   \
    X (col, Col, Vol, "Vol", Gain, 0.0f)                                       \
    X (col, Col, Pan, "Pan", Pan, quorvane::col##PanDefault)                   \
    X (col, Col, Filter, "Filter", BandSelector, 0.0f)                         \
    X (col, Col, FilterFreq1, "Filter Freq 1", Frequency, 19.0f)               \
    X (col, Col, FilterQ1, "Filter Q 1", Q, 0.7f)                              \
    X (col, Col, FilterGain1, "Filter Gain 1", Gain, 0.0f)                     \
    X (col, Col, FilterShelf1, "Filter Shelf 1", Switch, 0.0f)                 \
    X (col, Col, FilterFreq2, "Filter Freq 2", Frequency, 19.0f)               \
    X (col, Col, FilterQ2, "Filter Q 2", Q, 0.7f)                              \
    X (col, Col, FilterGain2, "Filter Gain 2", Gain, 0.0f)                     \
    X (col, Col, FilterFreq3, "Filter Freq 3", Frequency, 19.0f)               \
    X (col, Col, FilterQ3, "Filter Q 3", Q, 0.7f)                              \
    X (col, Col, FilterGain3, "Filter Gain 3", Gain, 0.0f)                     \
    X (col, Col, FilterFreq4, "Filter Freq 4", Frequency, 19.0f)               \
    X (col, Col, FilterQ4, "Filter Q 4", Q, 0.7f)                              \
    X (col, Col, FilterGain4, "Filter Gain 4", Gain, 0.0f)                     \
    X (col, Col, FilterShelf4, "Filter Shelf 4", Switch, 1.0f)                 \
    X (col, Col, DistColor, "Distort Color", Character, 0.0f)                  \
    X (col, Col, DistGain, "Distort Gain", Drive, 0.0f)                        \
    X (col, Col, CompressType, "Compress Type", Character, 0.0f)               \
    X (col, Col, CompressGain, "Compress Gain", Drive, 0.0f)

#define QUORVANE_MID_COLUMN(X) QUORVANE_COLUMN_TEMPLATE (X, mid, Mid)
#define QUORVANE_LEFT_COLUMN(X) \
    QUORVANE_SIDE_COLUMN_PREFIX (X, left, Left) QUORVANE_COLUMN_TEMPLATE (X, left, Left)
#define QUORVANE_RIGHT_COLUMN(X) \
    QUORVANE_SIDE_COLUMN_PREFIX (X, right, Right) QUORVANE_COLUMN_TEMPLATE (X, right, Right)

#define QUORVANE_GLOBALS_BEFORE_COLUMNS(G) G (width, "Width", Percent, 0.0f)
#define QUORVANE_GLOBALS_AFTER_COLUMNS(G)     \
    G (sync, "Sync", Switch, 1.0f)            \
    G (input, "Input", Gain, 0.0f)            \
    G (mix, "Mix", Percent, 100.0f)           \
    G (output, "Output", Gain, 0.0f)

// All 76 parameters in creation (index) order.
#define QUORVANE_ALL_PARAMETERS(X, G)   \
    QUORVANE_GLOBALS_BEFORE_COLUMNS (G) \
    QUORVANE_MID_COLUMN (X)             \
    QUORVANE_LEFT_COLUMN (X)            \
    QUORVANE_RIGHT_COLUMN (X)           \
    QUORVANE_GLOBALS_AFTER_COLUMNS (G)

//==============================================================================
// ID and Name globals: `midFilterFreq1ID` holds "midFilterFreq1", `widthName` "Width".
#define QUORVANE_DECLARE_COLUMN_STRINGS(col, Col, Word, name, kind, def) \
    extern const juce::String col##Word##ID;                              \
    extern const juce::String col##Word##Name;
#define QUORVANE_DECLARE_GLOBAL_STRINGS(id, name, kind, def) \
    extern const juce::String id##ID;                         \
    extern const juce::String id##Name;

QUORVANE_ALL_PARAMETERS (QUORVANE_DECLARE_COLUMN_STRINGS, QUORVANE_DECLARE_GLOBAL_STRINGS)

#undef QUORVANE_DECLARE_COLUMN_STRINGS
#undef QUORVANE_DECLARE_GLOBAL_STRINGS

// Every row of the column template once, Flip included, with no column: the
// ROW macro takes the column entries' arguments, col and Col being none and None.
#define QUORVANE_FOR_EACH_TEMPLATE_ROW(ROW) \
    QUORVANE_SIDE_COLUMN_PREFIX (ROW, none, None) QUORVANE_COLUMN_TEMPLATE (ROW, none, None)

namespace quorvane
{
constexpr int numParameters = 76;

/** The three columns, in catalogue order. */
enum class Column
{
    mid,
    left,
    right
};

constexpr std::array<Column, 3> columns { Column::mid, Column::left, Column::right };

/** The words of the column template, in parameter order (Flip only exists in
    the side columns). */
enum class ColumnWord
{
#define QUORVANE_COLUMN_WORD(col, Col, Word, name, kind, def) Word,
    QUORVANE_FOR_EACH_TEMPLATE_ROW (QUORVANE_COLUMN_WORD)
#undef QUORVANE_COLUMN_WORD
};

/** One row of the column template. */
struct TemplateRow
{
    ColumnWord word;
    RangeKind kind;
};

/** The column template, in parameter order. */
inline constexpr std::array columnTemplate {
#define QUORVANE_TEMPLATE_ENTRY(col, Col, Word, name, kind, def) TemplateRow { ColumnWord::Word, RangeKind::kind },
    QUORVANE_FOR_EACH_TEMPLATE_ROW (QUORVANE_TEMPLATE_ENTRY)
#undef QUORVANE_TEMPLATE_ENTRY
};

/** Whether the column has a parameter of this word: the Mid column has no Flip. */
bool hasParameter (Column, ColumnWord);

/** The ID global of a column's parameter. */
const juce::String& parameterID (Column, ColumnWord);

//==============================================================================
// What people see for the colour and character numbers, by number. A number
// outside the five entries shows the first.
constexpr std::array<const char*, 5> colourNames { "Warm", "Tube", "Tape", "Amp", "Destroy" };
constexpr std::array<const char*, 5> characterNames { "Soft", "Smooth", "Punch", "Hard", "Limit" };

struct ParameterSpec
{
    const juce::String& id;
    const juce::String& name;
    RangeKind kind;
    float defaultValue;
};

// The catalogue in creation order.
const std::array<ParameterSpec, numParameters>& parameterSpecs();

juce::NormalisableRange<float> makeRange (RangeKind kind);
} // namespace quorvane
