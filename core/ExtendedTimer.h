#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

// A message-thread timer with a queue of delayed callbacks. callAfterDelay may
// be called from any thread; the callbacks run on the message thread at the
// first tick after they are due. A non-zero id replaces the queued entry with
// the same id, so that repeated requests collapse into one.
class ExtendedTimer : public juce::Timer
{
public:
    using Clock = std::function<juce::int64()>;

    ExtendedTimer();
    ~ExtendedTimer() override;

    void timerCallback() override;

    virtual void callAfterDelay (std::function<void()> callback, juce::int64 delayMs, int id);
    virtual void runDueCallbacks();
    virtual void clearCallbacks();

    size_t getNumQueuedCallbacks() const;

    // Milliseconds from a monotonic clock; tests replace it to run without sleeping.
    void setClock (Clock newClock);
    static juce::int64 monotonicMs() noexcept;

private:
    struct TimerEntry
    {
        std::function<void()> callback;
        juce::int64 dueMs = 0;
        ExtendedTimer* owner = nullptr;
        int id = 0;
    };

    juce::int64 now() const;

    juce::CriticalSection callbackLock;
    juce::CriticalSection queueLock;
    std::atomic<int> runningCallbacks { 0 };
    std::atomic<bool> shuttingDown { false };
    std::vector<TimerEntry> queue;
    Clock clock;
};
