#pragma once

#include "dsp/LaneMath.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

namespace quorvane
{
/** The time over which RMS levels and the correlation are averaged. */
constexpr double meterAverageSeconds = 0.3;

/** A block's share of an exponential average over meterAverageSeconds: how
    much of the old value a block of this length keeps. The last two lengths
    are remembered: blocks mostly have one length, and a last shorter one. */
class BlockSmoothing
{
public:
    float keptFor (int numSamples, double sampleRate) noexcept;

private:
    struct Entry
    {
        int length = 0;
        double rate = 0.0;
        float kept = 0.0f;
    };
    std::array<Entry, 2> entries {};
    size_t next = 0;
};

/** A block's highest absolute sample and sum of squares. */
struct BlockSums
{
    float peak = 0.0f, squares = 0.0f;
};

/** One level meter fed by the audio thread: the highest absolute sample since
    the reader last took it, and the RMS level over about the last 300 ms.
    Non-finite samples count towards neither. */
class LevelTap
{
public:
    // Audio thread.
    void reset() noexcept;
    void measure (const float* samples, int numSamples, double sampleRate) noexcept;
    void publish (const BlockSums&, int numSamples, double sampleRate) noexcept;

    // Reader.
    float takePeak() noexcept { return peak.exchange (0.0f, std::memory_order_relaxed); }
    /** The running mean square the RMS comes from; audio thread only. */
    float smoothedMeanSquareNow() const noexcept { return smoothedMeanSquare; }
    float getRms() const noexcept { return std::sqrt (meanSquare.load (std::memory_order_relaxed)); }

private:
    std::atomic<float> peak { 0.0f }, meanSquare { 0.0f };
    float smoothedMeanSquare = 0.0f; // audio thread only
    BlockSmoothing smoothing;
};

/** What the meters show, published by the audio thread without locks,
    allocation or waiting, and read by one reader (the meter panel, on the
    message thread): input and output levels per channel, each column's level
    after its chain and its compressor's gain reduction, the output's
    correlation, and a FIFO of output frames for the goniometer and spectra.

    Metering runs only while switched on: switched off, the audio thread's whole
    cost is the one relaxed load of isActive() per block. */
class Metering
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numColumns = 3;      // the engine's chains: mid, left, right
    static constexpr int scopeCapacity = 16384; // output frames: a frame of 30 fps at 192 kHz, twice over
    static constexpr float silentMeanSquare = 1.0e-10f; // -100 dBFS: below it there is no correlation

    struct Level
    {
        float peak = 0.0f, rms = 0.0f;
    };

    /** Everything but the scope. Peaks and gain reductions are the highest since
        the previous reading. */
    struct Reading
    {
        int numChannels = 0;
        std::array<Level, maxChannels> input {}, output {};
        std::array<Level, numColumns> columns {};
        std::array<float, numColumns> gainReductionDecibels {};
        float correlation = 0.0f; // -1 to +1; 0 while the output is silent
    };

    Metering();

    //==============================================================================
    // Any thread but the audio thread.

    /** Switches metering on while a meter panel is open. */
    void setActive (bool shouldBeActive) noexcept { active.store (shouldBeActive, std::memory_order_relaxed); }
    bool isActive() const noexcept { return active.load (std::memory_order_relaxed); }

    //==============================================================================
    // The audio thread (or prepareToPlay).

    /** Starts from silence at a sample rate. Not while the audio thread measures. */
    void prepare (double newSampleRate) noexcept;

    /** Call at the start of every block, before any measure: returns whether to
        measure this block, and forgets the levels of an earlier active stretch
        when metering has just been switched on. */
    bool beginBlock() noexcept;

    void measureInput (const float* const* channels, int numChannels, int numSamples) noexcept;
    /** Levels, correlation and the scope; a single channel counts as both sides. */
    void measureOutput (const float* const* channels, int numChannels, int numSamples) noexcept;
    /** Adds a stretch of the columns' chain outputs (mid, left, right) to what
        publishColumns() will publish. */
    void addToColumns (const std::array<const float*, numColumns>& samples, int numSamples) noexcept;
    /** Publishes the columns' levels added since the last call, and their
        compressors' present reductions; rate is the engine's (the host rate
        times the oversampling factor). */
    void publishColumns (const std::array<float, numColumns>& gainReductionDecibels, double rate) noexcept;

    //==============================================================================
    // The reader.

    Reading read() noexcept;
    /** Moves the waiting output frames, oldest first, into left and right (up to
        maxFrames); returns how many. */
    int readScope (float* left, float* right, int maxFrames) noexcept;
    /** Drops the waiting output frames. */
    void discardScope() noexcept;
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

private:
    void resetAudioSide() noexcept;
    void clearColumnSums() noexcept;
    void measureCorrelation (float leftMeanSquare, float rightMeanSquare, float products, int numSamples) noexcept;
    void pushScope (const float* left, const float* right, int numSamples) noexcept;

    std::atomic<bool> active { false };
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int> numOutputChannels { 0 };

    std::array<LevelTap, maxChannels> inputTaps, outputTaps;
    std::array<LevelTap, numColumns> columnTaps;
    std::array<std::atomic<float>, numColumns> gainReductions {};
    std::atomic<float> correlation { 0.0f };

    // Audio thread only.
    bool wasActive = false;
    double audioRate = 44100.0;
    BlockSmoothing correlationSmoothing;
    // The columns' sums since they were last published: four lanes each, and
    // the samples past the last whole vector of a stretch.
    std::array<lanes::Vec, numColumns> columnPeaks {}, columnSquares {};
    std::array<BlockSums, numColumns> columnTails {};
    int columnSamples = 0;
    float productMean = 0.0f;

    juce::AbstractFifo scopeFifo { scopeCapacity + 1 };
    std::vector<float> scopeLeft, scopeRight; // allocated once, at construction

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<double>::is_always_lock_free);
    JUCE_DECLARE_NON_COPYABLE (Metering)
};
} // namespace quorvane
