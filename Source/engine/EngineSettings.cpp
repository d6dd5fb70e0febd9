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

namespace
{
// The engine's starting bands: spread over the spectrum, band 4 a high shelf.
constexpr std::array<float, 4> initialBandFrequencies { 100.0f, 500.0f, 2000.0f, 12000.0f };
constexpr float initialQ = 0.7f;

void resetColumn (ColumnSettings& column, float pan) noexcept
{
    for (auto* value : { &column.flip, &column.phase, &column.mute, &column.volumeDb, &column.bandSelector,
                         &column.lowShelf, &column.colour, &column.driveDb, &column.character,
                         &column.compressorGainDb })
        *value = 0.0f;
    column.pan = pan;
    column.highShelf = 1.0f;
    for (size_t band = 0; band < column.bands.size(); ++band)
    {
        column.bands[band].frequency = initialBandFrequencies[band];
        column.bands[band].q = initialQ;
        column.bands[band].gainDb = 0.0f;
    }
}

} // namespace
} // namespace quorvane

void EngineSettings::resetToInitialValues() noexcept
{
    quorvane::resetColumn (mid, quorvane::midPanDefault);
    quorvane::resetColumn (left, quorvane::leftPanDefault);
    quorvane::resetColumn (right, quorvane::rightPanDefault);
    width = 0.0f;
    sync = 1.0f;
    input = 0.0f;
    mix = 100.0f;
    output = 0.0f;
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

