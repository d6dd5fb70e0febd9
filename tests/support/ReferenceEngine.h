/*
 * Computes the processor's expected output one frame at a time from the shared EngineSettings.
 * prepare must run first: it resets the three filter banks and sizes their compressors and the
 * delay line. processFrame soft-clips the input, builds the wet signal in processWetFrame, mixes,
 * and soft-clips again. The wet path splits mid and side, applies each column's strip and pan
 * routing, runs a filter, distortion and compressor chain per bank, and adds a delayed copy of the
 * mid result scaled by width.
 */
#pragma once

// A deliberately plain model of the engine for comparisons: every filter design,
// compressor setting and decibel conversion is recomputed for every sample,
// with the framework's allocating coefficient factories. Slow, and only for tests.

#include "ColumnValues.h"
#include "QuorvaneMidSideProcessor.h"

namespace quorvane::test
{
class ReferenceEngine
{
public:
    // Read on every frame, so a change takes effect on the next frame.
    EngineSettings settings;

    void prepare (double rate, int blockSize, int channels)
    {
        sampleRate = (float) rate;
        // Compressors get at least two channels because runChain feeds channel 1.
        for (auto* bank : { &mid, &left, &right })
        {
            for (auto& f : bank->filters)
                f.reset();
            bank->compressor.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (2, channels) });
        }
        delay.prepare ({ rate, (juce::uint32) blockSize, (juce::uint32) juce::jmax (1, channels) });
        delay.setMaximumDelayInSamples ((int) sampleRate);
        // A fixed delay of 0.008 s, e.g. 384 samples at 48 kHz, within the one-second maximum.
        delay.setDelay (0.008f * sampleRate);
    }

    /** One stereo (or mono) frame through the whole path, in place: input
        stage, wet signal, mix and output stage. */
    void processFrame (float* frame, int channels)
    {
        // dry keeps the clipped input for the mix, for up to two channels.
        float dry[2] {};
        for (int ch = 0; ch < channels; ++ch)
            frame[ch] = dry[ch] = softClip (frame[ch], settings.input.load());
        processWetFrame (frame, channels);
        // mix is a percentage: at 25, the result is 75% dry and 25% wet.
        const auto m = settings.mix.load() / 100.0f;
        for (int ch = 0; ch < channels; ++ch)
            frame[ch] = softClip ((1.0f - m) * dry[ch] + m * frame[ch], settings.output.load());
    }

    /** The wet signal of one frame, in place. */
    void processWetFrame (float* frame, int channels)
    {
        float even = 0, odd = 0;
        for (int ch = 0; ch < channels; ch += 2)
            even += frame[ch];
        for (int ch = 1; ch < channels; ch += 2)
            odd += frame[ch];
        // Each sum is divided by the total channel count: stereo gives l = frame[0] / 2, and mono
        // gives l = frame[0] and r = 0.
        const auto l = even / (float) channels, r = odd / (float) channels;
        const auto m = (l + r) * 0.5f, s = (l - r) * 0.5f;

        const auto lv = readColumn (settings, Column::left);
        const auto mv = readColumn (settings, Column::mid);
        const auto rv = readColumn (settings, Column::right);

        // Phase inverts, Mute zeroes, and Vol in decibels scales, e.g. -6 dB gives about 0.501.
        const auto strip = [] (float x, const ColumnValues& v)
        {
            if (v.Phase > 0.5f)
                x = -x;
            if (v.Mute > 0.5f)
                x = 0;
            return x * juce::Decibels::decibelsToGain (v.Vol);
        };
        // Both outer columns take the side signal; the mid column takes the mid.
        const auto ls = strip (s, lv), ms = strip (m, mv), rs = strip (s, rv);

        // Pan routing, straight from the routing table.
        float leftBus = 0, rightBus = 0, midBus = 0;
        // a is the pan's share for the outer bus: at pan -30, 0.3 goes to leftBus and 0.7 to
        // midBus; positive pans send signed shares to rightBus and midBus as written.
        const auto a = [] (float pan) { return std::abs (pan) / 100.0f; };
        if (lv.Pan < 0) { leftBus += a (lv.Pan) * ls; midBus += (1 - a (lv.Pan)) * ls; }
        else { rightBus += a (lv.Pan) * ls; midBus += -((1 - a (lv.Pan)) * ls); }
        if (mv.Pan < 0) { leftBus += a (mv.Pan) * ms; midBus += (1 - a (mv.Pan)) * ms; }
        else { rightBus += -(a (mv.Pan) * ms); midBus += (1 - a (mv.Pan)) * ms; }
        if (rv.Pan < 0) { leftBus += a (rv.Pan) * rs; midBus += (1 - a (rv.Pan)) * rs; }
        else { rightBus += a (rv.Pan) * rs; midBus += -((1 - a (rv.Pan)) * rs); }

        const bool lf = lv.Flip > 0.5f, rf = rv.Flip > 0.5f;
        // With both flips, both inputs take rightBus; a right flip alone sums both buses into
        // leftIn; a left flip alone sums them into rightIn.
        const auto leftIn = lf && rf ? rightBus : (! lf && rf ? leftBus + rightBus : leftBus);
        const auto rightIn = lf && ! rf ? leftBus + rightBus : rightBus;

        const auto midOut = runChain (mid, mv, midBus);
        const auto leftOut = runChain (left, lv, leftIn);
        const auto rightOut = runChain (right, rv, rightIn);

        delay.pushSample (0, midOut);
        const auto d = delay.popSample (0);
        // width in percent scales the delayed mid, added on even channels and subtracted on odd
        // ones.
        const auto w = settings.width.load() / 100.0f;
        for (int ch = 0; ch < channels; ++ch)
            frame[ch] = ch % 2 == 0 ? outputMatrixGain * ((leftOut + midOut) + w * d)
                                    : outputMatrixGain * ((midOut - rightOut) - w * d);
    }

private:
    static float softClip (float x, float gainDb)
    {
        // NaN becomes silence so it cannot reach the filters' state in later frames.
        if (std::isnan (x))
            x = 0.0f;
        const auto clamped = (double) juce::jlimit (-1.0f, 1.0f, x * juce::Decibels::decibelsToGain (gainDb));
        // The cubic 1.5x - 0.5x³ maps ±1 to ±1 with slope 1.5 at zero; for example 0.5 becomes
        // 0.6875.
        return juce::jlimit (-1.0f, 1.0f, (float) (1.5 * clamped - 0.5 * (clamped * clamped * clamped)));
    }

    struct Bank
    {
        // Slots 0 and 1 are band 1's high-pass or low shelf, 2 and 3 the peaks, 4 and 5 band 4's
        // low-pass or high shelf.
        std::array<juce::dsp::IIR::Filter<float>, 6> filters;
        juce::dsp::Compressor<float> compressor;
    };

    float clampFrequency (float f) const { return juce::jlimit (20.0f, 12000.0f, f); }

    // Copying into the existing coefficient objects keeps each filter's state while its design is
    // rebuilt for every sample.
    void design (Bank& b, const ColumnValues& v)
    {
        using C = juce::dsp::IIR::Coefficients<float>;
        const auto rate = (double) sampleRate;
        const auto g = [] (float db) { return juce::Decibels::decibelsToGain (db); };
        *b.filters[0].coefficients = *C::makeHighPass (rate, clampFrequency (v.FilterFreq1), v.FilterQ1);
        *b.filters[1].coefficients = *C::makeLowShelf (rate, clampFrequency (v.FilterFreq1), v.FilterQ1, g (v.FilterGain1));
        *b.filters[2].coefficients = *C::makePeakFilter (rate, clampFrequency (v.FilterFreq2), v.FilterQ2, g (v.FilterGain2));
        *b.filters[3].coefficients = *C::makePeakFilter (rate, clampFrequency (v.FilterFreq3), v.FilterQ3, g (v.FilterGain3));
        *b.filters[4].coefficients = *C::makeLowPass (rate, clampFrequency (v.FilterFreq4), v.FilterQ4);
        *b.filters[5].coefficients = *C::makeHighShelf (rate, clampFrequency (v.FilterFreq4), v.FilterQ4, g (v.FilterGain4));
    }

    float runChain (Bank& b, const ColumnValues& v, float x)
    {
        design (b, v);
        // A band runs only above 19.5 Hz; the shelf flag picks the shelf over the pass filter.
        if (v.FilterFreq1 > 19.5f) x = b.filters[v.FilterShelf1 > 0.5f ? 1 : 0].processSample (x);
        if (v.FilterFreq2 > 19.5f) x = b.filters[2].processSample (x);
        if (v.FilterFreq3 > 19.5f) x = b.filters[3].processSample (x);
        if (v.FilterFreq4 > 19.5f) x = b.filters[v.FilterShelf4 > 0.5f ? 5 : 4].processSample (x);

        x = applyDistortion (colourFromValue (v.DistColor), x * juce::Decibels::decibelsToGain (v.DistGain));

        // The compressor is reconfigured from the character table for every sample, as the filters
        // are.
        const auto& c = compressorCharacterFromValue (v.CompressType);
        b.compressor.setThreshold (c.thresholdDb);
        b.compressor.setRatio (c.ratio);
        b.compressor.setAttack (c.attackMs);
        b.compressor.setRelease (c.releaseMs);
        return b.compressor.processSample (1, x * juce::Decibels::decibelsToGain (v.CompressGain));
    }

    // Used until prepare sets the real rate.
    float sampleRate = 44100.0f;
    Bank mid, left, right;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay;
};
} // namespace quorvane::test
