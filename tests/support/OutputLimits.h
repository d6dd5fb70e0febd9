#pragma once

#include "engine/Oversampling.h"

namespace quorvane::test
{
/** The output stage limits to full scale; when oversampling, it does so at the
    higher rate and the downsampler after it rings beyond full scale, most with
    hard-clipped full-band noise: about 1.6 measured through the linear-phase
    FIR half-bands, about 2.5 through the IIR ones, whose phase lets more of
    the removed harmonics' ringing add up. */
constexpr float linearPhasePeakLimit = 2.0f, minimumPhasePeakLimit = 3.0f;

/** The largest output sample the processor may give at an oversampling factor
    and mode. */
constexpr float outputPeakLimit (int oversamplingFactor, OversamplingMode mode) noexcept
{
    if (oversamplingFactor == 1)
        return 1.0f;
    return mode == OversamplingMode::linearPhase ? linearPhasePeakLimit : minimumPhasePeakLimit;
}
} // namespace quorvane::test
