#include "widgets/ParameterShower.h"

#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace
{
    struct ParameterShowerTest : ::testing::Test
    {
        ParameterShowerTest() { shower.setSize (120, 20); }

        // One repaint of the timer, the clock moved on by step first.
        juce::Image paintAfter (juce::uint32 step)
        {
            now += step;
            return paint (shower);
        }

        juce::uint32 now = 1000;
        ParameterShower shower { "display", makeFont (14.0f), [this] { return now; } };
    };

    // Records the events forwarded to it.
    struct Page : juce::Component
    {
        void mouseEnter (const juce::MouseEvent& e) override { entered.push_back (e.getPosition()); }
        void mouseDown (const juce::MouseEvent& e) override { downs.push_back (e.getPosition()); rightDowns += e.mods.isRightButtonDown(); }

        std::vector<juce::Point<int>> entered, downs;
        int rightDowns = 0;
    };
}

TEST_F (ParameterShowerTest, BackgroundHoldsFourteenStepsTextUntilHalfASecondThenBothFade)
{
    shower.showText ("440.0 hz");
    EXPECT_EQ (shower.getText(), "440.0 hz");

    // Paints every 33 ms, as a page's repaint timer does.
    std::vector<int> background, text;

    for (int paints = 0; paints < 400 && shower.isActive(); ++paints)
    {
        now += 33;
        background.push_back (shower.getBackgroundAlpha());
        text.push_back (shower.getTextAlpha());
        const auto image = paint (shower);

        // The background is black at the alpha due at this time.
        EXPECT_EQ (image.getPixelAt (60, 1).getAlpha(), background.back()) << paints;

        if (text.back() != 0)
        {
            EXPECT_EQ (shower.getTextColour().getAlpha(), text.back()) << paints;
        }
    }

    ASSERT_EQ (background.size(), 124u);
    EXPECT_FALSE (shower.isActive());

    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ (background[i], 100) << i;

    EXPECT_EQ (background[14], 90);
    EXPECT_GT (background[56], 0);
    EXPECT_EQ (background[57], 0);

    // Full text up to and including the first paint later than 500 ms (528 ms, the 16th).
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ (text[i], 245) << i;

    EXPECT_EQ (text[16], (int) (245 * 0.95));
    EXPECT_GT (text[122], 0);
    EXPECT_EQ (text[123], 0);

    // Idle, the display draws nothing at all.
    const auto idle = paintAfter (33);
    EXPECT_EQ (countNear (idle, idle.getBounds(), juce::Colours::transparentBlack, 0), 120 * 20);
}

TEST_F (ParameterShowerTest, NewTextReplacesTheOldAndRestartsHoldAndFade)
{
    shower.showText ("first");

    for (int i = 0; i < 20; ++i)
        paintAfter (33);

    EXPECT_LT (shower.getBackgroundAlpha(), 100);
    EXPECT_LT (shower.getTextAlpha(), 245);

    now += 100;
    shower.showText ("second");
    EXPECT_EQ (shower.getText(), "second");
    EXPECT_EQ (shower.getBackgroundAlpha(), 100);
    EXPECT_EQ (shower.getTextAlpha(), 245);

    // The hold starts again from the second text, and the text does not fade
    // before 500 ms from it.
    for (int i = 0; i < 14; ++i)
    {
        EXPECT_EQ (shower.getBackgroundAlpha(), 100) << i;
        paintAfter (30);
    }

    now += 75; // 495 ms: the first step past the background's hold
    EXPECT_EQ (shower.getBackgroundAlpha(), 90);
    EXPECT_EQ (shower.getTextAlpha(), 245);
}

TEST_F (ParameterShowerTest, FadeTimeSurvivesTheMillisecondCounterWrapping)
{
    EXPECT_TRUE (ParameterShower::isLater (5, 0xfffffff0u));
    EXPECT_FALSE (ParameterShower::isLater (0xfffffff0u, 5));
    EXPECT_FALSE (ParameterShower::isLater (100, 100));
    EXPECT_TRUE (ParameterShower::isLater (101, 100));

    // Shown 200 ms before the counter wraps: the text must hold for 500 ms,
    // across the wrap, not start fading at once.
    now = 0xffffffffu - 200u;
    shower.showText ("wrap");

    for (int i = 0; i < 14; ++i)
        paintAfter (33);   // 462 ms

    EXPECT_EQ (shower.getTextAlpha(), 245);

    paintAfter (33);       // 495 ms
    EXPECT_EQ (shower.getTextAlpha(), 245);
    paintAfter (33);       // 528 ms: still full
    EXPECT_EQ (shower.getTextAlpha(), 245);
    paintAfter (33);       // 561 ms: fading
    EXPECT_EQ (shower.getTextAlpha(), (int) (245 * 0.95));
}

TEST_F (ParameterShowerTest, MoreRepaintsDoNotMakeTheFadeFaster)
{
    // The same display painted every 33 ms and, because something near it
    // repaints, every 5 ms: the same time gives the same alphas.
    juce::uint32 otherNow = 1000;
    ParameterShower busy { "busy", makeFont (14.0f), [&otherNow] { return otherNow; } };
    busy.setSize (120, 20);

    shower.showText ("a");
    busy.showText ("a");

    for (int ms = 0; ms <= 3000; ms += 5)
    {
        otherNow = 1000 + (juce::uint32) ms;
        paint (busy);

        if (ms % 33 == 0)
        {
            now = 1000 + (juce::uint32) ms;
            paint (shower);
            EXPECT_EQ (busy.getBackgroundAlpha(), shower.getBackgroundAlpha()) << ms;
            EXPECT_EQ (busy.getTextAlpha(), shower.getTextAlpha()) << ms;
        }
    }

    otherNow = now = 1000 + 1000;
    EXPECT_EQ (busy.getBackgroundAlpha(), shower.getBackgroundAlpha());
    EXPECT_LT (busy.getBackgroundAlpha(), 100);
    EXPECT_GT (busy.getBackgroundAlpha(), 0);
}

TEST_F (ParameterShowerTest, MouseEventsGoToTheForwardTarget)
{
    Page page;
    page.setBounds (0, 0, 400, 300);
    page.addAndMakeVisible (shower);
    shower.setTopLeftPosition (50, 40);

    // Without a target nothing happens.
    shower.mouseDown (mouseAt (shower, 5, 5, rightButton));
    EXPECT_TRUE (page.downs.empty());

    shower.setForwardTarget (&page);
    shower.mouseEnter (mouseAt (shower, 5, 5, noButton));
    shower.mouseDown (mouseAt (shower, 5, 5, rightButton));

    ASSERT_EQ (page.downs.size(), 1u);
    EXPECT_EQ (page.rightDowns, 1);
    EXPECT_EQ (page.downs[0], juce::Point<int> (55, 45));
    EXPECT_EQ (page.entered.size(), 1u);
    EXPECT_TRUE (shower.isAlwaysOnTop());
}
