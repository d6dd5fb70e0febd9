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

} // namespace quorvane

namespace quorvane::dsp
{
/** A level in decibels and the cubic soft clip, over blocks: four samples at
    a time, each as softClipStage computes it. */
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

    void process (float* x, int numSamples) const noexcept
    {
        int n = 0;
#if QUORVANE_LANES_SSE2
        const auto g = _mm_set1_ps (gain), one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
        const auto oneAndHalf = _mm_set1_pd (1.5), half = _mm_set1_pd (0.5);
        const auto clipHalf = [&] (__m128d xd)
        { return _mm_cvtpd_ps (_mm_sub_pd (_mm_mul_pd (oneAndHalf, xd), _mm_mul_pd (half, _mm_mul_pd (_mm_mul_pd (xd, xd), xd)))); };
        for (; n + 4 <= numSamples; n += 4)
        {
            auto v = _mm_loadu_ps (x + n);
            v = _mm_and_ps (v, _mm_cmpord_ps (v, v)); // NaN becomes silence
            v = _mm_max_ps (_mm_min_ps (_mm_mul_ps (v, g), one), minusOne);
            auto y = _mm_movelh_ps (clipHalf (_mm_cvtps_pd (v)), clipHalf (_mm_cvtps_pd (_mm_movehl_ps (v, v))));
            _mm_storeu_ps (x + n, _mm_max_ps (_mm_min_ps (y, one), minusOne));
        }
#endif
        for (; n < numSamples; ++n)
            x[n] = softClipStage (x[n], gain);
    }

private:
    float gainDecibels = 0.0f, gain = 1.0f;
};
} // namespace quorvane::dsp
