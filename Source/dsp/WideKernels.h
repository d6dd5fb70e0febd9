#pragma once

#include "Colours.h"
#include "MathMode.h"

#include <array>

namespace quorvane::dsp::wide
{
/** The stateless steps of the chains over a block of one chain, compiled once
    for each vector width and chosen at run time from what the processor
    offers. Exact math gives the same bits at every width; fast math uses the
    width's own vector functions. A block is processed in whole vectors: the
    buffers hold a multiple of the widest vector (64 floats), and the samples
    past the end are computed and dropped. */
struct Kernels
{
    const char* name; // the instruction set
    int width;        // floats per vector

    /** x = colour (drive * x). */
    void (*colour) (float* x, int numSamples, DistortionColour colour, float drive, lanes::MathMode mode) noexcept;

    /** x = gain * x. */
    void (*applyGain) (float* x, int numSamples, float gain) noexcept;

    /** The compressor's gain law for each sample and its envelope value. */
    struct GainLaw
    {
        float threshold, thresholdInverse, exponent;
    };
    void (*applyGainLaw) (float* x, const float* envelope, int numSamples, const GainLaw& law, lanes::MathMode mode) noexcept;

    /** x = the input and output stages' soft clip of gain * x. Unlike the
        steps above it works on the host's buffers, so it writes exactly
        numSamples samples. */
    void (*softClip) (float* x, int numSamples, float gain) noexcept;
};

/** Every width this build has, narrowest first; null where the processor lacks it. */
const std::array<const Kernels*, 3>& available() noexcept;

/** The widest the processor offers. */
const Kernels& widest() noexcept;

/** The kernels of a width (4, 8 or 16 floats), or null if unavailable. */
const Kernels* withWidth (int width) noexcept;

constexpr int maxWidth = 16;
} // namespace quorvane::dsp::wide
