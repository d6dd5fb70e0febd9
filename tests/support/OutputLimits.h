#pragma once

namespace quorvane::test
{
/** The output stage limits to full scale; when oversampling, it does so at the
    higher rate and the downsampler after it rings beyond full scale, most with
    hard-clipped noise (about 1.6 measured). */
constexpr float downsamplerPeakLimit = 2.0f;

/** The largest output sample the processor may give at an oversampling factor. */
constexpr float outputPeakLimit (int oversamplingFactor) noexcept
{
    return oversamplingFactor == 1 ? 1.0f : downsamplerPeakLimit;
}
} // namespace quorvane::test
