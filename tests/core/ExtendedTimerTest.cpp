#include "core/ExtendedTimer.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A timer on a clock the test moves by hand.
struct ManualTimer : ExtendedTimer
{
    ManualTimer() { setClock ([this] { return nowMs.load(); }); }

    std::atomic<juce::int64> nowMs { 1000 };
};
} // namespace

TEST (ExtendedTimer, RunsDueCallbacksLatestQueuedFirst)
{
    ManualTimer timer;
    std::string order;
    timer.callAfterDelay ([&] { order += "A"; }, 10, 0);
    timer.callAfterDelay ([&] { order += "B"; }, 10, 0);
    timer.callAfterDelay ([&] { order += "C"; }, 10, 0);
    timer.callAfterDelay ([&] { order += "late"; }, 50, 0);

    timer.nowMs += 10;
    timer.runDueCallbacks();
    EXPECT_EQ (order, "") << "due means strictly earlier than now";

    timer.nowMs += 1;
    timer.runDueCallbacks();
    EXPECT_EQ (order, "CBA");
    EXPECT_EQ (timer.getNumQueuedCallbacks(), 1u);
}

TEST (ExtendedTimer, SameNonZeroIdReplacesAndKeepsTheOthersInOrder)
{
    ManualTimer timer;
    std::vector<std::string> ran;
    timer.callAfterDelay ([&] { ran.push_back ("x"); }, 5, 0);
    timer.callAfterDelay ([&] { ran.push_back ("first 7"); }, 5, 7);
    timer.callAfterDelay ([&] { ran.push_back ("y"); }, 5, 0);
    timer.nowMs += 3;
    timer.callAfterDelay ([&] { ran.push_back ("second 7"); }, 5, 7);

    EXPECT_EQ (timer.getNumQueuedCallbacks(), 3u);

    timer.nowMs += 3; // x and y due, the replacement not yet
    timer.runDueCallbacks();
    EXPECT_EQ (ran, (std::vector<std::string> { "y", "x" }));

    timer.nowMs += 3;
    timer.runDueCallbacks();
    EXPECT_EQ (ran, (std::vector<std::string> { "y", "x", "second 7" }));
}

TEST (ExtendedTimer, IdZeroNeverReplaces)
{
    ManualTimer timer;
    int runs = 0;
    timer.callAfterDelay ([&] { ++runs; }, 0, 0);
    timer.callAfterDelay ([&] { ++runs; }, 0, 0);
    timer.nowMs += 1;
    timer.runDueCallbacks();
    EXPECT_EQ (runs, 2);
}

TEST (ExtendedTimer, ZeroDelayRunsAtTheFirstTickAMillisecondLater)
{
    ManualTimer timer;
    bool ran = false;
    timer.callAfterDelay ([&] { ran = true; }, 0, 0);

    timer.runDueCallbacks();
    EXPECT_FALSE (ran);

    timer.nowMs += 1;
    timer.runDueCallbacks();
    EXPECT_TRUE (ran);
}

TEST (ExtendedTimer, CallbackQueuedByACallbackWaitsForTheNextPass)
{
    ManualTimer timer;
    int inner = 0;
    timer.callAfterDelay ([&] { timer.callAfterDelay ([&] { ++inner; }, 0, 0); }, 0, 0);

    timer.nowMs += 1;
    timer.runDueCallbacks();
    EXPECT_EQ (inner, 0);

    timer.nowMs += 1;
    timer.runDueCallbacks();
    EXPECT_EQ (inner, 1);
}

TEST (ExtendedTimer, ClearDropsEverythingQueuedBeforeIt)
{
    ManualTimer timer;
    int runs = 0;
    timer.callAfterDelay ([&] { runs += 1; }, 0, 3);
    timer.callAfterDelay ([&] { runs += 10; }, 0, 0);
    timer.clearCallbacks();
    timer.callAfterDelay ([&] { runs += 100; }, 0, 3);

    timer.nowMs += 1;
    timer.runDueCallbacks();
    EXPECT_EQ (runs, 100);
}

TEST (ExtendedTimer, TicksOfTheFrameworkTimerRunTheQueue)
{
    ExtendedTimer timer;
    std::atomic<bool> ran { false };
    timer.callAfterDelay ([&] { ran = true; }, 0, 0);
    timer.startTimer (1);

    // The message loop stands in for the host's; it stops as soon as the callback ran.
    EXPECT_TRUE (TestHost::pumpMessagesUntil ([&] { return ran.load(); }, 10000));
}

// Destroying a timer on another thread while one of its callbacks runs and
// queues another: the destructor must wait for the callback without holding
// the lock that callAfterDelay needs.
TEST (ExtendedTimerThreads, DestructionOffTheMessageThreadDoesNotDeadlockWithAQueuingCallback)
{
    std::atomic<bool> dying { false };

    struct Dying : ManualTimer
    {
        explicit Dying (std::atomic<bool>& flag) : dyingFlag (flag) {}
        ~Dying() override { dyingFlag = true; }
        std::atomic<bool>& dyingFlag;
    };

    auto* timer = new Dying (dying);
    ExtendedTimer* base = timer;
    std::atomic<bool> callbackStarted { false }, queued { false };

    timer->callAfterDelay ([&]
    {
        callbackStarted = true;

        while (! dying)
            std::this_thread::yield();

        // Give the base destructor time to reach its wait; either order must work.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        // Not through the vtable, which the destructor on the other thread is rewriting.
        base->ExtendedTimer::callAfterDelay ([] {}, 0, 0);
        queued = true;
    }, 0, 0);
    timer->nowMs += 1;

    std::thread messageThread ([&] { base->ExtendedTimer::runDueCallbacks(); });

    while (! callbackStarted)
        std::this_thread::yield();

    delete timer;
    messageThread.join();

    EXPECT_TRUE (queued);
}
