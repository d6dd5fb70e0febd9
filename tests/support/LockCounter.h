#pragma once

namespace quorvane::test
{
/** Counts the pthread mutex and read-write lock acquisitions made on the current
    thread while an instance is alive (the test binary interposes those calls;
    the framework's CriticalSection and std::mutex both go through them). */
class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();
    long count() const;
};

/** Runs body in a forked child process in which every system call other than
    exiting kills the process (a seccomp filter). Returns the child's exit code,
    or -signal when it was killed, e.g. -SIGSYS for a system call. */
int runWithoutSystemCalls (int (*body) (void*), void* context);
} // namespace quorvane::test
