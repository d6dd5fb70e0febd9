#include "Metering.h"

#include <cmath>

namespace quorvane
{
namespace
{
/** Raises a published maximum that the reader takes and clears. */
void raise (std::atomic<float>& maximum, float value) noexcept
{
    auto current = maximum.load (std::memory_order_relaxed);
    while (value > current && ! maximum.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

float peakOf (const float* samples, int numSamples) noexcept
{
    float peak = 0.0f;
    for (int n = 0; n < numSamples; ++n)
    {
        const auto magnitude = std::abs (samples[n]);
        peak = magnitude > peak ? magnitude : peak; // NaN never wins
    }
    return peak;
}

double sumOfSquares (const float* samples, int numSamples) noexcept
{
    double sum = 0.0;
    for (int n = 0; n < numSamples; ++n)
        sum += (double) samples[n] * samples[n];
    return sum;
}

/** Moves an average towards a block's mean; a non-finite block changes nothing. */
void average (float& value, double blockMean, float kept) noexcept
{
    if (std::isfinite (blockMean))
        value = (float) (kept * value + (1.0 - kept) * blockMean);
}
} // namespace

//==============================================================================
float BlockSmoothing::keptFor (int numSamples, double sampleRate) noexcept
{
    if (numSamples != length || sampleRate != rate)
    {
        length = numSamples;
        rate = sampleRate;
        kept = sampleRate > 0.0 ? (float) std::exp (-numSamples / (meterAverageSeconds * sampleRate)) : 0.0f;
    }
    return kept;
}

//==============================================================================
void LevelTap::reset() noexcept
{
    smoothedMeanSquare = 0.0f;
    peak.store (0.0f, std::memory_order_relaxed);
    meanSquare.store (0.0f, std::memory_order_relaxed);
}

void LevelTap::measure (const float* samples, int numSamples, double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    raise (peak, peakOf (samples, numSamples));
    average (smoothedMeanSquare, sumOfSquares (samples, numSamples) / numSamples,
             smoothing.keptFor (numSamples, sampleRate));
    meanSquare.store (smoothedMeanSquare, std::memory_order_relaxed);
}

//==============================================================================
Metering::Metering() : scopeLeft ((size_t) scopeCapacity + 1), scopeRight ((size_t) scopeCapacity + 1) {}

void Metering::prepare (double newSampleRate) noexcept
{
    audioRate = newSampleRate;
    sampleRate.store (newSampleRate, std::memory_order_relaxed);
    resetAudioSide();
}

void Metering::resetAudioSide() noexcept
{
    for (auto* taps : { &inputTaps, &outputTaps })
        for (auto& tap : *taps)
            tap.reset();
    for (auto& tap : columnTaps)
        tap.reset();
    for (auto& reduction : gainReductions)
        reduction.store (0.0f, std::memory_order_relaxed);
    productMean = leftMeanSquare = rightMeanSquare = 0.0f;
    correlation.store (0.0f, std::memory_order_relaxed);
}

bool Metering::beginBlock() noexcept
{
    if (! isActive())
    {
        wasActive = false;
        return false;
    }

    // What was measured before the panel closed is stale.
    if (! wasActive)
        resetAudioSide();
    wasActive = true;
    return true;
}

void Metering::measureInput (const float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < juce::jmin (numChannels, maxChannels); ++ch)
        inputTaps[(size_t) ch].measure (channels[ch], numSamples, audioRate);
}

void Metering::measureOutput (const float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, maxChannels);
    numOutputChannels.store (numChannels, std::memory_order_relaxed);
    if (numChannels < 1 || numSamples < 1)
        return;

    for (int ch = 0; ch < numChannels; ++ch)
        outputTaps[(size_t) ch].measure (channels[ch], numSamples, audioRate);

    const auto* left = channels[0];
    const auto* right = channels[numChannels > 1 ? 1 : 0];
    measureCorrelation (left, right, numSamples);
    pushScope (left, right, numSamples);
}

void Metering::measureColumn (int column, const float* samples, int numSamples, float gainReductionDecibels,
                              double rate) noexcept
{
    jassert (column >= 0 && column < numColumns);
    columnTaps[(size_t) column].measure (samples, numSamples, rate);
    raise (gainReductions[(size_t) column], gainReductionDecibels);
}

void Metering::measureCorrelation (const float* left, const float* right, int numSamples) noexcept
{
    double product = 0.0, leftSquares = 0.0, rightSquares = 0.0;
    for (int n = 0; n < numSamples; ++n)
    {
        product += (double) left[n] * right[n];
        leftSquares += (double) left[n] * left[n];
        rightSquares += (double) right[n] * right[n];
    }

    const auto kept = correlationSmoothing.keptFor (numSamples, audioRate);
    average (productMean, product / numSamples, kept);
    average (leftMeanSquare, leftSquares / numSamples, kept);
    average (rightMeanSquare, rightSquares / numSamples, kept);

    // Without signal on both sides there is nothing to correlate.
    const auto energy = (double) leftMeanSquare * rightMeanSquare;
    const auto value = energy > (double) silentMeanSquare * silentMeanSquare ? productMean / std::sqrt (energy) : 0.0;
    correlation.store ((float) juce::jlimit (-1.0, 1.0, value), std::memory_order_relaxed);
}

void Metering::pushScope (const float* left, const float* right, int numSamples) noexcept
{
    // Frames that do not fit are dropped: the reader is behind or gone.
    int start1, size1, start2, size2;
    scopeFifo.prepareToWrite (numSamples, start1, size1, start2, size2);
    std::copy (left, left + size1, scopeLeft.data() + start1);
    std::copy (right, right + size1, scopeRight.data() + start1);
    std::copy (left + size1, left + size1 + size2, scopeLeft.data() + start2);
    std::copy (right + size1, right + size1 + size2, scopeRight.data() + start2);
    scopeFifo.finishedWrite (size1 + size2);
}

//==============================================================================
Metering::Reading Metering::read() noexcept
{
    Reading reading;
    reading.numChannels = numOutputChannels.load (std::memory_order_relaxed);
    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        reading.input[ch] = { inputTaps[ch].takePeak(), inputTaps[ch].getRms() };
        reading.output[ch] = { outputTaps[ch].takePeak(), outputTaps[ch].getRms() };
    }
    for (size_t c = 0; c < (size_t) numColumns; ++c)
    {
        reading.columns[c] = { columnTaps[c].takePeak(), columnTaps[c].getRms() };
        reading.gainReductionDecibels[c] = gainReductions[c].exchange (0.0f, std::memory_order_relaxed);
    }
    reading.correlation = correlation.load (std::memory_order_relaxed);
    return reading;
}

int Metering::readScope (float* left, float* right, int maxFrames) noexcept
{
    int start1, size1, start2, size2;
    scopeFifo.prepareToRead (maxFrames, start1, size1, start2, size2);
    std::copy (scopeLeft.data() + start1, scopeLeft.data() + start1 + size1, left);
    std::copy (scopeRight.data() + start1, scopeRight.data() + start1 + size1, right);
    std::copy (scopeLeft.data() + start2, scopeLeft.data() + start2 + size2, left + size1);
    std::copy (scopeRight.data() + start2, scopeRight.data() + start2 + size2, right + size1);
    scopeFifo.finishedRead (size1 + size2);
    return size1 + size2;
}

void Metering::discardScope() noexcept { scopeFifo.finishedRead (scopeFifo.getNumReady()); }
} // namespace quorvane
