#pragma once

#include "Units.h"

#include <array>

namespace quorvane::dsp
{
/** The three chain inputs after pan routing and flip. */
template <typename T>
struct RoutedInputs
{
    T midBus, leftChainInput, rightChainInput;
};

/** The columns' own strips: phase, mute and volume of the Left, Mid and Right
    columns, their pan routing into the left, mid and right buses, and the
    flips that let the side chains take each other's bus. T is float or
    lanes::Vec (consecutive samples); each lane computes what a float strip does. */
template <typename T>
class ChannelStrip
{
public:
    enum Column
    {
        left,
        mid,
        right
    };

    struct ColumnSettings
    {
        bool phase = false, mute = false;
        float volumeDb = 0.0f, pan = 0.0f;
        bool flip = false; // only the side columns have one
    };

    void setColumn (Column column, const ColumnSettings& settings) noexcept
    {
        auto& c = columns[(size_t) column];
        if (! (settings.volumeDb == c.settings.volumeDb))
            c.volumeGain = gainFromDecibels (settings.volumeDb);
        c.settings = settings;
    }

    /** The left column takes the side signal, the mid column the mid signal,
        the right column the side signal again. */
    RoutedInputs<T> process (T leftIn, T midIn, T rightIn) const noexcept
    {
        const auto l = strip (leftIn, columns[left]);
        const auto m = strip (midIn, columns[mid]);
        const auto r = strip (rightIn, columns[right]);

        T leftBus {}, rightBus {}, midBus {};
        routeSideColumn (l, columns[left].settings.pan, leftBus, midBus, rightBus);
        routeMidColumn (m, columns[mid].settings.pan, leftBus, midBus, rightBus);
        routeSideColumn (r, columns[right].settings.pan, leftBus, midBus, rightBus);

        const auto leftFlip = columns[left].settings.flip;
        const auto rightFlip = columns[right].settings.flip;
        if (leftFlip && rightFlip)
            return { midBus, rightBus, rightBus };
        if (leftFlip)
            return { midBus, leftBus, leftBus + rightBus };
        if (rightFlip)
            return { midBus, leftBus + rightBus, rightBus };
        return { midBus, leftBus, rightBus };
    }

private:
    struct ColumnState
    {
        ColumnSettings settings;
        float volumeGain = 1.0f;
    };

    static T strip (T x, const ColumnState& column) noexcept
    {
        if (column.settings.phase)
            x = -x;
        if (column.settings.mute)
            x = T {};
        return x * column.volumeGain;
    }

    // Side columns keep their sign when panned left; panned right they take
    // the polarity the side signal has in the right channel.
    static void routeSideColumn (T x, float pan, T& leftBus, T& midBus, T& rightBus) noexcept
    {
        const auto amount = std::abs (pan) / 100.0f;
        if (pan < 0.0f)
        {
            leftBus += amount * x;
            midBus += (1.0f - amount) * x;
        }
        else
        {
            rightBus += amount * x;
            midBus += -((1.0f - amount) * x);
        }
    }

    static void routeMidColumn (T x, float pan, T& leftBus, T& midBus, T& rightBus) noexcept
    {
        const auto amount = std::abs (pan) / 100.0f;
        if (pan < 0.0f)
            leftBus += amount * x;
        else
            rightBus += -(amount * x);
        midBus += (1.0f - amount) * x;
    }

    std::array<ColumnState, 3> columns;
};
} // namespace quorvane::dsp
