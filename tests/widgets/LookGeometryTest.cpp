/*
 * Checks the pure layout arithmetic behind the drawn widgets: each test passes plain sizes, values
 * and flags to static LookGeometry functions and compares the returned numbers, so no component is
 * created or painted. The tests share no state and can run in any order. The expected numbers pin
 * rounding, clamping and the exact pixel at which a half or a key changes, so altering a formula
 * by one pixel shows up here.
 */
#include "widgets/LookGeometry.h"

#include "widgets/ColourScheme.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (LookGeometryTest, KnobLeavesRoomForItsShadowInThe3dLook)
{
    // The shadow takes two pixels at width 30 but one at 29 and 20; the flat look uses the full
    // width.
    const struct { int width; bool shadows; int drawn; } cases[] = {
        { 30, true, 28 }, { 29, true, 28 }, { 60, true, 58 }, { 20, true, 19 }, { 30, false, 30 }, { 29, false, 29 },
    };

    for (const auto& c : cases)
    {
        const auto k = LookGeometry::knob (0, 0, c.width, c.width, c.shadows);
        EXPECT_EQ (k.width, c.drawn) << c.width;
        EXPECT_EQ (k.height, c.drawn) << c.width;
        // The halving is done in whole numbers: 19 drawn pixels give 19 / 2 - 2 = 7. The centre
        // keeps the fraction and lands on 9.5.
        EXPECT_FLOAT_EQ (k.radius, (float) (c.drawn / 2 - 2)) << c.width;
        EXPECT_FLOAT_EQ (k.centreX, (float) c.drawn / 2.0f) << c.width;
    }

    // In a box that is not square the shorter side sets the radius, 40 / 2 - 2 = 18, while the
    // centre stays in the middle of the whole box: 10 + 20 and 20 + 30.
    const auto offset = LookGeometry::knob (10, 20, 40, 60, false);
    EXPECT_FLOAT_EQ (offset.radius, 18.0f);
    EXPECT_FLOAT_EQ (offset.centreX, 30.0f);
    EXPECT_FLOAT_EQ (offset.centreY, 50.0f);
}

TEST (LookGeometryTest, ThinArcIsARingThatThickensOnSmallKnobs)
{
    // An inner proportion of 0 leaves no hole, so without the thin style the arc is a full pie at
    // both sizes.
    EXPECT_FLOAT_EQ (LookGeometry::knobArcInnerProportion (60, false), 0.0f);
    EXPECT_FLOAT_EQ (LookGeometry::knobArcInnerProportion (20, false), 0.0f);
    EXPECT_FLOAT_EQ (LookGeometry::knobArcInnerProportion (60, true), 0.9f);
    EXPECT_FLOAT_EQ (LookGeometry::knobArcInnerProportion (40, true), 0.9f);
    EXPECT_FLOAT_EQ (LookGeometry::knobArcInnerProportion (20, true), 0.8f);
    // Between 20 and 40 pixels the proportion slides rather than jumps: 30 is halfway, and so is
    // 0.85 between 0.8 and 0.9.
    EXPECT_FLOAT_EQ (LookGeometry::knobArcInnerProportion (30, true), 0.85f);
}

TEST (LookGeometryTest, BipolarArcStartsAtTheMiddleOfTheRange)
{
    const float start = -2.5f, end = 2.5f;

    const auto [uniFrom, uniTo] = LookGeometry::knobArcAngles (0.25f, start, end, false);
    EXPECT_FLOAT_EQ (uniFrom, start);
    // A quarter of the 5 radian range above the start: -2.5 + 0.25 * 5 = -1.25.
    EXPECT_FLOAT_EQ (uniTo, -1.25f);

    // Below the middle the second angle is smaller than the first, so callers must not expect an
    // ascending pair.
    const auto [lowFrom, lowTo] = LookGeometry::knobArcAngles (0.0f, start, end, true);
    EXPECT_FLOAT_EQ (lowFrom, 0.0f);
    EXPECT_FLOAT_EQ (lowTo, start);

    const auto [highFrom, highTo] = LookGeometry::knobArcAngles (1.0f, start, end, true);
    EXPECT_FLOAT_EQ (highFrom, 0.0f);
    EXPECT_FLOAT_EQ (highTo, end);

    // Angle 0 points straight up and angles grow clockwise; y grows downwards, so "up" is 10 - 5.
    const auto up = LookGeometry::pointAt (10.0f, 10.0f, 5.0f, 0.0f);
    EXPECT_FLOAT_EQ (up.x, 10.0f);
    EXPECT_FLOAT_EQ (up.y, 5.0f);
    const auto right = LookGeometry::pointAt (10.0f, 10.0f, 5.0f, juce::MathConstants<float>::halfPi);
    // Half pi has no exact float value, so its sine and cosine are slightly off and a tolerance is
    // needed.
    EXPECT_NEAR (right.x, 15.0f, 1.0e-5);
    EXPECT_NEAR (right.y, 10.0f, 1.0e-5);
}

TEST (LookGeometryTest, SliderBarThumbAndShadowFollowTheValue)
{
    const int w = 200;

    // Bipolar at 0 runs from 12 to the middle; at 1 from the middle to 0.9 w.
    EXPECT_EQ (LookGeometry::sliderValueBar (w, 0.0, true), juce::Rectangle<float> (12, 0, 88, 8));
    EXPECT_EQ (LookGeometry::sliderValueBar (w, 1.0, true), juce::Rectangle<float> (100, 0, 80, 8));
    EXPECT_EQ (LookGeometry::sliderValueBar (w, 0.5, true).getWidth(), 0.0f);
    // The two sides are not mirror images: 0.25 starts at a quarter of the width, 50, whereas 0.75
    // ends at 140, halfway between 100 and 180.
    EXPECT_EQ (LookGeometry::sliderValueBar (w, 0.25, true), juce::Rectangle<float> (50, 0, 50, 8));
    EXPECT_EQ (LookGeometry::sliderValueBar (w, 0.75, true), juce::Rectangle<float> (100, 0, 40, 8));

    // A short bipolar slider never gets a bar of negative width.
    EXPECT_GE (LookGeometry::sliderValueBar (20, 0.0, true).getWidth(), 0.0f);

    EXPECT_EQ (LookGeometry::sliderValueBar (w, 0.0, false), juce::Rectangle<float> (0, 0, 10, 8));
    // At full value the bar ends at 170, ten pixels past the left edge of the thumb at 160, so no
    // gap opens between them.
    EXPECT_EQ (LookGeometry::sliderValueBar (w, 1.0, false), juce::Rectangle<float> (0, 0, 170, 8));
    EXPECT_TRUE (LookGeometry::sliderValueBarIsRounded (false));
    EXPECT_FALSE (LookGeometry::sliderValueBarIsRounded (true));

    EXPECT_EQ (LookGeometry::sliderThumb (w, 0.0), juce::Rectangle<float> (0, 0, 40, 8));
    EXPECT_EQ (LookGeometry::sliderThumb (w, 1.0), juce::Rectangle<float> (160, 0, 40, 8));
    // The thumb at 0.5 starts at 0.5 * (200 - 40) = 80; its shadow is the same size, moved 3 right
    // and 3 down.
    EXPECT_EQ (LookGeometry::sliderThumbShadow (w, 0.5), juce::Rectangle<float> (83, 3, 40, 8));
    EXPECT_EQ (LookGeometry::sliderTrack (w), juce::Rectangle<float> (0, 0, 200, 8));
}

TEST (LookGeometryTest, TextButtonTextAreaMovesWithThePressIn3dLook)
{
    // 100 x 30, font 14: indents min (4, 9) = 4 and min (8, 2 + 15 / 2) = 8.
    EXPECT_EQ (LookGeometry::textButtonTextArea (100, 30, 14.0f, false, false, false, false),
               juce::Rectangle<int> (8, 4, 84, 22));
    EXPECT_EQ (LookGeometry::textButtonTextArea (100, 30, 14.0f, false, false, true, true),
               juce::Rectangle<int> (8, 4, 85, 23));
    // The origin stays at (8, 4) and only the size differs, 85 x 23 against 83 x 21, which moves
    // the centre of the area by one pixel each way.
    EXPECT_EQ (LookGeometry::textButtonTextArea (100, 30, 14.0f, false, false, true, false),
               juce::Rectangle<int> (8, 4, 83, 21));

    // Connected edges take a quarter of the corner: 2 + 15 / 4 = 5.
    EXPECT_EQ (LookGeometry::textButtonTextArea (100, 30, 14.0f, true, true, false, false),
               juce::Rectangle<int> (5, 4, 90, 22));

    // A low button: yIndent = round (0.3 * 10) = 3.
    EXPECT_EQ (LookGeometry::textButtonTextArea (60, 10, 30.0f, false, false, false, false).getY(), 3);
}

TEST (LookGeometryTest, PressedTextTakesTheHoverColourOnlyWhereTheSchemeSays)
{
    for (int n = 0; n < ColourScheme::numSchemes; ++n)
    {
        ColourScheme scheme;
        scheme.select (n);
        EXPECT_EQ (LookGeometry::textButtonTextRole (scheme, false), ColourScheme::text) << n;
        // Scheme 6 is the single exception; a scheme added later is expected to keep the plain
        // text colour.
        EXPECT_EQ (LookGeometry::textButtonTextRole (scheme, true), n == 6 ? ColourScheme::hover : ColourScheme::text) << n;
    }
}

TEST (LookGeometryTest, KeyRowSpansAndHits)
{
    const int w = 240;

    EXPECT_EQ (LookGeometry::keyAt (0, w, 12), 0);
    EXPECT_EQ (LookGeometry::keyAt (w - 1, w, 12), 11);
    EXPECT_EQ (LookGeometry::keyAt (19, w, 12), 0);
    EXPECT_EQ (LookGeometry::keyAt (20, w, 12), 1);
    // Positions past either end are clamped to the nearest key, so a drag that leaves the row
    // still yields a valid index.
    EXPECT_EQ (LookGeometry::keyAt (w, w, 12), 11);
    EXPECT_EQ (LookGeometry::keyAt (-5, w, 12), 0);

    // No keys, or no width: nothing is under the mouse and nothing divides by zero.
    EXPECT_EQ (LookGeometry::keyAt (10, w, 0), -1);
    EXPECT_EQ (LookGeometry::keyAt (10, w, -3), -1);
    EXPECT_EQ (LookGeometry::keyAt (0, 0, 12), -1);
    EXPECT_EQ (LookGeometry::keySpan (w, 0, 0).width, 0);
    EXPECT_EQ (LookGeometry::keySpan (0, 12, 3).width, 0);

    const auto third = LookGeometry::keySpan (w, 12, 3);
    // Keys are 240 / 12 = 20 wide, and the span starts one pixel after the boundary at 3 * 20 =
    // 60.
    EXPECT_EQ (third.x, 61);
    EXPECT_EQ (third.width, 20);

    const auto odd = LookGeometry::keySpan (100, 3, 2);
    // 100 / 3 is cut to 33; the last key starts at 66 + 1 and ends exactly at 100.
    EXPECT_EQ (odd.x, 67);
    EXPECT_EQ (odd.width, 33);
}

TEST (LookGeometryTest, ChoiceHalvesSplitAtHalfTheWidth)
{
    EXPECT_FALSE (LookGeometry::isInRightHalf (0, 100));
    // The middle pixel itself belongs to the left half; the right half begins one pixel later.
    EXPECT_FALSE (LookGeometry::isInRightHalf (50, 100));
    EXPECT_TRUE (LookGeometry::isInRightHalf (51, 100));
    EXPECT_TRUE (LookGeometry::isInRightHalf (99, 100));
    EXPECT_FALSE (LookGeometry::isInRightHalf (50, 101));
}
