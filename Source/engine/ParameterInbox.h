#pragma once

#include "Parameters.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quorvane
{
/** Which of the 76 parameters moved: one bit per parameter index. */
class MovedSet
{
public:
    static constexpr int numWords = (numParameters + 63) / 64;

    void add (int index) noexcept { words[(size_t) (index / 64)] |= bitOf (index); }
    bool contains (int index) const noexcept { return (words[(size_t) (index / 64)] & bitOf (index)) != 0; }
    bool empty() const noexcept
    {
        for (auto w : words)
            if (w != 0)
                return false;
        return true;
    }

    static MovedSet all() noexcept
    {
        MovedSet s;
        for (int i = 0; i < numParameters; ++i)
            s.add (i);
        return s;
    }

    /** Calls visit (index) for every member, in index order. */
    template <typename Visit>
    void forEach (Visit&& visit) const noexcept
    {
        for (int w = 0; w < numWords; ++w)
            for (auto bits = words[(size_t) w]; bits != 0; bits &= bits - 1)
                visit (w * 64 + countTrailingZeros (bits));
    }

    std::array<std::uint64_t, numWords> words {};

private:
    static std::uint64_t bitOf (int index) noexcept { return std::uint64_t { 1 } << (index % 64); }
    static int countTrailingZeros (std::uint64_t bits) noexcept { return __builtin_ctzll (bits); }
};

/** Where parameter values reach the engine: the host-side raw values, and one
    flag per parameter that any thread sets when the value moves. The audio
    thread takes the flags once per sub-block and reads only the values they
    name; nothing is copied on the thread of the change. Lock-free throughout. */
class ParameterInbox
{
public:
    /** The raw value of each parameter, in index order; set once before use. */
    void connect (const std::array<std::atomic<float>*, numParameters>& values) noexcept { rawValues = values; }
    bool isConnected() const noexcept { return rawValues[0] != nullptr; }

    /** Any thread: the parameter at `index` has a new value. */
    void markMoved (int index) noexcept
    {
        if (index < 0 || index >= numParameters)
            return;
        moved[(size_t) (index / 64)].fetch_or (std::uint64_t { 1 } << (index % 64), std::memory_order_release);
    }

    /** The audio thread: the parameters that moved since the last call. */
    MovedSet takeMoved() noexcept
    {
        MovedSet s;
        for (size_t w = 0; w < moved.size(); ++w)
            if (moved[w].load (std::memory_order_relaxed) != 0)
                s.words[w] = moved[w].exchange (0, std::memory_order_acquire);
        return s;
    }

    float read (int index) const noexcept { return rawValues[(size_t) index]->load (std::memory_order_relaxed); }

private:
    std::array<std::atomic<float>*, numParameters> rawValues {};
    std::array<std::atomic<std::uint64_t>, MovedSet::numWords> moved {};
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};
} // namespace quorvane
