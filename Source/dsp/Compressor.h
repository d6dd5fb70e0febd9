#pragma once

#include "SampleOps.h"
#include "Selector.h"
#include "Units.h"

namespace quorvane
{
struct CompressorCharacter
{
    float thresholdDb, ratio, attackMs, releaseMs;
};

constexpr std::array<CompressorCharacter, 5> compressorCharacters { {
    { 0.0f, 2.0f, 20.0f, 250.0f },   // Soft
    { -6.0f, 2.5f, 30.0f, 300.0f },  // Smooth
    { -6.0f, 4.0f, 10.0f, 150.0f },  // Punch
    { -9.0f, 8.0f, 5.0f, 200.0f },   // Hard
    { -9.0f, 100.0f, 0.01f, 50.0f }, // Limit
} };

/** Character selected by a parameter value: anything outside 1..4 is "Soft". */
constexpr const CompressorCharacter& compressorCharacterFromValue (float value) noexcept
{
    return compressorCharacters[static_cast<std::size_t> (selectorIndexFromValue (value))];
}
} // namespace quorvane

namespace quorvane::dsp
{
/** The compressor's peak envelope: attack and release ballistics, the only
    part with state. Its coefficients are the framework compressor's, so a
    float envelope follows the framework's to the bit. With lanes, each lane
    has its own character and envelope. */
template <typename T>
class CompressorEnvelope
{
public:
    static constexpr int numLanes = numLanesOf<T>;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / spec.sampleRate;
        for (int lane = 0; lane < numLanes; ++lane)
        {
            characters[(size_t) lane] = -1;
            setCharacter (lane, 0);
        }
        reset();
    }

    void reset() noexcept { envelope = splat<T> (0.0f); }

    /** Index into compressorCharacters. */
    void setCharacter (int lane, int index) noexcept
    {
        if (characters[(size_t) lane] == index)
            return;
        characters[(size_t) lane] = index;
        const auto& character = compressorCharacters[(size_t) index];
        setLane (attack, lane, smoothingFor (character.attackMs));
        setLane (release, lane, smoothingFor (character.releaseMs));
    }

    /** The peak envelope after one more sample. */
    T followEnvelope (T c) noexcept
    {
        const T level = abs (c);
        const T smoothing = select (greaterThan (level, envelope), attack, release);
        envelope = level + smoothing * (envelope - level);
        return envelope;
    }

    /** A lane's present envelope. */
    float current (int laneIndex = 0) const noexcept { return quorvane::dsp::lane (envelope, laneIndex); }

private:
    // The framework's ballistics coefficient for a time in milliseconds.
    float smoothingFor (float timeMs) const noexcept
    {
        return timeMs < 1.0e-3f ? 0.0f : static_cast<float> (std::exp (expFactor / timeMs));
    }

    double expFactor = -0.142;
    T envelope = splat<T> (0.0f);
    T attack = splat<T> (0.0f), release = splat<T> (0.0f);
    std::array<int, numLanes> characters {};
};

/** The compressor's stateless part: a gain in decibels before it, and above
    the threshold the gain (envelope / threshold)^(1 / ratio - 1). With lanes,
    each lane has its own character and gain. */
template <typename T>
class CompressorGainLaw
{
public:
    static constexpr int numLanes = numLanesOf<T>;

    CompressorGainLaw()
    {
        characters.fill (-1);
        for (int lane = 0; lane < numLanes; ++lane)
            setCharacter (lane, 0);
    }

    /** Index into compressorCharacters. */
    void setCharacter (int lane, int index) noexcept
    {
        if (characters[(size_t) lane] == index)
            return;
        characters[(size_t) lane] = index;
        const auto& character = compressorCharacters[(size_t) index];
        const auto thresholdGain = juce::Decibels::decibelsToGain (character.thresholdDb, -200.0f);
        setLane (threshold, lane, thresholdGain);
        setLane (thresholdInverse, lane, 1.0f / thresholdGain);
        setLane (gainExponent, lane, 1.0f / character.ratio - 1.0f);
    }

    void setGainDecibels (int lane, float decibels) noexcept
    {
        if (gainDecibels[(size_t) lane] == decibels)
            return;
        gainDecibels[(size_t) lane] = decibels;
        setLane (inputGain, lane, gainFromDecibels (decibels));
    }

    /** The gain before the compressor. */
    T applyGain (T x) const noexcept { return x * inputGain; }

    /** The values the law works with, for callers that run it elsewhere. */
    struct Constants
    {
        T inputGain, threshold, thresholdInverse, exponent;
    };
    Constants constants() const noexcept { return { inputGain, threshold, thresholdInverse, gainExponent }; }

    /** The compressed sample for an envelope value. */
    template <typename Math>
    T applyGainLaw (T c, T envelopeValue, const Math& m) const noexcept
    {
        const auto compressing = greaterOrEqual (envelopeValue, threshold);
        if (! any (compressing))
            return c;

        // Lanes below their threshold take base 1, so a vector power function
        // never meets a zero base and its slow special-case path.
        const auto one = splat<T> (1.0f);
        const T base = select (compressing, envelopeValue * thresholdInverse, one);
        return select (compressing, m.pow (base, gainExponent), one) * c;
    }

    /** How far the gain law turns a lane down at an envelope value, in
        decibels (0 or more): for the meters. */
    float reductionDecibels (float envelopeValue, int laneIndex = 0) const noexcept
    {
        if (! (envelopeValue >= quorvane::dsp::lane (threshold, laneIndex)))
            return 0.0f;
        return -quorvane::dsp::lane (gainExponent, laneIndex)
               * juce::Decibels::gainToDecibels (envelopeValue * quorvane::dsp::lane (thresholdInverse, laneIndex), -200.0f);
    }

private:
    T inputGain = splat<T> (1.0f);
    T threshold = splat<T> (1.0f), thresholdInverse = splat<T> (1.0f), gainExponent = splat<T> (-0.5f);
    std::array<int, numLanes> characters {};
    std::array<float, numLanes> gainDecibels {};
};

/** A gain in decibels followed by the framework's compressor: the envelope
    follower and the gain law, one sample at a time. A float compressor gives
    the framework's output to the bit. */
template <typename T>
class Compressor
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) { envelope.prepare (spec); }
    void reset() noexcept { envelope.reset(); }

    void setCharacter (int lane, int index) noexcept
    {
        envelope.setCharacter (lane, index);
        gainLaw.setCharacter (lane, index);
    }

    void setGainDecibels (int lane, float decibels) noexcept { gainLaw.setGainDecibels (lane, decibels); }

    template <typename Math>
    T processSample (T x, const Math& m) noexcept
    {
        const T c = gainLaw.applyGain (x);
        return gainLaw.applyGainLaw (c, envelope.followEnvelope (c), m);
    }

    /** A float compressor's present gain reduction in decibels: for the meters. */
    float gainReductionDecibels() const noexcept { return gainLaw.reductionDecibels (envelope.current()); }

private:
    CompressorEnvelope<T> envelope;
    CompressorGainLaw<T> gainLaw;
};
} // namespace quorvane::dsp
