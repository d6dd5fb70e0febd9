#pragma once

#include <cstddef>

namespace quorvane
{
/** Index 0..4 of a colour or character value: truncated toward zero, and 0 for
    anything outside the five named entries (NaN included). */
constexpr int selectorIndexFromValue (float value) noexcept
{
    if (! (value > -1.0f && value < 5.0f))
        return 0;
    const auto index = static_cast<int> (value);
    return index >= 1 && index <= 4 ? index : 0;
}
} // namespace quorvane
