#include "engine/EngineSettings.h"

namespace quorvane
{
ColumnValues readColumn (const EngineSettings& settings, Column column) noexcept
{
    const auto& c = settings.column (column);
    ColumnValues v;
#define QUORVANE_READ_FIELD(col, Col, Word, name, kind, def) v.Word = c.field (ColumnWord::Word).load();
    QUORVANE_SIDE_COLUMN_PREFIX (QUORVANE_READ_FIELD, none, None)
    QUORVANE_COLUMN_TEMPLATE (QUORVANE_READ_FIELD, none, None)
#undef QUORVANE_READ_FIELD
    return v;
}

} // namespace quorvane

EngineSettings::EngineSettings() noexcept
{
    size_t index = 0;
    forEachInParameterOrder ([&index] (RelaxedFloat& value) { value = quorvane::parameterDefaults[index++]; });
}

quorvane::ColumnSettings& EngineSettings::column (quorvane::Column c) noexcept
{
    switch (c)
    {
        case quorvane::Column::left:  return left;
        case quorvane::Column::right: return right;
        case quorvane::Column::mid:   break;
    }
    return mid;
}

const quorvane::ColumnSettings& EngineSettings::column (quorvane::Column c) const noexcept
{
    return const_cast<EngineSettings&> (*this).column (c);
}

