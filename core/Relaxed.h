#pragma once

#include <atomic>

// A value that several threads read and write whole, with no ordering between
// them: parameters, slot types, step bytes and the process-wide rate and tempo.
// Reads and writes look like plain ones so that the engine code stays readable.
template <typename T>
class Relaxed
{
public:
    constexpr Relaxed() noexcept : value (T {}) {}
    constexpr Relaxed (T initial) noexcept : value (initial) {}
    Relaxed (const Relaxed& other) noexcept : value (other.load()) {}

    Relaxed& operator= (T newValue) noexcept { store (newValue); return *this; }
    Relaxed& operator= (const Relaxed& other) noexcept { store (other.load()); return *this; }

    operator T() const noexcept { return load(); }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};

static_assert (sizeof (Relaxed<double>) == sizeof (double), "parameter values keep the size of a double");
static_assert (sizeof (Relaxed<unsigned char>) == 1, "step bytes keep their byte layout");
