// The IIR half-band stages and their cascade: what they reject, how flat they
// pass, how long they delay, as floats and as four independent lanes. The
// linear-phase FIR half-bands against the plain convolution they stand for,
// and the delay that makes the oversampled path's latency whole.

#include "dsp/HalfBandFir.h"
#include "dsp/IirOversampler.h"
#include "dsp/ThiranDelay.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

using namespace quorvane;
using namespace quorvane::dsp;

namespace
{
constexpr double hostRate = 48000.0;
constexpr double pi = 3.14159265358979323846;

/** The level in dB (relative to amplitude 1) of the tone at `frequency` in a
    window holding a whole number of its periods. */
double toneLevelDb (const std::vector<float>& x, int start, int length, double frequency, double rate)
{
    std::complex<double> sum {};
    for (int n = 0; n < length; ++n)
        sum += (double) x[(size_t) (start + n)] * std::polar (1.0, -2.0 * pi * frequency * n / rate);
    return 20.0 * std::log10 (std::max (2.0 * std::abs (sum) / length, 1e-20));
}

std::vector<float> sine (int length, double frequency, double rate, double phase = 0.0)
{
    std::vector<float> x ((size_t) length);
    for (int n = 0; n < length; ++n)
        x[(size_t) n] = (float) std::sin (2.0 * pi * frequency * n / rate + phase);
    return x;
}

/** One signal per lane through a lane oversampler, or the first through a
    float one; the lanes' outputs come back as separate signals. */
template <typename T>
struct LaneSignals
{
    static constexpr int count = numLanesOf<T>;

    static std::vector<T> pack (const std::vector<std::vector<float>>& signals)
    {
        std::vector<T> packed (signals[0].size());
        for (size_t n = 0; n < packed.size(); ++n)
            for (int lane = 0; lane < count; ++lane)
                setLane (packed[n], lane, signals[(size_t) lane % signals.size()][n]);
        return packed;
    }

    static std::vector<float> unpack (const T* x, int length, int lane)
    {
        std::vector<float> out ((size_t) length);
        for (int n = 0; n < length; ++n)
            out[(size_t) n] = quorvane::dsp::lane (x[n], lane);
        return out;
    }
};

template <typename T>
struct HalfBands : ::testing::Test
{
};
using SampleTypes = ::testing::Types<float, lanes::Vec>;
TYPED_TEST_SUITE (HalfBands, SampleTypes);

constexpr std::array<int, 3> factors { 2, 4, 8 };
constexpr int blockSize = 480; // a tenth of the analysis window
} // namespace

//==============================================================================
TEST (HalfBandDesign, TighterSpecificationsNeedMoreSectionsAndCoefficientsStayStable)
{
    struct Case
    {
        double attenuationDb, transition;
    };
    const std::vector<Case> cases { { 60.0, 0.1 }, { 100.0, 0.1 }, { 100.0, 0.04 }, { 140.0, 0.04 } };
    int previous = 0;
    for (const auto& c : cases)
    {
        const auto design = HalfBandDesign::make (c.attenuationDb, c.transition);
        EXPECT_GT (design.numCoefficients, previous) << c.attenuationDb << " dB, " << c.transition;
        previous = design.numCoefficients;
        // Every section's pole inside the unit circle, the paths' sections in
        // ascending order.
        for (int i = 0; i < design.numCoefficients; ++i)
        {
            EXPECT_GT (design.coefficients[(size_t) i], 0.0);
            EXPECT_LT (design.coefficients[(size_t) i], 1.0);
            if (i > 0)
                EXPECT_GT (design.coefficients[(size_t) i], design.coefficients[(size_t) i - 1]);
        }
    }
}

TYPED_TEST (HalfBands, UpsamplingLeavesNoImageAboveTheHostBand)
{
    // A tone at the host's rate comes out at the higher rate with its images
    // around every multiple of the host's rate rejected.
    using T = TypeParam;
    const std::vector<double> tones { 1000.0, 7000.0, 15000.0, 20000.0 };
    for (auto factor : factors)
    {
        constexpr int length = 9600;
        std::vector<std::vector<float>> inputs;
        for (size_t i = 0; i < (size_t) numLanesOf<T>; ++i)
            inputs.push_back (sine (length, tones[i % tones.size()], hostRate));
        const auto packed = LaneSignals<T>::pack (inputs);

        IirOversampler<T> oversampler;
        oversampler.prepare (factor, blockSize, hostRate);
        std::vector<T> up ((size_t) (length * factor));
        for (int start = 0; start < length; start += blockSize)
        {
            const auto* y = oversampler.upsample (packed.data() + start, blockSize);
            std::copy (y, y + blockSize * factor, up.begin() + start * factor);
        }

        const auto highRate = hostRate * factor;
        for (int lane = 0; lane < numLanesOf<T>; ++lane)
        {
            const auto f = tones[(size_t) lane % tones.size()];
            const auto out = LaneSignals<T>::unpack (up.data(), length * factor, lane);
            const auto settled = length * factor / 2, window = length * factor / 2;
            EXPECT_NEAR (toneLevelDb (out, settled, window, f, highRate), 0.0, 0.001) << factor << "x, " << f << " Hz";
            double worstImage = -300.0;
            for (double k = 1.0; k * hostRate - f < highRate / 2; ++k)
                for (auto image : { k * hostRate - f, k * hostRate + f })
                    if (image < highRate / 2)
                        worstImage = std::max (worstImage, toneLevelDb (out, settled, window, image, highRate));
            EXPECT_LT (worstImage, -85.0) << factor << "x, " << f << " Hz";
        }
    }
}

TYPED_TEST (HalfBands, DownsamplingRejectsWhatWouldFoldIntoTheHostBand)
{
    // Tones at the higher rate that would fold onto the host's band from
    // 0 to 20 kHz: what is left of them is far below the signal.
    using T = TypeParam;
    for (auto factor : factors)
    {
        const auto highRate = hostRate * factor;
        std::vector<double> tones;
        for (double f = 26000.0; f < highRate / 2; f += 4970.0)
            if (std::abs (f - hostRate * std::round (f / hostRate)) <= 20000.0)
                tones.push_back (f);

        for (size_t first = 0; first < tones.size(); first += (size_t) numLanesOf<T>)
        {
            constexpr int length = 9600;
            std::vector<std::vector<float>> inputs;
            for (size_t i = 0; i < (size_t) numLanesOf<T>; ++i)
                inputs.push_back (sine (length * factor, tones[std::min (first + i, tones.size() - 1)], highRate));
            const auto packed = LaneSignals<T>::pack (inputs);

            IirOversampler<T> oversampler;
            oversampler.prepare (factor, blockSize, hostRate);
            std::vector<T> down ((size_t) length);
            for (int start = 0; start < length; start += blockSize)
            {
                auto* y = oversampler.upsample (down.data() + start, blockSize); // its buffer for the high rate
                std::copy (packed.begin() + start * factor, packed.begin() + (start + blockSize) * factor, y);
                oversampler.downsample (down.data() + start, blockSize);
            }

            for (int lane = 0; lane < numLanesOf<T>; ++lane)
            {
                const auto f = tones[std::min (first + (size_t) lane, tones.size() - 1)];
                const auto alias = std::abs (f - hostRate * std::round (f / hostRate));
                const auto out = LaneSignals<T>::unpack (down.data(), length, lane);
                EXPECT_LT (toneLevelDb (out, length / 2, length / 2, alias, hostRate), -85.0)
                    << factor << "x, " << f << " Hz folds to " << alias << " Hz";
            }
        }
    }
}

TYPED_TEST (HalfBands, RoundTripIsFlatAcrossTheAudioBandAndDelaysAFewSamples)
{
    // Up and straight back down: the level of every tone from 20 Hz to 20 kHz
    // unchanged, and a delay of a few host samples, nearly constant below
    // 5 kHz so that a whole-sample latency describes it.
    using T = TypeParam;
    const std::vector<double> tones { 20.0, 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 18000.0, 20000.0 };
    for (auto factor : factors)
    {
        double lowDelay = 0.0;
        for (auto f : tones)
        {
            constexpr int length = 48000;
            const auto input = sine (length, f, hostRate);
            const auto packed = LaneSignals<T>::pack ({ input });

            IirOversampler<T> oversampler;
            oversampler.prepare (factor, blockSize, hostRate);
            std::vector<T> out ((size_t) length);
            for (int start = 0; start < length; start += blockSize)
            {
                oversampler.upsample (packed.data() + start, blockSize);
                oversampler.downsample (out.data() + start, blockSize);
            }

            const auto y = LaneSignals<T>::unpack (out.data(), length, numLanesOf<T> - 1);
            EXPECT_NEAR (toneLevelDb (y, length / 2, length / 2, f, hostRate), 0.0, 0.001) << factor << "x, " << f << " Hz";

            // The phase lag as a delay, from the tone against a cosine and sine.
            std::complex<double> in {}, got {};
            for (int n = length / 2; n < length; ++n)
            {
                const auto w = std::polar (1.0, -2.0 * pi * f * n / hostRate);
                in += (double) input[(size_t) n] * w;
                got += (double) y[(size_t) n] * w;
            }
            auto lag = std::arg (in / got);
            if (lag < 0.0)
                lag += 2.0 * pi;
            const auto delay = lag / (2.0 * pi * f) * hostRate;
            if (f == 100.0)
            {
                lowDelay = delay;
                EXPECT_GT (delay, 1.0) << factor << "x";
                EXPECT_LT (delay, 6.0) << factor << "x";
                std::cout << factor << "x round trip: " << delay << " samples at 100 Hz\n";
            }
            if (f > 100.0 && f <= 5000.0)
                EXPECT_NEAR (delay, lowDelay, 0.5) << factor << "x, " << f << " Hz";
        }
    }
}

TEST (HalfBands, LanesAreFourFloatOversamplersToTheBit)
{
    constexpr int length = 960;
    juce::Random random (3);
    std::vector<std::vector<float>> inputs (4, std::vector<float> ((size_t) length));
    for (auto& input : inputs)
        for (auto& x : input)
            x = 2.0f * random.nextFloat() - 1.0f;
    const auto packed = LaneSignals<lanes::Vec>::pack (inputs);

    for (auto factor : factors)
    {
        IirOversampler<lanes::Vec> laneOversampler;
        laneOversampler.prepare (factor, blockSize, hostRate);
        std::vector<lanes::Vec> laneOut ((size_t) length);
        for (int start = 0; start < length; start += blockSize)
        {
            auto* y = laneOversampler.upsample (packed.data() + start, blockSize);
            for (int n = 0; n < blockSize * factor; ++n)
                y[n] = y[n] * y[n]; // something nonlinear at the higher rate
            laneOversampler.downsample (laneOut.data() + start, blockSize);
        }

        for (int lane = 0; lane < 4; ++lane)
        {
            IirOversampler<float> oversampler;
            oversampler.prepare (factor, blockSize, hostRate);
            std::vector<float> out ((size_t) length);
            for (int start = 0; start < length; start += blockSize)
            {
                auto* y = oversampler.upsample (inputs[(size_t) lane].data() + start, blockSize);
                for (int n = 0; n < blockSize * factor; ++n)
                    y[n] = y[n] * y[n];
                oversampler.downsample (out.data() + start, blockSize);
            }
            const auto fromLanes = LaneSignals<lanes::Vec>::unpack (laneOut.data(), length, lane);
            for (int n = 0; n < length; ++n)
                ASSERT_EQ (fromLanes[(size_t) n], out[(size_t) n]) << factor << "x, lane " << lane << ", sample " << n;
        }
    }
}

// Two signals with both paths of each in the four lanes: what float stages
// give, to the bit, at every factor and at both common rates (44.1 kHz gives
// odd section counts), and lanes 2 and 3 silent on the way out.
TEST (HalfBands, PairedLanesAreTwoFloatOversamplersToTheBit)
{
    constexpr int length = 960;
    juce::Random random (4);
    std::vector<std::vector<float>> inputs (2, std::vector<float> ((size_t) length));
    for (auto& input : inputs)
        for (auto& x : input)
            x = 2.0f * random.nextFloat() - 1.0f;
    std::vector<lanes::Vec> packed ((size_t) length);
    for (int n = 0; n < length; ++n)
        packed[(size_t) n] = lanes::make (inputs[0][(size_t) n], inputs[1][(size_t) n], 0.0f, 0.0f);

    for (auto rate : { 44100.0, 48000.0 })
        for (auto factor : factors)
        {
            IirOversampler<lanes::Vec, PairedHalfBand> paired;
            paired.prepare (factor, blockSize, rate);
            std::vector<lanes::Vec> pairedOut ((size_t) length);
            for (int start = 0; start < length; start += blockSize)
            {
                auto* y = paired.upsample (packed.data() + start, blockSize);
                for (int n = 0; n < blockSize * factor; ++n)
                {
                    ASSERT_EQ (lanes::lane (y[n], 2), 0.0f);
                    ASSERT_EQ (lanes::lane (y[n], 3), 0.0f);
                    y[n] = y[n] * y[n];
                }
                paired.downsample (pairedOut.data() + start, blockSize);
            }

            for (int signal = 0; signal < 2; ++signal)
            {
                IirOversampler<float> oversampler;
                oversampler.prepare (factor, blockSize, rate);
                std::vector<float> out ((size_t) length);
                for (int start = 0; start < length; start += blockSize)
                {
                    auto* y = oversampler.upsample (inputs[(size_t) signal].data() + start, blockSize);
                    for (int n = 0; n < blockSize * factor; ++n)
                        y[n] = y[n] * y[n];
                    oversampler.downsample (out.data() + start, blockSize);
                }
                for (int n = 0; n < length; ++n)
                {
                    ASSERT_EQ (lanes::lane (pairedOut[(size_t) n], signal), out[(size_t) n])
                        << rate << " Hz, " << factor << "x, signal " << signal << ", sample " << n;
                    ASSERT_EQ (lanes::lane (pairedOut[(size_t) n], 2 + signal), 0.0f);
                }
            }
        }
}

TEST (HalfBands, ResetReturnsToSilenceAndFactorOnePassesThrough)
{
    IirOversampler<float> oversampler;
    oversampler.prepare (4, 64, hostRate);
    std::vector<float> x (64, 0.5f), y (64);
    oversampler.upsample (x.data(), 64);
    oversampler.downsample (y.data(), 64);
    oversampler.reset();
    std::fill (x.begin(), x.end(), 0.0f);
    oversampler.upsample (x.data(), 64);
    oversampler.downsample (y.data(), 64);
    for (auto v : y)
        ASSERT_EQ (v, 0.0f);

    IirOversampler<float> off;
    off.prepare (1, 64, hostRate);
    EXPECT_EQ (off.getFactor(), 1);
    std::vector<float> ramp (64);
    for (size_t n = 0; n < ramp.size(); ++n)
        ramp[n] = (float) n;
    off.upsample (ramp.data(), 64);
    off.downsample (y.data(), 64);
    EXPECT_EQ (y, ramp);
}

//==============================================================================
namespace
{
/** A linear-phase half-band lowpass of 4 * quarter + 1 or + 3 taps: a
    Hann-windowed sinc, every second tap from the centre zero. */
std::vector<float> halfBandTaps (int numTaps)
{
    const auto centre = (numTaps - 1) / 2;
    std::vector<float> taps ((size_t) numTaps, 0.0f);
    for (int k = 0; k < numTaps; ++k)
    {
        const auto offset = k - centre;
        const auto window = 0.5 + 0.5 * std::cos (pi * offset / (centre + 1));
        taps[(size_t) k] = offset == 0 ? 0.5f
                           : offset % 2 == 0 ? 0.0f
                                             : (float) (window * std::sin (0.5 * pi * offset) / (pi * offset));
    }
    return taps;
}

/** y[n] = sum of taps[k] x[n - k], in double. */
std::vector<double> convolve (const std::vector<float>& taps, const std::vector<double>& x)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t n = 0; n < x.size(); ++n)
        for (size_t k = 0; k < taps.size() && k <= n; ++k)
            y[n] += taps[k] * x[n - k];
    return y;
}
} // namespace

// Both centre parities (numTaps 4q + 1 and 4q + 3), in blocks of odd length so
// the history's wrap falls anywhere.
TEST (HalfBandFirs, UpAndDownAreTheirFilterAtTheHigherRate)
{
    juce::Random random (7);
    constexpr int length = 300, block = 37;
    std::vector<float> x ((size_t) length), twice ((size_t) (2 * length));
    for (auto& v : x)
        v = 2.0f * random.nextFloat() - 1.0f;
    for (auto& v : twice)
        v = 2.0f * random.nextFloat() - 1.0f;

    for (int numTaps : { 25, 27, 51, 99 })
    {
        const auto taps = halfBandTaps (numTaps);

        // Up: the input with zeros between, filtered, times two.
        std::vector<double> stuffed ((size_t) (2 * length), 0.0);
        for (int n = 0; n < length; ++n)
            stuffed[(size_t) (2 * n)] = 2.0 * x[(size_t) n];
        const auto expectedUp = convolve (taps, stuffed);

        HalfBandFir<float> up;
        up.setCoefficients (taps.data(), numTaps);
        std::vector<float> upOut ((size_t) (2 * length));
        for (int start = 0; start < length; start += block)
            up.upsample (x.data() + start, upOut.data() + 2 * start, std::min (block, length - start));

        // Down: the filtered signal's even samples.
        const auto expectedDown = convolve (taps, std::vector<double> (twice.begin(), twice.end()));
        HalfBandFir<float> down;
        down.setCoefficients (taps.data(), numTaps);
        std::vector<float> downOut ((size_t) length);
        for (int start = 0; start < length; start += block)
            down.downsample (twice.data() + 2 * start, downOut.data() + start, std::min (block, length - start));

        for (int n = 0; n < 2 * length; ++n)
            ASSERT_NEAR (upOut[(size_t) n], expectedUp[(size_t) n], 1.0e-5) << numTaps << " taps, up, sample " << n;
        for (int n = 0; n < length; ++n)
            ASSERT_NEAR (downOut[(size_t) n], expectedDown[(size_t) (2 * n)], 1.0e-5)
                << numTaps << " taps, down, sample " << n;
    }
}

TEST (ThiranDelays, WholeDelaysShiftExactlyAndFractionsDelayLowFrequenciesByTheirLength)
{
    constexpr int length = 4096, block = 61;
    constexpr double frequency = 0.001; // of the rate, a period longer than any delay here
    const auto input = sine (length, frequency, 1.0);

    // Some longer than a block, so a block is all held samples.
    for (double delay : { 0.0, 1.0, 5.0, 70.0, 0.5, 0.75, 1.4, 6.3, 66.6 })
    {
        ThiranDelay<float> single;
        single.prepare (delay);
        std::vector<float> y = input;
        ThiranDelay<lanes::Vec> laneDelay;
        laneDelay.prepare (delay);
        std::vector<lanes::Vec> frames ((size_t) length);
        for (int n = 0; n < length; ++n)
            frames[(size_t) n] = lanes::splat (input[(size_t) n]);
        for (int start = 0; start < length; start += block)
        {
            single.process (y.data() + start, std::min (block, length - start));
            laneDelay.process (frames.data() + start, std::min (block, length - start));
        }

        const auto whole = std::abs (delay - std::round (delay)) < 1.0e-9;
        for (int n = 0; n < length; ++n)
        {
            ASSERT_EQ (lanes::lane (frames[(size_t) n], 3), y[(size_t) n]) << delay << ", sample " << n;
            if (whole)
                ASSERT_EQ (y[(size_t) n], n >= (int) delay ? input[(size_t) (n - (int) delay)] : 0.0f)
                    << delay << ", sample " << n;
        }
        if (! whole)
        {
            // The tone after the allpass has settled: its level and its phase
            // against the input's, as a delay in samples.
            constexpr int start = 1024, window = 3000; // 3 periods
            std::complex<double> in {}, out {};
            for (int n = 0; n < window; ++n)
            {
                const auto rotation = std::polar (1.0, -2.0 * pi * frequency * (start + n));
                in += (double) input[(size_t) (start + n)] * rotation;
                out += (double) y[(size_t) (start + n)] * rotation;
            }
            EXPECT_NEAR (std::abs (out) / std::abs (in), 1.0, 1.0e-4) << delay;
            const auto measured = std::arg (in / out) / (2.0 * pi * frequency);
            EXPECT_NEAR (measured, delay, 0.01) << delay;
        }
    }
}
