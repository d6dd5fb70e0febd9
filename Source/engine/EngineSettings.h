#pragma once

#include "Parameters.h"

#include <array>
#include <atomic>

//==============================================================================
/** A float that one thread writes and another reads without a lock: every load
    and store is a relaxed atomic, so each value is always read whole. */
class RelaxedFloat
{
public:
    RelaxedFloat (float initial = 0.0f) noexcept : value (initial) {}
    RelaxedFloat (const RelaxedFloat& other) noexcept : value (other.load()) {}

    RelaxedFloat& operator= (const RelaxedFloat& other) noexcept
    {
        store (other.load());
        return *this;
    }

    RelaxedFloat& operator= (float newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator float() const noexcept { return load(); }

    float load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (float newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};

static_assert (sizeof (RelaxedFloat) == sizeof (float));
static_assert (std::atomic<float>::is_always_lock_free);

namespace quorvane
{
/** One equaliser band's values. */
struct BandSettings
{
    RelaxedFloat frequency, q, gainDb;
};

/** One column's values as the parameters hold them, in their own units. */
struct ColumnSettings
{
    RelaxedFloat flip, phase, mute, volumeDb, pan, bandSelector;
    std::array<BandSettings, 4> bands;
    RelaxedFloat lowShelf, highShelf;
    RelaxedFloat colour, driveDb, character, compressorGainDb;

    /** The field a word of the column template names. */
    RelaxedFloat& field (ColumnWord word) noexcept
    {
        switch (word)
        {
            case ColumnWord::Flip:         return flip;
            case ColumnWord::Phase:        return phase;
            case ColumnWord::Mute:         return mute;
            case ColumnWord::Vol:          return volumeDb;
            case ColumnWord::Pan:          return pan;
            case ColumnWord::Filter:       return bandSelector;
            case ColumnWord::FilterFreq1:  return bands[0].frequency;
            case ColumnWord::FilterQ1:     return bands[0].q;
            case ColumnWord::FilterGain1:  return bands[0].gainDb;
            case ColumnWord::FilterShelf1: return lowShelf;
            case ColumnWord::FilterFreq2:  return bands[1].frequency;
            case ColumnWord::FilterQ2:     return bands[1].q;
            case ColumnWord::FilterGain2:  return bands[1].gainDb;
            case ColumnWord::FilterFreq3:  return bands[2].frequency;
            case ColumnWord::FilterQ3:     return bands[2].q;
            case ColumnWord::FilterGain3:  return bands[2].gainDb;
            case ColumnWord::FilterFreq4:  return bands[3].frequency;
            case ColumnWord::FilterQ4:     return bands[3].q;
            case ColumnWord::FilterGain4:  return bands[3].gainDb;
            case ColumnWord::FilterShelf4: return highShelf;
            case ColumnWord::DistColor:    return colour;
            case ColumnWord::DistGain:     return driveDb;
            case ColumnWord::CompressType: return character;
            case ColumnWord::CompressGain: return compressorGainDb;
        }
        return flip;
    }

    const RelaxedFloat& field (ColumnWord word) const noexcept { return const_cast<ColumnSettings&> (*this).field (word); }
};
} // namespace quorvane

//==============================================================================
/** The engine's copy of the 76 parameter values. Written from any thread by the
    processor, read by the audio thread. */
struct EngineSettings
{
    RelaxedFloat width;
    quorvane::ColumnSettings mid, left, right;
    RelaxedFloat sync, input, mix, output;

    EngineSettings() noexcept { resetToInitialValues(); }

    /** Every value back to its parameter's default. */
    void resetToInitialValues() noexcept;

    quorvane::ColumnSettings& column (quorvane::Column c) noexcept;
    const quorvane::ColumnSettings& column (quorvane::Column c) const noexcept;

    /** Visits the 76 values in parameter order. */
    template <typename Visit>
    void forEachInParameterOrder (Visit&& visit)
    {
        using quorvane::ColumnWord;
#define QUORVANE_VISIT_COLUMN_FIELD(col, Col, Word, name, kind, def) visit (col.field (ColumnWord::Word));
#define QUORVANE_VISIT_GLOBAL_FIELD(id, name, kind, def) visit (id);
        QUORVANE_ALL_PARAMETERS (QUORVANE_VISIT_COLUMN_FIELD, QUORVANE_VISIT_GLOBAL_FIELD)
#undef QUORVANE_VISIT_COLUMN_FIELD
#undef QUORVANE_VISIT_GLOBAL_FIELD
    }

    template <typename Visit>
    void forEachInParameterOrder (Visit&& visit) const
    {
        const_cast<EngineSettings&> (*this).forEachInParameterOrder (
            [&visit] (const RelaxedFloat& value) { visit (value); });
    }
};
