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

/** How the rate is raised and brought back. `minimumPhase`, the default: IIR
    half-band stages, a few samples of delay, the phase turning near the top
    of the band. `linearPhase`: linear-phase FIR half-bands, no phase change
    but tens of samples of delay. */
enum class OversamplingMode
{
    minimumPhase,
    linearPhase
};

/** The word a mode is saved and chosen by. */
constexpr const char* oversamplingModeName (OversamplingMode mode) noexcept
{
    return mode == OversamplingMode::linearPhase ? "linear" : "iir";
}
} // namespace quorvane
