// libFuzzer entry point for reading audio files.
#include "AudioFileFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    quorvane::fuzz::readAudioFileAndCheck (data, size);
    return 0;
}
