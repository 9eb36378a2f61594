#include "core/ExtendedTimer.h"

#include <algorithm>
#include <thread>

namespace
{
// The timers whose callbacks the current thread is running, innermost last, so
// that a callback destroying its own timer is caught.
thread_local std::vector<const ExtendedTimer*> runningOnThisThread;

struct RunningMark
{
    explicit RunningMark (const ExtendedTimer* timer) { runningOnThisThread.push_back (timer); }
    ~RunningMark() { runningOnThisThread.pop_back(); }
};

bool isRunningOnThisThread (const ExtendedTimer* timer)
{
    return std::find (runningOnThisThread.begin(), runningOnThisThread.end(), timer) != runningOnThisThread.end();
}
} // namespace

ExtendedTimer::ExtendedTimer() = default;

ExtendedTimer::~ExtendedTimer()
{
    // A callback that destroys the timer running it is a programming error.
    const bool destroyedFromOwnCallback = isRunningOnThisThread (this);
    jassert (! destroyedFromOwnCallback);

    shuttingDown = true;
    stopTimer();

    {
        const juce::ScopedLock cl (callbackLock);
        const juce::ScopedLock ql (queueLock);
        queue.clear();
    }

    // Waiting without callbackLock: a running callback that queues another one
    // would otherwise wait for this destructor while it waits for the callback.
    const int ownRuns = destroyedFromOwnCallback ? 1 : 0;

    while (runningCallbacks.load() > ownRuns)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

void ExtendedTimer::timerCallback()
{
    runDueCallbacks();
}

juce::int64 ExtendedTimer::monotonicMs() noexcept
{
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}

void ExtendedTimer::setClock (Clock newClock)
{
    const juce::ScopedLock cl (callbackLock);
    clock = std::move (newClock);
}

juce::int64 ExtendedTimer::now() const
{
    return clock ? clock() : monotonicMs();
}

void ExtendedTimer::callAfterDelay (std::function<void()> callback, juce::int64 delayMs, int id)
{
    const juce::ScopedLock cl (callbackLock);

    if (shuttingDown.load())
        return;

    if (id != 0)
    {
        const juce::ScopedLock ql (queueLock);
        const auto existing = std::find_if (queue.begin(), queue.end(),
                                            [&] (const TimerEntry& e) { return e.owner == this && e.id == id; });
        if (existing != queue.end())
            queue.erase (existing);
    }

    TimerEntry entry { std::move (callback), now() + delayMs, this, id };

    const juce::ScopedLock ql (queueLock);
    queue.push_back (std::move (entry));
}

void ExtendedTimer::runDueCallbacks()
{
    // Every entry that is due is taken out before any of them runs, latest
    // queued first; the callbacks run after callbackLock is released so that
    // other threads can queue meanwhile.
    std::vector<TimerEntry> due;

    {
        const juce::ScopedLock cl (callbackLock);

        for (;;)
        {
            const auto time = now();
            const juce::ScopedLock ql (queueLock);
            const auto first = std::find_if (queue.begin(), queue.end(),
                                             [time] (const TimerEntry& e) { return e.dueMs < time; });
            if (first == queue.end())
                break;

            due.push_back (std::move (*first));
            queue.erase (first);
        }

        runningCallbacks += (int) due.size();
    }

    const RunningMark mark (this);

    for (auto entry = due.rbegin(); entry != due.rend(); ++entry)
    {
        if (entry->callback && ! shuttingDown.load())
            entry->callback();

        --runningCallbacks;
    }
}

void ExtendedTimer::clearCallbacks()
{
    const juce::ScopedLock ql (queueLock);
    queue.clear();
}

size_t ExtendedTimer::getNumQueuedCallbacks() const
{
    const juce::ScopedLock ql (queueLock);
    return queue.size();
}
