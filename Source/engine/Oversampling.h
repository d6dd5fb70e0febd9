#pragma once

#include <array>

namespace quorvane
{
/** The oversampling factors the plug-in offers; 1 is off, the default. The
    setting is not a host parameter: it is saved with the state. */
constexpr std::array<int, 4> oversamplingFactors { 1, 2, 4, 8 };

constexpr bool isOversamplingFactor (int factor) noexcept
{
    for (auto f : oversamplingFactors)
        if (f == factor)
            return true;
    return false;
}

/** log2 of a factor: the number of halving stages of its resampler. */
constexpr int oversamplingStages (int factor) noexcept
{
    int stages = 0;
    while ((1 << stages) < factor)
        ++stages;
    return stages;
}
} // namespace quorvane
