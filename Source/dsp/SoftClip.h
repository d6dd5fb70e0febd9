#pragma once

#include "LaneMath.h"
#include "Units.h"

namespace quorvane
{
/** The cubic soft clip of the input and output stages: clamp, 1.5x - 0.5x^3 in
    double precision, clamp again. A NaN sample is treated as silence so that it
    can never reach the filter or compressor states. */
inline float softClipStage (float sample, float gain) noexcept
{
    if (std::isnan (sample))
        sample = 0.0f;

    const auto x = static_cast<double> (juce::jlimit (-1.0f, 1.0f, sample * gain));
    const auto y = 1.5 * x - 0.5 * (x * x * x);
    return juce::jlimit (-1.0f, 1.0f, static_cast<float> (y));
}

/** softClipStage on the two channels of a frame at once. */
inline void softClipPair (float& first, float& second, float gain) noexcept
{
#if QUORVANE_LANES_SSE2
    auto x = _mm_setr_ps (first, second, 0.0f, 0.0f);
    x = _mm_and_ps (x, _mm_cmpord_ps (x, x)); // NaN becomes silence
    x = _mm_mul_ps (x, _mm_set1_ps (gain));
    x = _mm_max_ps (_mm_min_ps (x, _mm_set1_ps (1.0f)), _mm_set1_ps (-1.0f));

    const auto xd = _mm_cvtps_pd (x);
    const auto cube = _mm_mul_pd (_mm_mul_pd (xd, xd), xd);
    const auto yd = _mm_sub_pd (_mm_mul_pd (_mm_set1_pd (1.5), xd), _mm_mul_pd (_mm_set1_pd (0.5), cube));

    auto y = _mm_cvtpd_ps (yd);
    y = _mm_max_ps (_mm_min_ps (y, _mm_set1_ps (1.0f)), _mm_set1_ps (-1.0f));

    alignas (16) float out[4];
    _mm_store_ps (out, y);
    first = out[0];
    second = out[1];
#else
    first = softClipStage (first, gain);
    second = softClipStage (second, gain);
#endif
}
} // namespace quorvane

namespace quorvane::dsp
{
/** A level in decibels and the cubic soft clip, applied to whole frames so the
    channels of a stereo frame are clipped together. */
class SoftClip
{
public:
    void setGainDecibels (float decibels) noexcept
    {
        if (decibels == gainDecibels)
            return;
        gainDecibels = decibels;
        gain = gainFromDecibels (decibels);
    }

    void processFrame (float* const* channels, int numChannels, int index) const noexcept
    {
        if (numChannels == 2)
            softClipPair (channels[0][index], channels[1][index], gain);
        else
            for (int ch = 0; ch < numChannels; ++ch)
                channels[ch][index] = softClipStage (channels[ch][index], gain);
    }

private:
    float gainDecibels = 0.0f, gain = 1.0f;
};
} // namespace quorvane::dsp
