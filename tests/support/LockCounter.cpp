/*
 * Counts lock calls per thread by defining four pthread lock functions in the test binary, so
 * calls resolve here first. Each call bumps a thread-local count while a ScopedLockCounter is
 * alive, then forwards to the C library's version. runWithoutSystemCalls forks a child that runs a
 * callback under a seccomp filter permitting only exit_group, and turns the child's fate into a
 * return value.
 */
#include "LockCounter.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>


namespace
{
// Thread-local, so locks taken on other threads never reach the count.
thread_local bool counting = false;
thread_local long locks = 0;

inline void note()
{
    if (counting)
        ++locks;
}

/** The C library's own function of that name, looked up once. */
template <typename Function>
Function next (std::atomic<Function>& cache, const char* name)
{
    // Two threads may both miss and call dlsym; each stores the same pointer.
    auto f = cache.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        f = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
        if (f == nullptr)
            std::abort();
        cache.store (f, std::memory_order_release);
    }
    return f;
}

using MutexFunction = int (*) (pthread_mutex_t*);
using RwLockFunction = int (*) (pthread_rwlock_t*);
std::atomic<MutexFunction> nextMutexLock { nullptr }, nextMutexTryLock { nullptr };
std::atomic<RwLockFunction> nextReadLock { nullptr }, nextWriteLock { nullptr };
} // namespace

// Counted before forwarding, so a failed trylock still counts.
extern "C" int pthread_mutex_lock (pthread_mutex_t* m) noexcept { note(); return next (nextMutexLock, "pthread_mutex_lock") (m); }
extern "C" int pthread_mutex_trylock (pthread_mutex_t* m) noexcept { note(); return next (nextMutexTryLock, "pthread_mutex_trylock") (m); }
extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* l) noexcept { note(); return next (nextReadLock, "pthread_rwlock_rdlock") (l); }
extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* l) noexcept { note(); return next (nextWriteLock, "pthread_rwlock_wrlock") (l); }

namespace quorvane::test
{
ScopedLockCounter::ScopedLockCounter()
{
    // Counters do not nest: an inner one's destructor stops counting for the outer one too.
    locks = 0;
    counting = true;
}
ScopedLockCounter::~ScopedLockCounter() { counting = false; }
long ScopedLockCounter::count() const { return locks; }

int runWithoutSystemCalls (int (*body) (void*), void* context)
{
    const auto child = fork();
    // Values of -1000 and below keep failures in the parent apart from exit codes and -signal
    // results.
    if (child < 0)
        return -1000;

    if (child == 0)
    {
        // Loads the system call number; exit_group jumps to allow, and anything else falls through
        // to kill.
        sock_filter filter[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, (unsigned) offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, __NR_exit_group, 0, 1),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        };
        sock_fprog program { (unsigned short) (sizeof (filter) / sizeof (filter[0])), filter };
        // NO_NEW_PRIVS lets an unprivileged process install the filter; either failure exits with
        // 101.
        if (prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit (101);

        const auto result = body (context);
        // A raw exit_group, since exit() could run handlers that make other system calls and get
        // the child killed.
        syscall (SYS_exit_group, result);
        for (;;) {}
    }

    int status = 0;
    if (waitpid (child, &status, 0) != child)
        return -1001;
    if (WIFEXITED (status))
        return WEXITSTATUS (status);
    if (WIFSIGNALED (status))
        return -WTERMSIG (status);
    return -1002;
}
} // namespace quorvane::test
