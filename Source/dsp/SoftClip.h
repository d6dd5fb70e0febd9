#pragma once

#include "ClipCurve.h"
#include "Units.h"
#include "WideKernels.h"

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
    return juce::jlimit (-1.0f, 1.0f, static_cast<float> (dsp::cubicSoftClip (x)));
}

} // namespace quorvane

namespace quorvane::dsp
{
/** A level in decibels and the cubic soft clip, over blocks in the widest
    vectors the processor has, each sample as softClipStage computes it. */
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

    float getGain() const noexcept { return gain; }

    void process (float* x, int numSamples, const wide::Kernels& kernels) const noexcept
    {
        kernels.softClip (x, numSamples, gain);
    }

private:
    float gainDecibels = 0.0f, gain = 1.0f;
};
} // namespace quorvane::dsp
