/*
 * Exercises the event bus through EventRecorder listeners that log what they receive and can react
 * from inside a delivery. The single-threaded tests cover order, duplicates, nesting, disabling,
 * and listeners that leave while an event is on its way. The nesting depth and eventLock are
 * shared by every bus in the process, so some tests set or hold them directly. The last two tests
 * bring in other threads, to show that a try-publish gives up on a held lock and that dropping a
 * bus does not deadlock with a broadcast.
 */
#include "core/EventBus.h"
#include "core/ProcessWide.h"
#include "testhost/EventRecorder.h"
#include "testhost/LockHeldElsewhere.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace
{
std::shared_ptr<EventAggregator> makeBus()
{
    return std::make_shared<EventAggregator> ("test");
}
} // namespace

TEST (EventBus, UnnamedAggregatorGetsADebugName)
{
    EXPECT_EQ (EventAggregator ("").getName(), "no debug name");
    EXPECT_EQ (EventAggregator ("eventAggregator").getName(), "eventAggregator");
}

TEST (EventBus, DeliversInSubscriptionOrderOnlyToMatchingIds)
{
    auto bus = makeBus();
    std::vector<int> order;
    // No ids are passed, so the recorders start unsubscribed and the test decides the order below.
    EventRecorder a (bus), b (bus), c (bus);
    a.handler = [&] (int, int) { order.push_back (1); };
    b.handler = [&] (int, int) { order.push_back (2); };
    c.handler = [&] (int, int) { order.push_back (3); };

    // b subscribes before a although a was built first, so the expected { 2, 1 } can come from
    // subscription order alone.
    bus->subscribe (kEventRefreshGui, &b);
    bus->subscribe (kEventRefreshGui, &a);
    bus->subscribe (kEventNotePlayed, &c);

    EXPECT_TRUE (bus->publishGuarded (kEventRefreshGui, 1, false));
    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));
    EXPECT_TRUE (c.events.empty());
}

TEST (EventBus, SubscribingTwiceLeavesOnePair)
{
    auto bus = makeBus();
    EventRecorder listener (bus);
    bus->subscribe (kEventSlotSelected, &listener);
    bus->subscribe (kEventSlotSelected, &listener);

    // The second subscribe of the same id and listener adds nothing; a duplicate pair would
    // deliver the event twice.
    EXPECT_EQ (bus->getNumSubscriptions(), 1u);
    bus->publishGuarded (kEventSlotSelected, 4, false);
    EXPECT_EQ (listener.events.size(), 1u);
}

TEST (EventBus, NestedEventsAreDroppedUnlessNestingIsAllowedUpToDepthThree)
{
    auto bus = makeBus();
    EventRecorder listener (bus);
    bus->subscribe (kEventParameterChanged, &listener);
    bus->subscribe (kEventRefreshGui, &listener);

    int deepest = 0;
    listener.handler = [&] (int id, int value)
    {
        if (id != kEventParameterChanged)
            return;

        // Read inside the handler, so it counts the delivery now running: 1 for the outermost.
        deepest = std::max (deepest, eventNestingDepth);
        // A plain nested publish is dropped...
        EXPECT_FALSE (bus->publishGuarded (kEventRefreshGui, 0, false));
        // ...while parameter changes go on nesting to depth 3.
        bus->publishGuarded (kEventParameterChanged, value + 1, true);
    };

    EXPECT_TRUE (bus->publishGuarded (kEventParameterChanged, 0, true));

    std::vector<int> values;
    for (const auto& [id, value] : listener.events)
    {
        EXPECT_EQ (id, kEventParameterChanged);
        values.push_back (value);
    }

    EXPECT_EQ (values, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (deepest, 4);
    // The depth has to unwind fully, or later plain publishes would be taken for nested ones and
    // dropped.
    EXPECT_EQ (eventNestingDepth, 0);
}

TEST (EventBus, NewAggregatorResetsTheNestingCounter)
{
    {
        const juce::ScopedLock sl (eventLock);
        // Fakes a leftover depth; the constructor below is the one step that can bring it back to
        // 0 before the check.
        eventNestingDepth = 2;
    }

    EventAggregator fresh ("fresh");
    const juce::ScopedLock sl (eventLock);
    EXPECT_EQ (eventNestingDepth, 0);
}

TEST (EventBus, DisabledBusDeliversNothingWhileOthersStillReceiveBroadcasts)
{
    auto first = makeBus();
    auto second = makeBus();
    EventRecorder one (first), two (second);
    first->subscribe (kEventSampleRateChanged, &one);
    second->subscribe (kEventSampleRateChanged, &two);

    first->disable();
    // A disabled bus reports false to a direct publish and is also passed over by the broadcast,
    // while its subscription stays in place.
    EXPECT_FALSE (first->publishGuarded (kEventSampleRateChanged, 0, false));
    EventAggregator::broadcastToAll (kEventSampleRateChanged, 0);

    EXPECT_TRUE (one.events.empty());
    EXPECT_EQ (two.events.size(), 1u);
}

TEST (EventBus, DisabledListenerIsSkipped)
{
    auto bus = makeBus();
    EventRecorder listener (bus);
    bus->subscribe (kEventStateLoaded, &listener);
    // Switches off the listener and not its subscription, so the delivery itself has to check the
    // flag.
    listener.enabled = false;

    bus->publishGuarded (kEventStateLoaded, 0, false);
    EXPECT_TRUE (listener.events.empty());
}

TEST (EventBus, DestroyedListenerLeavesNoPairBehind)
{
    auto bus = makeBus();
    EventRecorder stays (bus);
    bus->subscribe (kEventRefreshGui, &stays);

    {
        EventRecorder goes (bus);
        bus->subscribe (kEventRefreshGui, &goes);
        bus->subscribe (kEventSlotSelected, &goes);
        bus->subscribe (kEventNotePlayed, &goes);
        // One pair for stays and three for goes; the end of this block destroys goes, whose
        // destructor must take out all three at once.
        EXPECT_EQ (bus->getNumSubscriptions(), 4u);
    }

    EXPECT_EQ (bus->getNumSubscriptions(), 1u);
    EXPECT_TRUE (bus->isSubscribed (kEventRefreshGui, &stays));
}

TEST (EventBus, NullListenerAndNullUnsubscribeAreHarmless)
{
    auto bus = makeBus();
    bus->subscribe (kEventRefreshGui, nullptr);
    bus->unsubscribe (nullptr);
    // True although nobody is subscribed: the result tells that the event was not refused, not
    // that a listener received it.
    EXPECT_TRUE (bus->publishGuarded (kEventRefreshGui, 0, false));
}

// Listeners that leave while an event is being delivered: the delivery walks
// the live list, so it must neither call them afterwards nor skip the rest.
TEST (EventBus, ListenersUnsubscribedOrDestroyedMidDeliveryAreNotCalledAfterwards)
{
    auto bus = makeBus();
    std::vector<std::string> calls;

    auto first = std::make_unique<EventRecorder> (bus);
    auto second = std::make_unique<EventRecorder> (bus);
    auto third = std::make_unique<EventRecorder> (bus);
    auto fourth = std::make_unique<EventRecorder> (bus);

    for (auto* l : { first.get(), second.get(), third.get(), fourth.get() })
        bus->subscribe (kEventRefreshGui, l);

    // first unsubscribes itself but is not destroyed here, because its own handler is still
    // running.
    first->handler = [&] (int, int)
    {
        calls.push_back ("first");
        bus->unsubscribe (first.get()); // itself, before the cursor
        third.reset();                  // a later one, destroyed outright
    };
    second->handler = [&] (int, int) { calls.push_back ("second"); };
    fourth->handler = [&] (int, int)
    {
        calls.push_back ("fourth");
        // second has already had its turn, so it appears in this round's calls but must be gone
        // from the next.
        second.reset(); // an earlier one
    };

    bus->publishGuarded (kEventRefreshGui, 1, false);
    EXPECT_EQ (calls, (std::vector<std::string> { "first", "second", "fourth" }));

    calls.clear();
    // Of the four, fourth is the one still subscribed. Its handler resets second again, which does
    // nothing on an empty pointer.
    bus->publishGuarded (kEventRefreshGui, 1, false);
    EXPECT_EQ (calls, (std::vector<std::string> { "fourth" }));
}

TEST (EventBus, TryPublishDropsInsteadOfWaitingForAnotherThread)
{
    auto bus = makeBus();
    EventRecorder listener (bus);
    bus->subscribe (kEventNotePlayed, &listener);

    {
        // The lock must be held by another thread, since a juce::CriticalSection lets its owner in
        // again. The helper's constructor returns once the lock is taken and its destructor waits
        // for the release, so the publish after this block finds it free.
        const LockHeldElsewhere held (eventLock);
        EXPECT_FALSE (bus->tryPublishGuarded (kEventNotePlayed, 3, false));
    }

    EXPECT_TRUE (bus->tryPublishGuarded (kEventNotePlayed, 3, false));
    EXPECT_EQ (listener.events.size(), 1u);
}

// A listener that holds the last reference to its bus: destroying it must not
// destroy the bus inside eventLock, or it would take the registry lock in the
// opposite order to a broadcast running on another thread.
TEST (EventBusThreads, LastReferenceDroppedByAListenerDoesNotInvertLockOrder)
{
    std::atomic<bool> stop { false };
    std::promise<void> finished;
    auto done = finished.get_future();

    // Keeps broadcasts running for as long as the other thread creates and drops buses, so that
    // the two lock orders have many chances to collide.
    std::thread broadcaster ([&stop]
    {
        while (! stop)
            EventAggregator::broadcastToAll (kEventRefreshGui, 0);
    });

    std::thread dropper ([&finished]
    {
        for (int i = 0; i < 2000; ++i)
        {
            // The temporary from makeBus is moved into the listener and the test keeps no
            // reference of its own, so the reset below ends the bus as well.
            auto listener = std::make_unique<EventRecorder> (makeBus());
            listener->aggregator->subscribe (kEventRefreshGui, listener.get());
            listener.reset();
        }

        // Signals through a future because join has no time limit, whereas wait_for can give up.
        finished.set_value();
    });

    // A lock-order inversion deadlocks the two threads: the test then fails
    // instead of hanging, and leaves them behind.
    const bool inTime = done.wait_for (std::chrono::seconds (60)) == std::future_status::ready;
    // Must come before the joins, as the broadcaster loops until it sees this.
    stop = true;

    if (! inTime)
    {
        // FAIL returns from the test at once, and destroying a std::thread that is still joinable
        // would terminate the whole process before the failure is reported.
        broadcaster.detach();
        dropper.detach();
        FAIL() << "dropping listeners deadlocked against a broadcast";
    }

    dropper.join();
    broadcaster.join();
}
