/*
 * Drives the logo's motion one step at a time, without a component or a clock. A plain press
 * shrinks it, release lets it spring back, a wobbling press swings it until its energy is spent,
 * and a pulse springs it from a smaller size; step returns true once the logo rests. Dragging adds
 * a tilt that fades after the release, and advance turns elapsed milliseconds into steps.
 */
#include "widgets/LogoAnimation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Steps until the logo rests, or -1 when it has not within the limit.
    int stepsToRest (LogoAnimation& logo, int limit = 5000)
    {
        // Counts from 1, so the result includes the step that reports rest.
        for (int n = 1; n <= limit; ++n)
            if (logo.step())
                return n;

        return -1;
    }
}

TEST (LogoAnimation, ReleaseSpringsBackFromAboveWithoutOvershoot)
{
    LogoAnimation logo;
    logo.press (false);
    EXPECT_DOUBLE_EQ (logo.scale, 0.7);
    logo.release();
    EXPECT_DOUBLE_EQ (logo.scale, 1.15);

    double previous = logo.scale;
    int steps = 0;

    // The step that reports rest ends the loop without being counted, hence the + 1 in the check
    // below.
    while (! logo.step())
    {
        ++steps;
        ASSERT_GE (logo.scale, 1.0);
        ASSERT_LT (logo.scale, previous);
        previous = logo.scale;
        ASSERT_LT (steps, 100);
    }

    // 0.15 x 0.6^n falls below 0.00005 at n = 16.
    EXPECT_EQ (steps + 1, 16);
    EXPECT_NEAR (logo.scale, 1.0, 0.00005);
}

TEST (LogoAnimation, HeldPressSettlesAtThePressedSizeAndNeverRests)
{
    LogoAnimation logo;
    logo.press (false);

    for (int i = 0; i < 2000; ++i)
        ASSERT_FALSE (logo.step());

    // About 0.953: while held, the logo creeps up from 0.7 but stops short of its full size, so
    // step never reports rest.
    EXPECT_NEAR (logo.scale, 0.41 / 0.43, 1e-9);
}

TEST (LogoAnimation, WobbleLastsUntilTheEnergyHasDecayed)
{
    LogoAnimation logo;
    logo.press (true);
    EXPECT_TRUE (logo.wobbling);

    double largest = 0.0, largestTilt = 0.0;
    int steps = 0;

    for (bool rest = false; ! rest;)
    {
        rest = logo.step();
        // Counted before the loop condition is looked at, so the step that comes to rest is
        // included and no + 1 is needed.
        ++steps;
        largest = std::max (largest, std::abs (logo.scale - 1.0));
        largestTilt = std::max (largestTilt, std::abs (logo.rotation));
        // Both phases are wrapped below two pi, so they do not grow however long the wobble lasts.
        ASSERT_GE (logo.phase1, 0.0);
        ASSERT_LT (logo.phase1, 6.283185307179586);
        ASSERT_LT (logo.phase2, 6.283185307179586);
        ASSERT_LT (steps, 1000);
    }

    // 0.98^n < 0.0001 first at n = 456.
    EXPECT_EQ (steps, 456);
    EXPECT_GT (largest, 0.1);
    EXPECT_LE (largest, 0.35);
    EXPECT_GT (largestTilt, 0.05);
    EXPECT_LE (largestTilt, 0.2);
}

TEST (LogoAnimation, DragTiltsByHalfAndStaysWithinTheLimit)
{
    struct Case { bool rightHalf; int drag; double expectedSign; };
    // Negative drag is upwards. Up on the left half and down on the right half both give a
    // positive tilt.
    const Case cases[] = { { false, -20, 1.0 }, { true, -20, -1.0 }, { false, 20, -1.0 }, { true, 20, 1.0 } };

    for (const auto& c : cases)
    {
        LogoAnimation logo;
        logo.press (false);

        // Moves one pixel at a time and includes the end point, so lastDragY finishes exactly on
        // the drag distance.
        for (int d = 0; std::abs (d) <= std::abs (c.drag); d += (c.drag > 0 ? 1 : -1))
            logo.drag (d, c.rightHalf);

        EXPECT_GT (logo.rotation * c.expectedSign, 0.0) << c.rightHalf << " " << c.drag;
        EXPECT_EQ (logo.lastDragY, c.drag);
    }

    // However far and however jerky the drag, the tilt stays within 0.3 rad.
    LogoAnimation logo;
    logo.press (false);
    const int drags[] = { -500, -2000, 300, 3000, -10000, 40, 0, -7 };

    for (int d : drags)
    {
        logo.drag (d, false);
        ASSERT_LE (std::abs (logo.rotation), 0.3);
    }

    logo.drag (-5000, false);
    const double tilt = logo.rotation;
    // With a tilt of zero, the two decay checks below would hold without showing anything.
    ASSERT_NE (tilt, 0.0);
    logo.release();
    EXPECT_EQ (logo.lastDragY, 0);

    logo.step();
    EXPECT_NEAR (logo.rotation, tilt * 0.8, 1e-12);
    logo.step();
    // Each step after the release keeps 0.8 of the tilt, so two steps keep 0.64.
    EXPECT_NEAR (logo.rotation, tilt * 0.64, 1e-12);

    // The logo only rests once the tilt has faded as well.
    EXPECT_GT (stepsToRest (logo), 16);
    // From the limit of 0.3, a tilt losing a fifth per step needs 29 steps to get below 0.0005,
    // longer than the 16 the size takes.
    EXPECT_LT (std::abs (logo.rotation), 0.0005);
}

TEST (LogoAnimation, DragIsIgnoredWhileWobbling)
{
    LogoAnimation logo;
    logo.press (true);
    logo.drag (-50, false);
    EXPECT_EQ (logo.rotation, 0.0);
    EXPECT_EQ (logo.lastDragY, 0);
}

TEST (LogoAnimation, PulseEndsAWobbleAndSpringsFromItsOwnSize)
{
    LogoAnimation logo;
    logo.press (true);

    for (int i = 0; i < 10; ++i)
        logo.step();

    // Set by hand, because a drag during a wobble is ignored; it gives pulse something to reset.
    logo.lastDragY = 12;
    logo.pulse();
    EXPECT_FALSE (logo.wobbling);
    EXPECT_DOUBLE_EQ (logo.scale, 1.075);
    EXPECT_EQ (logo.phase2, 0.0);
    EXPECT_EQ (logo.lastDragY, 0);
    EXPECT_GT (stepsToRest (logo), 0);
}

TEST (LogoAnimation, AdvanceRunsOneStepPerFrameOfTime)
{
    LogoAnimation timed, stepped;
    timed.press (true);
    stepped.press (true);

    // 100 ms hold two steps and carry 20 ms; 20 ms more make the third.
    timed.advance (100.0);
    stepped.step();
    stepped.step();
    EXPECT_DOUBLE_EQ (timed.scale, stepped.scale);

    // The carried 20 ms and these 19 make 39, one short of the 40 ms that a step takes.
    timed.advance (19.0);
    EXPECT_DOUBLE_EQ (timed.scale, stepped.scale);
    timed.advance (1.0);
    stepped.step();
    EXPECT_DOUBLE_EQ (timed.scale, stepped.scale);
    EXPECT_DOUBLE_EQ (timed.energy, stepped.energy);

    // A long pause catches up a bounded number of steps.
    timed.advance (1.0e6);

    for (int i = 0; i < LogoAnimation::maxStepsPerAdvance; ++i)
        stepped.step();

    EXPECT_DOUBLE_EQ (timed.energy, stepped.energy);

    // Time that does not move (or runs backwards) moves nothing.
    const double energy = timed.energy;
    timed.advance (0.0);
    timed.advance (-30.0);
    // Every ordered comparison with NaN is false, so a plain test for zero or less would let it
    // through.
    timed.advance (std::nan (""));
    EXPECT_EQ (timed.energy, energy);
}

TEST (LogoAnimation, ShadowGrowsWithTheSize)
{
    struct Case { double scale; float alpha; float offset; };
    // The offset is 32 times the growth: 0.075 gives 2.4, and a shrunken logo gets a negative one.
    // The alpha is the root of six times the growth, held at 1 from above: 0.15 gives the root of
    // 0.9, while 0.35 would give more than 1. At 1.001 the offset has begun but the alpha is still
    // zero.
    const Case cases[] = {
        { 1.0, 0.0f, 0.0f },
        { 1.001, 0.0f, 0.032f },
        { 0.9, 0.0f, -3.2f },
        { 1.075, (float) std::sqrt (0.45), 2.4f },
        { 1.15, (float) std::sqrt (0.9), 4.8f },
        { 1.35, 1.0f, 11.2f },
    };

    for (const auto& c : cases)
    {
        LogoAnimation logo;
        logo.scale = c.scale;
        EXPECT_NEAR (logo.shadowAlpha(), c.alpha, 1e-6) << c.scale;
        EXPECT_NEAR (logo.shadowOffset(), c.offset, 1e-4) << c.scale;
    }
}
