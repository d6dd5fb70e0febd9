#pragma once

#include "AllocationCounter.h"
#include "LockCounter.h"

#include <JuceHeader.h>

namespace quorvane::test
{
/** What one processBlock did that the audio thread must not do. */
struct AudioThreadCounts
{
    long locks = 0, allocations = 0;
};

/** Runs one block and counts the locks it took and the allocations it made;
    the counters stop before the caller checks them (a failing check allocates). */
inline AudioThreadCounts processCounted (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                                         juce::MidiBuffer& midi)
{
    ScopedLockCounter lockCounter;
    ScopedAllocationCounter allocationCounter;
    processor.processBlock (buffer, midi);
    return { lockCounter.count(), allocationCounter.count() };
}
} // namespace quorvane::test
