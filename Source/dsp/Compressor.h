#pragma once

#include "Selector.h"

namespace quorvane
{
struct CompressorCharacter
{
    float thresholdDb, ratio, attackMs, releaseMs;
};

/** The characters by number, as the editor shows them. */
constexpr std::array<const char*, 5> characterNames { "Soft", "Smooth", "Punch", "Hard", "Limit" };

constexpr std::array<CompressorCharacter, 5> compressorCharacters { {
    { 0.0f, 2.0f, 20.0f, 250.0f },   // Soft
    { -6.0f, 2.5f, 30.0f, 300.0f },  // Smooth
    { -6.0f, 4.0f, 10.0f, 150.0f },  // Punch
    { -9.0f, 8.0f, 5.0f, 200.0f },   // Hard
    { -9.0f, 100.0f, 0.01f, 50.0f }, // Limit
} };

/** Character selected by a parameter value: anything outside 1..4 is "Soft". */
constexpr const CompressorCharacter& compressorCharacterFromValue (float value) noexcept
{
    return compressorCharacters[static_cast<std::size_t> (selectorIndexFromValue (value))];
}
} // namespace quorvane
