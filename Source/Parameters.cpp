/*
 * Turns the parameter catalogue into run-time data. The macros expand into one ID string global
 * and one display-name string global for each parameter. From those come a fixed array of 76 specs
 * in creation order and a column-by-word table of pointers to the column IDs. Each spec refers to
 * the globals rather than holding its own strings. hasParameter and parameterID both read the
 * lazily built table, and makeRange turns a RangeKind into a JUCE range.
 */
#include "Parameters.h"

// Example: (mid, Mid, FilterFreq1, "Filter Freq 1", ...) defines midFilterFreq1ID as
// "midFilterFreq1" and midFilterFreq1Name as "Mid Filter Freq 1", both by literal concatenation.
#define QUORVANE_DEFINE_COLUMN_STRINGS(col, Col, Word, name, kind, def) \
    const juce::String col##Word##ID { #col #Word };                     \
    const juce::String col##Word##Name { #Col " " name };
#define QUORVANE_DEFINE_GLOBAL_STRINGS(id, name, kind, def) \
    const juce::String id##ID { #id };                       \
    const juce::String id##Name { name };

QUORVANE_ALL_PARAMETERS (QUORVANE_DEFINE_COLUMN_STRINGS, QUORVANE_DEFINE_GLOBAL_STRINGS)

namespace quorvane
{
const std::array<ParameterSpec, numParameters>& parameterSpecs()
{
#define QUORVANE_COLUMN_SPEC(col, Col, Word, name, kind, def) \
    ParameterSpec { col##Word##ID, col##Word##Name, RangeKind::kind, def },
#define QUORVANE_GLOBAL_SPEC(id, name, kind, def) \
    ParameterSpec { id##ID, id##Name, RangeKind::kind, def },

    // Built on the first call and kept; it follows the catalogue order, so a parameter's index
    // here is its creation index.
    static const std::array<ParameterSpec, numParameters> specs { {
        QUORVANE_ALL_PARAMETERS (QUORVANE_COLUMN_SPEC, QUORVANE_GLOBAL_SPEC) } };

#undef QUORVANE_COLUMN_SPEC
#undef QUORVANE_GLOBAL_SPEC
    return specs;
}

namespace
{
// The ID globals by column and word; null where a column has no such parameter.
using ColumnIDs = std::array<const juce::String*, columnTemplate.size()>;

const std::array<ColumnIDs, columns.size()>& columnIDs()
{
    static const auto ids = []
    {
        // Zero-initialised, so each cell no macro fills, such as the Mid column's Flip, stays
        // null.
        std::array<ColumnIDs, columns.size()> table {};
#define QUORVANE_COLUMN_ID(col, Col, Word, name, kind, def) \
    table[(size_t) Column::col][(size_t) ColumnWord::Word] = &col##Word##ID;
        QUORVANE_MID_COLUMN (QUORVANE_COLUMN_ID)
        QUORVANE_LEFT_COLUMN (QUORVANE_COLUMN_ID)
        QUORVANE_RIGHT_COLUMN (QUORVANE_COLUMN_ID)
#undef QUORVANE_COLUMN_ID
        return table;
    }();

    return ids;
}
} // namespace

bool hasParameter (Column column, ColumnWord word)
{
    return columnIDs()[(size_t) column][(size_t) word] != nullptr;
}

const juce::String& parameterID (Column column, ColumnWord word)
{
    jassert (hasParameter (column, word));
    // Reached only when the assertion is compiled out and the cell is null, so callers still get a
    // valid reference.
    static const juce::String none;
    const auto* id = columnIDs()[(size_t) column][(size_t) word];
    return id != nullptr ? *id : none;
}

juce::NormalisableRange<float> makeRange (RangeKind kind)
{
    const auto spec = rangeSpecFor (kind);
    // The final false keeps the skew one-sided; Frequency, for example, gives 19 to 20000 in steps
    // of 1 with skew 0.4.
    return { spec.start, spec.end, spec.interval, spec.skew, false };
}
} // namespace quorvane
