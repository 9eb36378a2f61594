/*
 * Drives a knob with hand-made mouse events and checks which values and gesture marks come out,
 * and in what order. One recorder is a slider listener attached from outside; the other owns a
 * knob built with a write callback and gesture callbacks. Both keep plain text logs, so a test can
 * compare a whole gesture as one sequence.
 */
#include "widgets/QuonJuceKnob.h"

#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WidgetTestKit;

namespace
{
    // What a page's slider listener hears, in order.
    struct Heard : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider* s) override { log.push_back ("value " + juce::String (s->getValue(), 3).toStdString()); }
        void sliderDragStarted (juce::Slider*) override { log.push_back ("start"); }
        void sliderDragEnded (juce::Slider*) override { log.push_back ("end"); }

        std::vector<std::string> valuesOnly() const
        {
            std::vector<std::string> values;

            for (const auto& entry : log)
                if (entry.rfind ("value", 0) == 0)
                    values.push_back (entry);

            return values;
        }

        std::vector<std::string> log;
    };

    // The 40 by 40 size puts the centre at (20, 20), where the presses land. With velocity mode
    // off the full range takes 100 pixels of drag, so 10 pixels upwards mean about 0.1. The value
    // comes after the range because the framework clamps it to the range in force.
    void setUp (QuonJuceKnob& knob, double value)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setRange (0.0, 1.0);
        knob.setMouseDragSensitivity (100);
        knob.setVelocityBasedMode (false);
        knob.setSize (40, 40);
        knob.setValue (value, juce::dontSendNotification);
    }

    void deliverAsyncNotifications()
    {
        deliverPendingMessages();
    }

    // The last pair is where the press began. It has to match the mouseDown at (20, 20), because
    // the drag distance is measured from there; a y below 20 is an upward move.
    juce::MouseEvent dragTo (QuonJuceKnob& knob, float x, float y)
    {
        return mouseAt (knob, { x, y }, leftButton, 1, { 20.0f, 20.0f });
    }

    // A callback knob as the shuffle and curve-length knobs use it.
    struct CallbackKnob
    {
        CallbackKnob()
        {
            knob.setGestureCallbacks ([this] (QuonJuceKnob*) { log.push_back ("start"); },
                                      [this] (QuonJuceKnob*) { log.push_back ("end"); });
        }

        std::vector<double> written;
        std::vector<std::string> log;
        // Stays the last member: its callback captures this and pushes into written and log, which
        // must be built before the knob and destroyed after it.
        QuonJuceKnob knob { "shuffle", false, [this] (QuonJuceKnob* k) { written.push_back (k->getValue()); log.push_back ("value"); } };
    };
}

TEST (QuonJuceKnobTest, SinglePressReannouncesTheValueOnceEvenAtZero)
{
    for (const double value : { 0.0, 0.3, 1.0 })
    {
        QuonJuceKnob knob ("volume", false);
        setUp (knob, value);
        Heard heard;
        knob.addListener (&heard);

        knob.mouseDown (mouseAt (knob, 20, 20));
        knob.mouseUp (mouseAt (knob, 20, 20));
        deliverAsyncNotifications();

        ASSERT_EQ (heard.valuesOnly().size(), 1u) << value;
        EXPECT_EQ (heard.valuesOnly()[0], "value " + juce::String (value, 3).toStdString());
        EXPECT_EQ (knob.getValue(), value);
        // The listener is declared after the knob and dies first, so it has to be taken off before
        // the loop body ends.
        knob.removeListener (&heard);
    }
}

TEST (QuonJuceKnobTest, DoubleClickResetsToTheDefaultInOneGesture)
{
    const struct { float defaultValue; double expected; } cases[] = { { 0.5f, 0.5 }, { 0.0f, 0.0 } };

    for (const auto& c : cases)
    {
        QuonJuceKnob knob ("extra", false);
        setUp (knob, 0.8);
        knob.setDefaultValue (c.defaultValue);
        Heard heard;
        knob.addListener (&heard);

        knob.mouseDown (mouseAt (knob, 20, 20, leftButton, 2));
        EXPECT_EQ (knob.getValue(), c.expected);
        // The gesture is already complete before pending messages are delivered; the count after
        // delivery shows that no second value follows late.
        EXPECT_EQ (heard.log, (std::vector<std::string> { "start", "value " + juce::String (c.expected, 3).toStdString(), "end" }));

        deliverAsyncNotifications();
        EXPECT_EQ (heard.valuesOnly().size(), 1u);
        knob.removeListener (&heard);
    }
}

TEST (QuonJuceKnobTest, DisabledKnobIgnoresPressDragAndDoubleClickAndIsDrawnAtHalfOpacity)
{
    QuonJuceKnob knob ("volume", false);
    setUp (knob, 0.8);
    Heard heard;
    knob.addListener (&heard);

    knob.setEnabled (false);
    // The framework stores a component's alpha in eight bits, so one half reads back as 128/255,
    // about 0.502.
    EXPECT_FLOAT_EQ (knob.getAlpha(), 128.0f / 255.0f);

    knob.mouseDown (mouseAt (knob, 20, 20, leftButton, 2));
    knob.mouseDown (mouseAt (knob, 20, 20));
    knob.mouseDrag (dragTo (knob, 20, 0));
    knob.mouseUp (dragTo (knob, 20, 0));
    knob.resetToDefault();
    deliverAsyncNotifications();

    EXPECT_EQ (knob.getValue(), 0.8);
    EXPECT_TRUE (heard.log.empty());

    knob.setEnabled (true);
    EXPECT_FLOAT_EQ (knob.getAlpha(), 1.0f);

    // Enabled again, the same drag moves it.
    knob.mouseDown (mouseAt (knob, 20, 20));
    knob.mouseDrag (dragTo (knob, 20, 10));
    knob.mouseUp (dragTo (knob, 20, 10));
    EXPECT_GT (knob.getValue(), 0.8);
    knob.removeListener (&heard);
}

// A listener knob repeats its value on a press, but here a repeat would arrive as a write. The
// press still opens and closes a gesture.
TEST (QuonJuceKnobTest, CallbackKnobIsNotWrittenByHoverOrPress)
{
    // A loaded shuffle of 0.8, refreshed by its owner without a notification.
    CallbackKnob shuffle;
    setUp (shuffle.knob, 0.2);
    shuffle.knob.setValue (0.8, juce::dontSendNotification);
    EXPECT_TRUE (shuffle.written.empty());

    shuffle.knob.mouseEnter (mouseAt (shuffle.knob, 5, 5, noButton));
    shuffle.knob.mouseMove (mouseAt (shuffle.knob, 20, 20, noButton));
    shuffle.knob.mouseDown (mouseAt (shuffle.knob, 20, 20));
    shuffle.knob.mouseUp (mouseAt (shuffle.knob, 20, 20));
    deliverAsyncNotifications();

    EXPECT_TRUE (shuffle.written.empty());
    EXPECT_EQ (shuffle.knob.getValue(), 0.8);
    EXPECT_EQ (shuffle.log, (std::vector<std::string> { "start", "end" }));
}

// Moving y from 20 to 15 and then 10 asks for about 0.55 and 0.6. The callback has to run during
// the drag itself, as no messages are delivered here, and the release at the last drag point adds
// no third value.
TEST (QuonJuceKnobTest, CallbackKnobHearsEveryDragStepInsideItsGesture)
{
    CallbackKnob shuffle;
    setUp (shuffle.knob, 0.5);

    shuffle.knob.mouseDown (mouseAt (shuffle.knob, 20, 20));
    shuffle.knob.mouseDrag (dragTo (shuffle.knob, 20, 15));
    shuffle.knob.mouseDrag (dragTo (shuffle.knob, 20, 10));
    shuffle.knob.mouseUp (dragTo (shuffle.knob, 20, 10));

    ASSERT_EQ (shuffle.written.size(), 2u);
    EXPECT_GT (shuffle.written[0], 0.5);
    EXPECT_GT (shuffle.written[1], shuffle.written[0]);
    EXPECT_EQ (shuffle.written.back(), shuffle.knob.getValue());
    EXPECT_EQ (shuffle.log, (std::vector<std::string> { "start", "value", "value", "end" }));

    // The double-click reset is one gesture with one value.
    shuffle.log.clear();
    shuffle.knob.mouseDown (mouseAt (shuffle.knob, 20, 20, leftButton, 2));
    EXPECT_EQ (shuffle.log, (std::vector<std::string> { "start", "value", "end" }));
    // written was not cleared, so only its last entry belongs to the reset. No default was set on
    // this knob, yet it returns to 0.5.
    EXPECT_EQ (shuffle.written.back(), 0.5);
}
