#pragma once

#include "Selector.h"

namespace quorvane
{
enum class DistortionColour
{
    warm = 0,
    tube,
    tape,
    amp,
    destroy
};

/** The colours by number, as the editor shows them. */
constexpr std::array<const char*, 5> colourNames { "Warm", "Tube", "Tape", "Amp", "Destroy" };

/** Colour selected by a parameter value: anything outside 1..4 is "Warm". */
constexpr DistortionColour colourFromValue (float value) noexcept
{
    return static_cast<DistortionColour> (selectorIndexFromValue (value));
}
} // namespace quorvane
