#pragma once

#include <array>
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

/** The name a selector value shows, from a table of five names. */
template <std::size_t N>
constexpr const char* selectorName (const std::array<const char*, N>& names, float value) noexcept
{
    static_assert (N == 5);
    return names[static_cast<std::size_t> (selectorIndexFromValue (value))];
}
} // namespace quorvane
