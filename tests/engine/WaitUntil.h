#pragma once

#include <juce_core/juce_core.h>

// Waits, yielding, for something another thread does (a kick render pass, a
// thread told to exit); false once the time is up, so that a fault fails the
// test instead of hanging it.
template <typename Predicate>
bool waitUntil (Predicate done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::Thread::yield();
    }

    return true;
}
