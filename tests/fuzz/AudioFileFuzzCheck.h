#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::fuzz
{
/** Reads the given bytes as the renderer reads an input file (WAV, AIFF or
    FLAC through libsndfile, with its checks), to the end or to the first
    error. A file it accepts must report one or two channels at a usable rate;
    any violation is reported on stderr and aborts the process. */
void readAudioFileAndCheck (const std::uint8_t* data, std::size_t size);
} // namespace quorvane::fuzz
