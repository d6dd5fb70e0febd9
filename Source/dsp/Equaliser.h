#pragma once

namespace quorvane
{
/** A band whose frequency is at or below this is switched off (its parameter
    sits at the bottom of its range). */
constexpr float bandOffFrequency = 19.5f;

constexpr bool isBandOn (float frequency) noexcept { return frequency > bandOffFrequency; }

/** The range a band is designed in. */
constexpr float minBandFrequency = 20.0f;
constexpr float maxBandFrequency = 12000.0f;
} // namespace quorvane
