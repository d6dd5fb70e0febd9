#pragma once

#include "Biquad.h"
#include "Units.h"

namespace quorvane
{
/** A band whose frequency is at or below this is switched off (its parameter
    sits at the bottom of its range). */
constexpr float bandOffFrequency = 19.5f;

constexpr bool isBandOn (float frequency) noexcept { return frequency > bandOffFrequency; }

/** The range a band is designed in. */
constexpr float minBandFrequency = 20.0f;
constexpr float maxBandFrequency = 12000.0f;
} // namespace quorvane

namespace quorvane::dsp
{
/** One band's values: frequency in hertz, Q, gain in decibels. */
struct EqualiserBand
{
    float frequency = 19.0f, q = 0.7f, gainDb = 0.0f;

    bool operator== (const EqualiserBand& other) const noexcept
    {
        return frequency == other.frequency && q == other.q && gainDb == other.gainDb;
    }
};

/** The column equaliser: band 1 a high-pass or low shelf, bands 2 and 3 peaks,
    band 4 a low-pass or high shelf, each switched off at the bottom of its
    frequency range. Every choice has its own filter (slot), so a band switched
    off, or the shelf switched away, resumes from the state it left.

    Designs are the framework's, redesigned only when a band's values or the
    sample rate change. With lanes, each lane is an independent equaliser. */
template <typename T>
class Equaliser
{
public:
    using Mask = MaskOf<T>;
    static constexpr int numBands = 4;
    static constexpr int numLanes = numLanesOf<T>;

    using Band = EqualiserBand;

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        sampleRate = static_cast<float> (spec.sampleRate);
        for (int lane = 0; lane < numLanes; ++lane)
            for (int band = 0; band < numBands; ++band)
                designBand (lane, band);
        reset();
    }

    void reset() noexcept
    {
        for (auto& slot : slots)
            slot.reset();
    }

    /** Lanes from `count` on are not used: their input stays zero, and a slot
        that runs in every used lane runs without per-lane masks. */
    void setLanesInUse (int count) noexcept
    {
        lanesInUse = juce::jlimit (1, numLanes, count);
        updateRunningSlots();
    }

    void setBand (int lane, int band, const Band& values) noexcept
    {
        auto& current = bands[(size_t) lane][(size_t) band];
        if (current == values)
            return;
        const auto wasOn = isBandOn (current.frequency);
        current = values;
        designBand (lane, band);
        if (isBandOn (values.frequency) != wasOn)
            updateRunningSlots();
    }

    void setShelves (int lane, bool lowShelf, bool highShelf) noexcept
    {
        if (lowShelves[(size_t) lane] == lowShelf && highShelves[(size_t) lane] == highShelf)
            return;
        lowShelves[(size_t) lane] = lowShelf;
        highShelves[(size_t) lane] = highShelf;
        updateRunningSlots();
    }

    T processSample (T x) noexcept
    {
        x = processBand<0> (x);
        x = processBand<1> (x);
        x = processBand<2> (x);
        return processBand<3> (x);
    }

    /** One band's step: a cascade may run band k on one sample while band
        k - 1 already works on the next. */
    template <int band>
    T processBand (T x) noexcept
    {
        static_assert (band >= 0 && band < numBands);
        if constexpr (band == 0)
            return processBandWithTwoSlots (highPassSlot, x);
        else if constexpr (band == 1)
            return processSlot (peak2Slot, x);
        else if constexpr (band == 2)
            return processSlot (peak3Slot, x);
        else
            return processBandWithTwoSlots (lowPassSlot, x);
    }

private:
    enum Slot
    {
        highPassSlot,
        lowShelfSlot,
        peak2Slot,
        peak3Slot,
        lowPassSlot,
        highShelfSlot,
        numSlots
    };

    T processSlot (int slot, T x) noexcept
    {
        if (allRunning[(size_t) slot])
            return slots[(size_t) slot].processSample (x);
        const auto running = runningSlots[(size_t) slot];
        return anyRunning[(size_t) slot] ? select (running, slots[(size_t) slot].processSample (x, running), x) : x;
    }

    // Bands 1 and 4 run one of their two slots, chosen per lane by the shelf switch.
    T processBandWithTwoSlots (int first, T in) noexcept
    {
        const auto second = first + 1;
        if (! (anyRunning[(size_t) first] || anyRunning[(size_t) second]))
            return in;
        if (allRunning[(size_t) first])
            return slots[(size_t) first].processSample (in);
        if (allRunning[(size_t) second])
            return slots[(size_t) second].processSample (in);

        const auto& runFirst = runningSlots[(size_t) first];
        const auto& runSecond = runningSlots[(size_t) second];
        const T a = anyRunning[(size_t) first] ? slots[(size_t) first].processSample (in, runFirst) : in;
        const T b = anyRunning[(size_t) second] ? slots[(size_t) second].processSample (in, runSecond) : in;
        return select (runFirst, a, select (runSecond, b, in));
    }

    // Bands never go past 12 kHz, and at low sample rates stay below Nyquist so
    // the designs remain stable.
    float designFrequency (float frequency) const noexcept
    {
        const auto top = juce::jmin (maxBandFrequency, sampleRate * 0.49f);
        return juce::jlimit (juce::jmin (minBandFrequency, top), top, frequency);
    }

    // A slot is designed when its band's values or the sample rate change and
    // it runs; one that does not run is designed when it starts to.
    void designBand (int lane, int band) noexcept
    {
        for (auto slot : slotsOfBand (band))
            if (slot != numSlots)
            {
                stale[(size_t) lane][(size_t) slot] = true;
                if (runs (lane, slot))
                    designSlot (lane, slot);
            }
    }

    static std::array<Slot, 2> slotsOfBand (int band) noexcept
    {
        switch (band)
        {
            case 0:  return { highPassSlot, lowShelfSlot };
            case 1:  return { peak2Slot, numSlots };
            case 2:  return { peak3Slot, numSlots };
            default: return { lowPassSlot, highShelfSlot };
        }
    }

    static int bandOfSlot (int slot) noexcept
    {
        return slot <= lowShelfSlot ? 0 : slot == peak2Slot ? 1 : slot == peak3Slot ? 2 : 3;
    }

    bool runs (int lane, int slot) const noexcept
    {
        const auto& b = bands[(size_t) lane];
        switch (slot)
        {
            case highPassSlot:  return isBandOn (b[0].frequency) && ! lowShelves[(size_t) lane];
            case lowShelfSlot:  return isBandOn (b[0].frequency) && lowShelves[(size_t) lane];
            case peak2Slot:     return isBandOn (b[1].frequency);
            case peak3Slot:     return isBandOn (b[2].frequency);
            case lowPassSlot:   return isBandOn (b[3].frequency) && ! highShelves[(size_t) lane];
            case highShelfSlot: return isBandOn (b[3].frequency) && highShelves[(size_t) lane];
            default:            return false;
        }
    }

    void designSlot (int lane, int slot) noexcept
    {
        using Designs = juce::dsp::IIR::ArrayCoefficients<float>;
        const auto rate = static_cast<double> (sampleRate);
        const auto& b = bands[(size_t) lane][(size_t) bandOfSlot (slot)];
        const auto frequency = designFrequency (b.frequency);
        const auto design = [&]
        {
            switch (slot)
            {
                case highPassSlot:  return Designs::makeHighPass (rate, frequency, b.q);
                case lowShelfSlot:  return Designs::makeLowShelf (rate, frequency, b.q, gainFromDecibels (b.gainDb));
                case lowPassSlot:   return Designs::makeLowPass (rate, frequency, b.q);
                case highShelfSlot: return Designs::makeHighShelf (rate, frequency, b.q, gainFromDecibels (b.gainDb));
                default:            return Designs::makePeakFilter (rate, frequency, b.q, gainFromDecibels (b.gainDb));
            }
        }();
        slots[(size_t) slot].setCoefficients (lane, BiquadCoefficients::fromDesign (design));
        stale[(size_t) lane][(size_t) slot] = false;
    }

    void updateRunningSlots() noexcept
    {
        for (int lane = 0; lane < numLanes; ++lane)
            for (int slot = 0; slot < numSlots; ++slot)
            {
                const auto running = runs (lane, slot);
                if (running && stale[(size_t) lane][(size_t) slot])
                    designSlot (lane, slot);
                setLane (runningSlots[(size_t) slot], lane, running);
            }
        for (int slot = 0; slot < numSlots; ++slot)
        {
            anyRunning[(size_t) slot] = any (runningSlots[(size_t) slot]);
            auto everyUsedLane = true;
            for (int lane = 0; lane < lanesInUse; ++lane)
                everyUsedLane = everyUsedLane && runs (lane, slot);
            allRunning[(size_t) slot] = everyUsedLane;
        }
    }

    float sampleRate = 44100.0f;
    std::array<Biquad<T>, numSlots> slots;
    std::array<Mask, numSlots> runningSlots {};
    std::array<bool, numSlots> anyRunning {}, allRunning {};
    int lanesInUse = numLanes;
    std::array<std::array<Band, numBands>, numLanes> bands {};
    std::array<bool, numLanes> lowShelves {}, highShelves {};
    std::array<std::array<bool, numSlots>, numLanes> stale {};
};
} // namespace quorvane::dsp
