#pragma once

#include "engine/EngineSettings.h"

namespace quorvane::test
{
/** One column's values as plain floats, named by the words of the column
    template, for tests that read the settings record the way the tables of the
    catalogue list it. */
struct ColumnValues
{
#define QUORVANE_COLUMN_VALUE_FIELD(col, Col, Word, name, kind, def) float Word = 0.0f;
    QUORVANE_FOR_EACH_TEMPLATE_ROW (QUORVANE_COLUMN_VALUE_FIELD)
#undef QUORVANE_COLUMN_VALUE_FIELD
};

inline ColumnValues readColumn (const EngineSettings& settings, Column column) noexcept
{
    const auto& c = settings.column (column);
    ColumnValues v;
#define QUORVANE_READ_FIELD(col, Col, Word, name, kind, def) v.Word = c.field (ColumnWord::Word).load();
    QUORVANE_FOR_EACH_TEMPLATE_ROW (QUORVANE_READ_FIELD)
#undef QUORVANE_READ_FIELD
    return v;
}
} // namespace quorvane::test
