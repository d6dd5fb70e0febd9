#pragma once

#include <atomic>

namespace quorvane::test
{
/** Counts heap allocations made on the current thread while an instance is
    alive (the test binary replaces the global operator new). */
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();
    long count() const;
};
} // namespace quorvane::test
