#pragma once

// Counts, per thread while counting is on, the blocking mutex acquisitions
// (pthread_mutex_lock, which juce::CriticalSection and std::mutex use) and
// how many of them found the mutex held by another thread and had to wait.
// Try-locks are not counted: a failed try skips work, it never waits.
// Under the sanitizers, which bring their own pthread_mutex_lock, nothing is
// counted and available() says so.
namespace lockWaitCounter
{
struct Scope
{
    Scope();
    ~Scope();
};

bool available() noexcept;
long blockingLocksOnThisThread() noexcept;
long waitsOnThisThread() noexcept;
void resetThisThread() noexcept;
} // namespace lockWaitCounter
