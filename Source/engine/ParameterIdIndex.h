#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvane
{
/** The catalogue index of a parameter from the address of its ID text, in
    constant time. The value-tree state hands each listener the parameter's own
    ID string, so the address of its text names the parameter without reading
    it; hosts send such changes many times per block, on the audio thread, where
    a search through the catalogue cost more than the rest of the listener. */
class ParameterIdIndex
{
public:
    static constexpr int capacity = 128;

    /** Not while find() may run. Returns false, adding nothing, when full. */
    bool add (const void* text, int index) noexcept
    {
        if (text == nullptr)
            return false;
        auto slot = slotOf (text);
        while (entries[slot].text != nullptr && entries[slot].text != text)
            slot = next (slot);
        if (entries[slot].text == nullptr)
        {
            if (count == capacity)
                return false;
            ++count;
        }
        entries[slot] = { text, index };
        return true;
    }

    /** The index added with this text, or -1. */
    int find (const void* text) const noexcept
    {
        for (auto slot = slotOf (text); entries[slot].text != nullptr; slot = next (slot))
            if (entries[slot].text == text)
                return entries[slot].index;
        return -1;
    }

private:
    // Twice the slots there can be entries, so that a search for an unknown
    // text always reaches an empty slot, and probes stay short.
    static constexpr std::size_t numSlots = 2 * capacity;
    static_assert ((numSlots & (numSlots - 1)) == 0, "a power of two");

    // Fibonacci hashing: the multiplication spreads the address bits, which
    // are alike for strings allocated together, over the top bits.
    static std::size_t slotOf (const void* text) noexcept
    {
        constexpr int slotBits = 8;
        static_assert (std::size_t { 1 } << slotBits == numSlots);
        const auto mixed = static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (text)) * 0x9e3779b97f4a7c15ull;
        return static_cast<std::size_t> (mixed >> (64 - slotBits));
    }

    static std::size_t next (std::size_t slot) noexcept { return (slot + 1) & (numSlots - 1); }

    struct Entry
    {
        const void* text = nullptr;
        int index = -1;
    };
    std::array<Entry, numSlots> entries {};
    int count = 0;
};
} // namespace quorvane
