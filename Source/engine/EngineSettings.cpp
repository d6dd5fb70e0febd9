/*
 * Resets the engine's values to their parameter defaults and maps each Column to its settings
 * block.
 */
#include "engine/EngineSettings.h"

void EngineSettings::resetToInitialValues() noexcept
{
    const auto& specs = quorvane::parameterSpecs();
    size_t index = 0;
    // The visitor walks values in the same order as parameterSpecs, so the running index pairs
    // each value with its own default.
    forEachInParameterOrder ([&specs, &index] (RelaxedFloat& value) { value = specs[index++].defaultValue; });
}

quorvane::ColumnSettings& EngineSettings::column (quorvane::Column c) noexcept
{
    switch (c)
    {
        case quorvane::Column::left:  return left;
        case quorvane::Column::right: return right;
        case quorvane::Column::mid:   break;
    }
    // mid, and any value outside the listed cases, lands on mid.
    return mid;
}

const quorvane::ColumnSettings& EngineSettings::column (quorvane::Column c) const noexcept
{
    return const_cast<EngineSettings&> (*this).column (c);
}

