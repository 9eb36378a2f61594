#include "testhost/LockWaitCounter.h"

#include <cerrno>
#include <pthread.h>

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TYMBA_SANITIZER_LOCKS 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define TYMBA_SANITIZER_LOCKS 1
 #endif
#endif

namespace
{
thread_local bool counting = false;
thread_local long blockingLocks = 0;
thread_local long waits = 0;
} // namespace

namespace lockWaitCounter
{
Scope::Scope() { counting = true; }
Scope::~Scope() { counting = false; }
long blockingLocksOnThisThread() noexcept { return blockingLocks; }
long waitsOnThisThread() noexcept { return waits; }
void resetThisThread() noexcept { blockingLocks = waits = 0; }

#if TYMBA_SANITIZER_LOCKS
bool available() noexcept { return false; }
#else
bool available() noexcept { return true; }
#endif
} // namespace lockWaitCounter

#if ! TYMBA_SANITIZER_LOCKS
// glibc's own entry point under its second, versioned name; the definition
// below, in the executable, stands in front of it for every caller.
extern "C" int glibcMutexLock (pthread_mutex_t* mutex);
__asm__ (".symver glibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (counting)
    {
        ++blockingLocks;

        // A recursive mutex this thread already owns is taken by the try.
        const int tried = pthread_mutex_trylock (mutex);

        if (tried == 0)
            return 0;

        if (tried == EBUSY)
            ++waits;
    }

    return glibcMutexLock (mutex);
}
#endif
