#pragma once

#include "engine/EngineSettings.h"

#include <cstdint>

namespace quorvane
{
/** A set of the engine's stages, one bit each: eight per column (strip, the
    four bands, the shelf switches, colour, compressor) in column order, then
    the global ones. */
using StageSet = std::uint32_t;

namespace stage
{
enum ColumnStage : int
{
    strip,
    band1,
    band2,
    band3,
    band4,
    shelves,
    colour,
    compressor,
    perColumn
};

constexpr StageSet ofColumn (Column column, ColumnStage s) noexcept
{
    return StageSet { 1 } << ((int) column * perColumn + s);
}

constexpr StageSet columnMask (Column column) noexcept { return ((StageSet { 1 } << perColumn) - 1) << ((int) column * perColumn); }

constexpr StageSet none = 0;
constexpr StageSet width = StageSet { 1 } << (3 * perColumn);
constexpr StageSet input = width << 1, mix = width << 2, output = width << 3;
constexpr StageSet sync = none; // the editor's link; no stage reads it
constexpr StageSet all = (output << 1) - 1;

/** The stage a word of the column template feeds; the band selector only
    chooses what the editor shows. */
constexpr StageSet fedBy (Column column, ColumnWord word) noexcept
{
    switch (word)
    {
        case ColumnWord::Flip:
        case ColumnWord::Phase:
        case ColumnWord::Mute:
        case ColumnWord::Vol:
        case ColumnWord::Pan:          return ofColumn (column, strip);
        case ColumnWord::Filter:       return none;
        case ColumnWord::FilterFreq1:
        case ColumnWord::FilterQ1:
        case ColumnWord::FilterGain1:  return ofColumn (column, band1);
        case ColumnWord::FilterFreq2:
        case ColumnWord::FilterQ2:
        case ColumnWord::FilterGain2:  return ofColumn (column, band2);
        case ColumnWord::FilterFreq3:
        case ColumnWord::FilterQ3:
        case ColumnWord::FilterGain3:  return ofColumn (column, band3);
        case ColumnWord::FilterFreq4:
        case ColumnWord::FilterQ4:
        case ColumnWord::FilterGain4:  return ofColumn (column, band4);
        case ColumnWord::FilterShelf1:
        case ColumnWord::FilterShelf4: return ofColumn (column, shelves);
        case ColumnWord::DistColor:
        case ColumnWord::DistGain:     return ofColumn (column, colour);
        case ColumnWord::CompressType:
        case ColumnWord::CompressGain: return ofColumn (column, compressor);
    }
    return none;
}

/** The stages each parameter feeds, in parameter order, from the catalogue's lists. */
constexpr std::array<StageSet, numParameters> byParameter {
#define QUORVANE_STAGE_OF_COLUMN_FIELD(col, Col, Word, name, kind, def) fedBy (Column::col, ColumnWord::Word),
#define QUORVANE_STAGE_OF_GLOBAL(id, name, kind, def) id,
    QUORVANE_ALL_PARAMETERS (QUORVANE_STAGE_OF_COLUMN_FIELD, QUORVANE_STAGE_OF_GLOBAL)
#undef QUORVANE_STAGE_OF_COLUMN_FIELD
#undef QUORVANE_STAGE_OF_GLOBAL
};
} // namespace stage
} // namespace quorvane
