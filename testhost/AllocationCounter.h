#pragma once

// Counts heap allocations made by the calling thread while counting is on.
// The test host stands for the audio thread with it: the audio path must not
// allocate at all.
namespace allocationCounter
{
struct Scope
{
    Scope();
    ~Scope();
};

long allocationsOnThisThread() noexcept;
void resetThisThread() noexcept;
} // namespace allocationCounter
