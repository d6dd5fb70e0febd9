#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::fuzz
{
/** Restores the given bytes as a saved state into a long-lived processor, then
    checks that every parameter is finite and inside its range, that the engine
    holds the same values, and that a block of audio comes out finite and within
    full scale. Any violation is reported on stderr and aborts the process. */
void restoreAndCheck (const std::uint8_t* data, std::size_t size);
} // namespace quorvane::fuzz
