/*
 * Collects meter values on the audio thread and hands them to one reader through relaxed atomics.
 * Per block, beginBlock() gates the work, measureInput() and measureOutput() publish levels, and
 * measureOutput() also updates the correlation and pushes frames into the scope FIFO. Column
 * levels build up over several addToColumns() calls and go out together in publishColumns(). The
 * reader's read() takes peaks and gain reductions by swapping them to zero, so each reading shows
 * the maximum since the previous one. RMS and correlation are plain loads of running averages.
 */
#include "Metering.h"

#include "dsp/LaneMath.h"

#include <cmath>

namespace quorvane
{
namespace
{
/** Raises a published maximum that the reader takes and clears. */
void raise (std::atomic<float>& maximum, float value) noexcept
{
    // On failure compare_exchange_weak reloads current, so the loop ends once the store succeeds
    // or a larger value is already there, such as one written after the reader cleared it to zero.
    auto current = maximum.load (std::memory_order_relaxed);
    while (value > current && ! maximum.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

float sumOfLanes (lanes::Vec v) noexcept
{
    alignas (16) float values[lanes::count];
    lanes::store (values, v);
    // The lanes are added in pairs, matching the two-half accumulation in sumsOf().
    return (values[0] + values[1]) + (values[2] + values[3]);
}

float maxOfLanes (lanes::Vec v) noexcept
{
    alignas (16) float values[lanes::count];
    lanes::store (values, v);
    return juce::jmax (values[0], values[1], values[2], values[3]);
}

/** Peak and sum of squares of a block, and of a second one with the sum of
    their products; eight samples a step in two independent halves, so that the
    additions do not wait on each other. A NaN sample never wins the peak. */
struct PairSums
{
    BlockSums a, b;
    float products = 0.0f;
};

template <bool withSecond>
PairSums sumsOf (const float* a, const float* b, int numSamples) noexcept
{
    using lanes::Vec;
    // With four lanes a step covers eight samples; a 21-sample block runs two steps (16 samples)
    // and leaves 5 for the scalar tail.
    constexpr int step = 2 * lanes::count;
    const auto zero = lanes::splat (0.0f);
    Vec peakA[2] { zero, zero }, squaresA[2] { zero, zero }, peakB[2] { zero, zero }, squaresB[2] { zero, zero },
        products[2] { zero, zero };

    int n = 0;
    for (; n + step <= numSamples; n += step)
        for (int half = 0; half < 2; ++half)
        {
            const auto x = lanes::loadUnaligned (a + n + half * lanes::count);
            peakA[half] = lanes::max (lanes::abs (x), peakA[half]);
            squaresA[half] = squaresA[half] + x * x;
            if constexpr (withSecond)
            {
                const auto y = lanes::loadUnaligned (b + n + half * lanes::count);
                peakB[half] = lanes::max (lanes::abs (y), peakB[half]);
                squaresB[half] = squaresB[half] + y * y;
                products[half] = products[half] + x * y;
            }
        }

    // The two halves are combined before the tail is added. Without a second signal the b sums and
    // products stay zero.
    PairSums sums { { maxOfLanes (lanes::max (peakA[0], peakA[1])), sumOfLanes (squaresA[0] + squaresA[1]) },
                    { maxOfLanes (lanes::max (peakB[0], peakB[1])), sumOfLanes (squaresB[0] + squaresB[1]) },
                    sumOfLanes (products[0] + products[1]) };
    for (; n < numSamples; ++n)
    {
        const auto x = a[n];
        // A NaN fails the comparison, so the old peak is kept.
        sums.a = { std::abs (x) > sums.a.peak ? std::abs (x) : sums.a.peak, sums.a.squares + x * x };
        if constexpr (withSecond)
        {
            const auto y = b[n];
            sums.b = { std::abs (y) > sums.b.peak ? std::abs (y) : sums.b.peak, sums.b.squares + y * y };
            sums.products += x * y;
        }
    }
    return sums;
}

// The single-signal form; b is never read when withSecond is false.
BlockSums sumsOf (const float* x, int numSamples) noexcept { return sumsOf<false> (x, nullptr, numSamples).a; }

/** Moves an average towards a block's mean; a non-finite block changes nothing. */
void average (float& value, float blockMean, float kept) noexcept
{
    // A NaN or infinite sample makes the block mean non-finite, which would otherwise stick in the
    // average for good.
    if (std::isfinite (blockMean))
        value = kept * value + (1.0f - kept) * blockMean;
}
} // namespace

//==============================================================================
float BlockSmoothing::keptFor (int numSamples, double sampleRate) noexcept
{
    // Exact match on both length and rate; any other pair recomputes.
    for (const auto& entry : entries)
        if (entry.length == numSamples && entry.rate == sampleRate)
            return entry.kept;

    auto& entry = entries[next];
    // next alternates, so a new length replaces the older of the two entries.
    next = 1 - next;
    // For example, 512 samples at 48 kHz keep exp(-512 / 14400), about 0.965 of the old value. A
    // rate of zero keeps nothing, so the average jumps to the block mean.
    entry = { numSamples, sampleRate,
              sampleRate > 0.0 ? (float) std::exp (-numSamples / (meterAverageSeconds * sampleRate)) : 0.0f };
    return entry.kept;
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
    publish (sumsOf (samples, numSamples), numSamples, sampleRate);
}

void LevelTap::publish (const BlockSums& sums, int numSamples, double sampleRate) noexcept
{
    // A zero-length block would divide by zero in the mean below.
    if (numSamples <= 0)
        return;

    raise (peak, sums.peak);
    average (smoothedMeanSquare, sums.squares / (float) numSamples, smoothing.keptFor (numSamples, sampleRate));
    // Only the published copy is atomic; the working value stays plain for the audio thread.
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
    productMean = 0.0f;
    clearColumnSums();
    correlation.store (0.0f, std::memory_order_relaxed);
}

bool Metering::beginBlock() noexcept
{
    // Switched off, nothing is reset, so the reader keeps seeing the last published values until
    // metering resumes.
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
    // Channels past the second are not metered.
    for (int ch = 0; ch < juce::jmin (numChannels, maxChannels); ++ch)
        inputTaps[(size_t) ch].measure (channels[ch], numSamples, audioRate);
}

void Metering::measureOutput (const float* const* channels, int numChannels, int numSamples) noexcept
{
    numChannels = juce::jmin (numChannels, maxChannels);
    // Stored even when the block is then skipped, so the reader sees zero channels for an empty
    // layout.
    numOutputChannels.store (numChannels, std::memory_order_relaxed);
    if (numChannels < 1 || numSamples < 1)
        return;

    const auto* left = channels[0];
    // For a mono output both pointers name the same channel, so sums.b equals sums.a and the
    // products equal the squares.
    const auto* right = channels[numChannels > 1 ? 1 : 0];
    const auto sums = sumsOf<true> (left, right, numSamples);
    outputTaps[0].publish (sums.a, numSamples, audioRate);
    if (numChannels > 1)
        outputTaps[1].publish (sums.b, numSamples, audioRate);

    // The output meters already average each side's mean square the same way.
    measureCorrelation (outputTaps[0].smoothedMeanSquareNow(), outputTaps[numChannels > 1 ? 1 : 0].smoothedMeanSquareNow(),
                        sums.products, numSamples);
    pushScope (left, right, numSamples);
}

void Metering::addToColumns (const std::array<const float*, numColumns>& samples, int numSamples) noexcept
{
    // The three columns side by side, so their additions do not wait on each other.
    int n = 0;
    // Whole vectors first, all three columns interleaved; the leftover samples of each stretch go
    // to columnTails.
    for (; n + lanes::count <= numSamples; n += lanes::count)
        for (size_t c = 0; c < (size_t) numColumns; ++c)
        {
            const auto x = lanes::loadUnaligned (samples[c] + n);
            columnPeaks[c] = lanes::max (lanes::abs (x), columnPeaks[c]);
            columnSquares[c] = columnSquares[c] + x * x;
        }
    for (; n < numSamples; ++n)
        for (size_t c = 0; c < (size_t) numColumns; ++c)
        {
            const auto x = samples[c][n];
            auto& tail = columnTails[c];
            tail = { std::abs (x) > tail.peak ? std::abs (x) : tail.peak, tail.squares + x * x };
        }
    // columnSamples spans every stretch since the last publish, so the mean square divides by the
    // total count.
    columnSamples += numSamples;
}

void Metering::publishColumns (const std::array<float, numColumns>& gainReductionDecibels, double rate) noexcept
{
    for (size_t c = 0; c < (size_t) numColumns; ++c)
    {
        // The per-lane sums and the scalar tails are merged into one block's sums.
        const BlockSums sums { juce::jmax (maxOfLanes (columnPeaks[c]), columnTails[c].peak),
                               sumOfLanes (columnSquares[c]) + columnTails[c].squares };
        columnTaps[c].publish (sums, columnSamples, rate);
        // Gain reductions are raised like peaks, so the reader gets the largest reduction since it
        // last read.
        raise (gainReductions[c], gainReductionDecibels[c]);
    }
    // Without this clearing, the next publish would count these samples again.
    clearColumnSums();
}

void Metering::clearColumnSums() noexcept
{
    for (size_t c = 0; c < (size_t) numColumns; ++c)
    {
        columnPeaks[c] = columnSquares[c] = lanes::splat (0.0f);
        columnTails[c] = {};
    }
    columnSamples = 0;
}

void Metering::measureCorrelation (float leftMeanSquare, float rightMeanSquare, float products, int numSamples) noexcept
{
    // productMean uses the same smoothing length as the output taps' mean squares, so the ratio
    // below compares like averages.
    average (productMean, products / (float) numSamples, correlationSmoothing.keptFor (numSamples, audioRate));

    // Without signal on both sides there is nothing to correlate.
    const auto energy = (double) leftMeanSquare * rightMeanSquare;
    // The threshold is squared to match the product of two mean squares. Both sides at exactly
    // 1e-10 give energy 1e-20, which is not greater, so the correlation is 0.
    const auto value = energy > (double) silentMeanSquare * silentMeanSquare ? productMean / std::sqrt (energy) : 0.0;
    // The three averages move separately, so the ratio can briefly leave the range from -1 to +1;
    // the clamp keeps it inside.
    correlation.store ((float) juce::jlimit (-1.0, 1.0, value), std::memory_order_relaxed);
}

void Metering::pushScope (const float* left, const float* right, int numSamples) noexcept
{
    // Frames that do not fit are dropped: the reader is behind or gone.
    int start1, size1, start2, size2;
    // The write may wrap and so come as two regions. Because an AbstractFifo holds one item less
    // than its size, sizing it and the buffers at scopeCapacity + 1 lets the full scopeCapacity
    // frames fit.
    scopeFifo.prepareToWrite (numSamples, start1, size1, start2, size2);
    std::copy (left, left + size1, scopeLeft.data() + start1);
    std::copy (right, right + size1, scopeRight.data() + start1);
    std::copy (left + size1, left + size1 + size2, scopeLeft.data() + start2);
    std::copy (right + size1, right + size1 + size2, scopeRight.data() + start2);
    // Only the frames actually copied are committed.
    scopeFifo.finishedWrite (size1 + size2);
}

//==============================================================================
Metering::Reading Metering::read() noexcept
{
    Reading reading;
    reading.numChannels = numOutputChannels.load (std::memory_order_relaxed);
    for (size_t ch = 0; ch < (size_t) maxChannels; ++ch)
    {
        // takePeak() swaps in zero, so each peak is reported to exactly one reading.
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
    // The read comes back as up to two regions when it wraps, copied one after the other into the
    // caller's arrays.
    scopeFifo.prepareToRead (maxFrames, start1, size1, start2, size2);
    std::copy (scopeLeft.data() + start1, scopeLeft.data() + start1 + size1, left);
    std::copy (scopeRight.data() + start1, scopeRight.data() + start1 + size1, right);
    std::copy (scopeLeft.data() + start2, scopeLeft.data() + start2 + size2, left + size1);
    std::copy (scopeRight.data() + start2, scopeRight.data() + start2 + size2, right + size1);
    scopeFifo.finishedRead (size1 + size2);
    return size1 + size2;
}

// Marks every ready frame as read without copying it.
void Metering::discardScope() noexcept { scopeFifo.finishedRead (scopeFifo.getNumReady()); }
} // namespace quorvane
