/*
 * Checks the list of components that the timer repaints: what counts as an entry, how ticks and a
 * fading display work together, and that the list can change on one thread while another ticks.
 * The tests call timerCallback themselves, so ticks come when the test wants them and not from a
 * running message loop.
 */
#include "widgets/ComponentRepaintTimer.h"

#include "widgets/ParameterShower.h"
#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <thread>

using namespace WidgetTestKit;

TEST (ComponentRepaintTimerTest, ListKeepsOneEntryPerComponent)
{
    ComponentRepaintTimer timer;
    juce::Component a, b;

    // Four calls leave two entries: the repeated component and the null pointer add nothing.
    timer.addComponent (&a);
    timer.addComponent (&a);
    timer.addComponent (nullptr);
    timer.addComponent (&b);
    EXPECT_EQ (timer.getNumComponents(), 2);

    juce::Component unlisted;
    timer.removeComponent (&unlisted);
    EXPECT_EQ (timer.getNumComponents(), 2);

    timer.removeComponent (&a);
    EXPECT_EQ (timer.getNumComponents(), 1);

    timer.startTimer (33);
    timer.stopAndClear();
    EXPECT_FALSE (timer.isTimerRunning());
    EXPECT_EQ (timer.getNumComponents(), 0);
}

TEST (ComponentRepaintTimerTest, TicksRepaintTheListedAndSkipAnIdleDisplay)
{
    ComponentRepaintTimer timer;
    // The shower reads this variable as its clock. It is declared first because the lambda holds a
    // reference to it.
    juce::uint32 now = 0;
    ParameterShower shower ("display", makeFont (9.0f), [&] { return now; });
    shower.setSize (100, 20);
    juce::Component plain;

    timer.addComponent (&shower);
    timer.addComponent (&plain);

    // Ticks go on for as long as the display fades; an idle display is never
    // painted again, so its fade state stays put.
    shower.showText ("x");

    // At most 200 ticks of 33 ms, which is 6.6 s of pretended time and no real waiting.
    for (int tick = 0; tick < 200 && shower.isActive(); ++tick)
    {
        timer.timerCallback();
        now += 33;
        paint (shower);
    }

    EXPECT_FALSE (shower.isActive());
    timer.timerCallback();
    EXPECT_FALSE (shower.isActive());
}

TEST (ComponentRepaintTimerTest, OtherThreadsMayAddAndRemoveWhileItTicks)
{
    ComponentRepaintTimer timer;
    juce::Component components[8];
    std::atomic<bool> done { false };

    std::thread other ([&]
    {
        for (int round = 0; round < 200; ++round)
            for (auto& c : components)
            {
                timer.addComponent (&c);
                timer.removeComponent (&c);
            }

        // Set after the last removal, so whoever sees it true knows that the list is no longer
        // being changed.
        done = true;
    });

    // Bounded, so that a deadlock fails the test (the unjoined thread ends the process) instead of hanging it.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    while (! done && juce::Time::getMillisecondCounter() < deadline)
        timer.timerCallback();

    ASSERT_TRUE (done);
    other.join();
    EXPECT_EQ (timer.getNumComponents(), 0);
}
