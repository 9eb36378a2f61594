/*
 * Tests the logo as a component: mouse presses and notes from the event bus go in, and audition
 * events, animation state and membership in the repaint timer's list come out. A press or an
 * applied pulse puts the logo on the list, and it leaves again at rest. Mouse events are built by
 * hand and passed straight to the handlers, and painting goes to an image, so no window is needed.
 */
#include "widgets/LogoComponent.h"

#include "testhost/EventRecorder.h"
#include "testhost/TestHost.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ComponentRepaintTimer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace widgettest;

namespace
{
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods,
                              juce::Point<float> downAt)
    {
        // The component is both the target and the origin of the event, so the positions are in
        // its own coordinates. The event says one click and no movement, even when it is used for
        // a drag.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, juce::Time::getCurrentTime(), downAt, juce::Time::getCurrentTime(), 1, false);
    }

    struct LogoComponentTest : ::testing::Test
    {
        std::shared_ptr<EventAggregator> bus = std::make_shared<EventAggregator> ("logo test");
        SlotLayout layout;
        ComponentRepaintTimer timer;
        // Declared last and so destroyed first: the logo is given pointers to the layout and the
        // timer above, which must outlive it.
        std::unique_ptr<LogoComponent> logo;

        // Slot 3 of the default layout is a hi-hat on notes 3 and 4.
        void makeLogo (int slot)
        {
            logo = std::make_unique<LogoComponent> ("logo", &timer, slot, &layout, bus,
                                                    std::make_shared<juce::Font> (29.0f), std::make_shared<juce::Font> (9.0f));
            // At 220 wide the middle is at x = 110, so the presses at x = 50 fall on the left
            // half.
            logo->setBounds (200, 410, 220, 80);
            // Alone, without the page it would join.
            logo->listenNow();
        }

        void press (juce::ModifierKeys mods)
        {
            logo->mouseDown (mouseAt (*logo, { 50.0f, 40.0f }, mods, { 50.0f, 40.0f }));
        }
    };
}

TEST_F (LogoComponentTest, VersionLineDropsTheLastPart)
{
    EXPECT_EQ (LogoComponent::versionText(), "version 2.3");
}

TEST_F (LogoComponentTest, PlainClickAuditionsTheSlotAndSqueezes)
{
    makeLogo (2);
    // Has to be listening before the press, since it only hears what is published afterwards.
    EventRecorder recorder (bus, { kEventAuditionSlot });

    press (juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (recorder.valuesOf (kEventAuditionSlot), (std::vector<int> { 2 }));
    EXPECT_DOUBLE_EQ (logo->getAnimation().scale, 0.7);
    EXPECT_EQ (timer.getNumComponents(), 1);

    logo->mouseUp (mouseAt (*logo, { 50.0f, 40.0f }, {}, { 50.0f, 40.0f }));
    EXPECT_DOUBLE_EQ (logo->getAnimation().scale, 1.15);

    // Modifier and right-button presses wobble and audition nothing.
    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        press (mods);
        EXPECT_TRUE (logo->getAnimation().wobbling);
    }

    // Still the single event of the plain click; none of the four other presses added one.
    EXPECT_EQ (recorder.valuesOf (kEventAuditionSlot).size(), 1u);
}

TEST_F (LogoComponentTest, DraggingOnEitherHalfTiltsOppositeWays)
{
    makeLogo (0);
    const auto drag = [this] (float x, float toY)
    {
        press (juce::ModifierKeys::leftButtonModifier);

        // From y = 40 up to the target in steps of 2, so a drag to 0 sends 21 events, the first of
        // them without any movement.
        for (float y = 40.0f; y >= toY; y -= 2.0f)
            logo->mouseDrag (mouseAt (*logo, { x, y }, juce::ModifierKeys::leftButtonModifier, { x, 40.0f }));

        return logo->getAnimation().rotation;
    };

    const double left = drag (30.0f, 0.0f);
    logo->mouseUp (mouseAt (*logo, { 30.0f, 0.0f }, {}, { 30.0f, 40.0f }));
    const double right = drag (190.0f, 0.0f);
    EXPECT_GT (left, 0.0);
    // Compared with the left tilt and not with zero: a release leaves the tilt to fade by steps,
    // and no step runs between the two drags.
    EXPECT_LT (right, left);
}

TEST_F (LogoComponentTest, ANoteOfItsSlotPulsesItFromAnyThread)
{
    makeLogo (3);

    // The hi-hat's open note, from another thread, as the audio thread sends it.
    std::thread audio ([this] { bus->publishGuarded (kEventNotePlayed, 4, false); });
    // Joining first makes sure that the note has been delivered before the checks, so they do not
    // pass merely by being early.
    audio.join();

    // Nothing moves off the message thread.
    EXPECT_DOUBLE_EQ (logo->getAnimation().scale, 1.0);
    EXPECT_EQ (timer.getNumComponents(), 0);

    // The note was only remembered on the other thread; this call, on the message thread, starts
    // the pulse and joins the timer.
    logo->applyPendingPulse();
    EXPECT_DOUBLE_EQ (logo->getAnimation().scale, 1.075);
    EXPECT_EQ (timer.getNumComponents(), 1);

    // Notes of other slots do nothing.
    makeLogo (5);
    // Slot numbers and note numbers differ, since the hi-hat takes two notes: slot 5 answers to
    // note 7, sent further down.
    for (int note : { 0, 3, 4, 6, 8, 23 })
        bus->publishGuarded (kEventNotePlayed, note, false);

    // Called before the check so that a pulse wrongly remembered for one of these notes would
    // show.
    logo->applyPendingPulse();
    EXPECT_DOUBLE_EQ (logo->getAnimation().scale, 1.0);

    bus->publishGuarded (kEventNotePlayed, 7, false);
    logo->applyPendingPulse();
    EXPECT_DOUBLE_EQ (logo->getAnimation().scale, 1.075);
}

TEST_F (LogoComponentTest, DrawsItsTextAndLeavesTheTimerAtRest)
{
    makeLogo (0);
    const auto still = paintToImage (*logo);
    saveForViewing (still, "Logo.png");

    // The text, in the scheme's text colour (black in the default scheme),
    // covers part of the middle and none of the corners.
    int dark = 0;

    // Looks at 140 by 60 pixels, 8400 in all, and counts those that are more than half opaque.
    // Only the alpha is read, so the colour of the text does not matter.
    for (int x = 40; x < 180; ++x)
        for (int y = 10; y < 70; ++y)
            dark += still.getPixelAt (x, y).getAlpha() > 0x80 ? 1 : 0;

    EXPECT_GT (dark, 200);
    // Fully transparent corners show that the logo paints no background of its own.
    EXPECT_EQ (still.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_EQ (still.getPixelAt (218, 78).getAlpha(), 0);

    press (juce::ModifierKeys::leftButtonModifier);
    logo->mouseUp (mouseAt (*logo, { 50.0f, 40.0f }, {}, { 50.0f, 40.0f }));
    saveForViewing (paintToImage (*logo), "LogoReleased.png");

    // It springs back within about 16 steps of 40 ms and then leaves.
    const bool rested = TestHost::pumpMessagesUntil ([&]
    {
        // No window asks the logo to paint, so the loop does it on every round. The short sleep
        // lets real time pass: 16 steps of 40 ms are 640 ms, far below the limit of 5000.
        paintToImage (*logo);
        juce::Thread::sleep (10);
        return timer.getNumComponents() == 0;
    }, 5000);

    EXPECT_TRUE (rested);
    EXPECT_NEAR (logo->getAnimation().scale, 1.0, 0.00005);
}
