#pragma once

#include <juce_dsp/juce_dsp.h>

namespace quorvane
{
/** True when a switch value counts as on. */
constexpr bool isOn (float switchValue) noexcept { return switchValue > 0.5f; }

/** Decibels to gain with the framework's -100 dB floor. */
inline float gainFromDecibels (float decibels) noexcept { return juce::Decibels::decibelsToGain (decibels); }
} // namespace quorvane
