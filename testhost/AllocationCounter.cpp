/*
 * Each thread keeps its own flag and running total, and an allocation adds to the total when that
 * thread's flag is on. A Scope switches the flag, while the total carries on from one Scope to the
 * next until resetThisThread, so a caller can take the difference of two readings. Without a
 * sanitizer, the replaced operator new forms go through allocate or allocateAligned, which note
 * the request before asking for memory. Under a sanitizer, a malloc hook does the noting.
 */
#include "testhost/AllocationCounter.h"

#include <cstdlib>
#include <new>

// AddressSanitizer and ThreadSanitizer bring their own operator new, and a
// second definition does not link beside ThreadSanitizer's; there the counter
// listens to the sanitizer's allocator instead of replacing operator new.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TYMBA_SANITIZER_ALLOCATOR 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define TYMBA_SANITIZER_ALLOCATOR 1
 #endif
#endif

#if TYMBA_SANITIZER_ALLOCATOR
 #include <sanitizer/allocator_interface.h>
#endif

namespace
{
thread_local bool counting = false;
// Thread-local like the flag, so it needs no atomics, and other threads' allocations do not show
// in it.
thread_local long allocations = 0;

void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}

#if TYMBA_SANITIZER_ALLOCATOR
void onSanitizerMalloc (const volatile void*, std::size_t) { noteAllocation(); }
void onSanitizerFree (const volatile void*) {}

// Installed while the process loads, before any test starts a thread; the
// sanitizers refuse a pair without a free hook.
[[maybe_unused]] const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree) > 0;
#else
void* allocate (std::size_t size)
{
    noteAllocation();

    // malloc (0) may return null, which would look like a failure here; asking for one byte leaves
    // null to mean out of memory.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();

    const auto a = static_cast<std::size_t> (alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at alignment 16
    // become 35 / 16 * 16 = 32, and 0 bytes become 16.
    const auto rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;

    if (void* p = std::aligned_alloc (a, rounded))
        return p;

    throw std::bad_alloc();
}
#endif
} // namespace

namespace allocationCounter
{
// A flag and not a depth: the end of an inner Scope would also stop the count of an outer one on
// the same thread.
Scope::Scope() { counting = true; }
Scope::~Scope() { counting = false; }
long allocationsOnThisThread() noexcept { return allocations; }
void resetThisThread() noexcept { allocations = 0; }
} // namespace allocationCounter

#if ! TYMBA_SANITIZER_ALLOCATOR
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // Goes through allocate so that nothrow requests are counted too, and turns its bad_alloc into
    // the null this form must return.
    try { return allocate (size); } catch (...) { return nullptr; }
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}

// Both malloc and aligned_alloc memory is released with free, so the sized and aligned forms can
// ignore their extra arguments.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif
