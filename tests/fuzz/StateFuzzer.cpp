// libFuzzer entry point for restoring saved states.
#include "StateFuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    quorvane::fuzz::restoreAndCheck (data, size);
    return 0;
}
