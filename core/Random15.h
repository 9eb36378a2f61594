#pragma once

#include <cstdint>

// The engine's noise and jitter were written against a C library whose rand()
// yields 0..32767; this reproduces that range without glibc's lock and its
// 31-bit values. State lives with its user, never shared between threads.
class Random15
{
public:
    static constexpr int maxValue = 32767;

    explicit Random15 (std::uint32_t seed = 1) noexcept : state (seed) {}

    int next() noexcept
    {
        state = state * 214013u + 2531011u;
        return (int) ((state >> 16) & 0x7fffu);
    }

    void seed (std::uint32_t newSeed) noexcept { state = newSeed; }

private:
    std::uint32_t state;
};

// The calling thread's own generator, for code that has no state of its own.
int rand15() noexcept;
