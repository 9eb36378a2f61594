/*
 * Bakes curves straight through the renderer, without an envelope or a thread, and checks the
 * shape of the resulting table. The helper bake turns an area of parameters into spline points,
 * renders them between two guard zones and checks the bounds and the value range, so a test that
 * drops its result still tests something. Curve heights run downwards: a point at y has the level
 * 1 - y.
 */
#include "engine/EditorPoint.h"
#include "engine/SplineRenderer.h"
#include "tests/engine/CurveAreaFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // Lies outside the range of table values, so a stray write of a level cannot look like an
    // untouched guard.
    constexpr float canary = 12345.0f;
    constexpr int canaryLength = 64;

    // Bakes into a table with canaries on both sides; fails the test when
    // one was overwritten or a value left [0, 1].
    std::vector<float> bake (CurveArea area, int n)
    {
        SplinePoint points[kMaxCurvePoints];
        splinePointsFromParameters (points, area.data());

        // For n = 1000 this makes 1128 floats: 64 guards, the table from index 64 to 1063, and 64
        // guards again. The renderer gets a pointer to index 64 and knows nothing of the rest.
        std::vector<float> guarded ((size_t) (n + 2 * canaryLength), canary);
        SplineRenderer renderer;
        EXPECT_TRUE (renderer.render (points, guarded.data() + canaryLength, n));

        for (int i = 0; i < canaryLength; ++i)
        {
            EXPECT_EQ (guarded[(size_t) i], canary) << "written before the table at " << i - canaryLength;
            EXPECT_EQ (guarded[(size_t) (canaryLength + n + i)], canary) << "written past the table at " << n + i;
        }

        std::vector<float> table (guarded.begin() + canaryLength, guarded.begin() + canaryLength + n);

        // The condition is written as a negated range check because comparisons with not-a-number
        // are false; testing for below 0 or above 1 would let such a value through. One report per
        // table is enough.
        for (int i = 0; i < n; ++i)
            if (! (table[(size_t) i] >= 0.0f && table[(size_t) i] <= 1.0f))
            {
                ADD_FAILURE() << "value " << table[(size_t) i] << " at " << i;
                break;
            }

        return table;
    }
}

TEST (SplineRenderer, DefaultCurveStartsAtFullLevelAndEndsAtZeroHeld)
{
    CurveArea area {};
    writeDefaultCurve (area.data());
    const auto table = bake (area, 1000);

    EXPECT_FLOAT_EQ (table[0], 1.0f);
    // The curved fill samples where x crosses each step, so its first and
    // last samples sit a fraction of a step inside the segment.
    EXPECT_NEAR (table[500], 0.95f, 1e-3f);   // the linear point at half length
    EXPECT_NEAR (table[999], 0.0f, 1e-3f);

    // Falls from 1 to 0.95 over the first half, then on down to 0.
    EXPECT_NEAR (table[250], 0.975f, 1e-3f);
    // The second half is curved, so only its limits are checked here and not an exact level.
    EXPECT_GT (table[700], 0.0f);
    EXPECT_LT (table[700], 0.95f);
}

TEST (SplineRenderer, LastPointAtHalfHoldsItsValueOverTheSecondHalf)
{
    CurveArea area {};
    curvetest::setPoint (area, 0, kStop, 0.0, 0.0);
    // The last point sits at y = 0.75, which is level 0.25, and no segment follows it.
    curvetest::setPoint (area, 1, kLinear, 0.5, 0.75);
    curvetest::endAfter (area, 1);

    const auto table = bake (area, 1000);
    EXPECT_FLOAT_EQ (table[0], 1.0f);

    // Compares with the last baked sample and not with 0.25, because the segment ends slightly
    // short of its point and the hold repeats the value actually reached.
    for (int i = 500; i < 1000; ++i)
        ASSERT_FLOAT_EQ (table[(size_t) i], table[499]) << i;

    EXPECT_NEAR (table[499], 0.25f, 0.01f);
}

TEST (SplineRenderer, LinearSegmentsEndOneStepShortOfTheirPoint)
{
    const auto table = bake (curvetest::ramp(), 100);

    // Sample k lies at k / 100 of the way, so the last one is 0.01; the end point's own level 0 is
    // not in the table.
    for (int k = 0; k < 100; ++k)
        ASSERT_NEAR (table[(size_t) k], 1.0f - (float) k / 100.0f, 1e-6f) << k;
}

TEST (SplineRenderer, CurvedSegmentsFollowTheirControlPoints)
{
    // A quadratic from the top to the bottom whose control point sits at the
    // bottom left bows below the straight line; one at the top right above it.
    for (const auto& [controlY, below] : { std::pair { 1.0, true }, std::pair { 0.0, false } })
    {
        CurveArea area {};
        curvetest::setPoint (area, 0, kStop, 0.0, 0.0);
        // Halfway along, x is 0.5 and y is 0.5 * controlY + 0.25. A control point at 1.0 gives y =
        // 0.75, or level 0.25, and one at 0.0 gives level 0.75, so the margin of 0.1 around the
        // straight line is met easily.
        curvetest::setPoint (area, 1, kQuadratic, 1.0, 1.0, 0.5, controlY);
        curvetest::endAfter (area, 1);

        const auto table = bake (area, 2000);
        const float straight = 0.5f;

        if (below)
            EXPECT_LT (table[1000], straight - 0.1f);
        else
            EXPECT_GT (table[1000], straight + 0.1f);

        EXPECT_NEAR (table[0], 1.0f, 0.01f);
        EXPECT_NEAR (table[1999], 0.0f, 0.01f);
    }
}

// Drift in single precision lets long curved segments reach one sample past
// their end; the table the sample player bakes is this long.
TEST (SplineRenderer, LongCurvedSegmentsNeverWritePastTheTable)
{
    for (const int type : { (int) kQuadratic, (int) kCubic })
    {
        // The largest length is the cap that convertedLength puts on a sample.
        for (const int n : { 180000, 400000, 960000 })
        {
            CurveArea area {};
            curvetest::setPoint (area, 0, kStop, 0.0, 0.2);
            // Ends at y = 0.9, so the last sample must come close to level 0.1. A segment that
            // stopped early would miss it.
            curvetest::setPoint (area, 1, type, 1.0, 0.9, 0.3, 0.6, 0.7, 0.1);
            curvetest::endAfter (area, 1);

            SCOPED_TRACE (testing::Message() << "type " << type << ", length " << n);
            const auto table = bake (area, n);
            EXPECT_NEAR (table[(size_t) n - 1], 0.1f, 0.01f);
        }
    }
}

// A curve from a state document is outside input.
TEST (SplineRenderer, HostileAreasBakeInsideTheTableAndTheUnitRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the not-a-number and
        // infinity values are passed in as arguments.
        void (*fill) (CurveArea&, double, double);
    };

    const Case cases[] = {
        { "y far below the range", [] (CurveArea& a, double, double) {
              curvetest::setPoint (a, 0, kStop, 0.0, -1.0e6);
              curvetest::setPoint (a, 1, kLinear, 1.0, -1.0e6);
              curvetest::endAfter (a, 1); } },
        { "points out of x order", [] (CurveArea& a, double, double) {
              curvetest::setPoint (a, 0, kStop, 0.0, 0.0);
              curvetest::setPoint (a, 1, kLinear, 0.9, 0.5);
              curvetest::setPoint (a, 2, kCubic, 0.1, 1.0, 0.05, 0.2, 0.02, 0.3);
              curvetest::setPoint (a, 3, kQuadratic, 0.5, 0.2, 0.95, 0.7);
              curvetest::endAfter (a, 3); } },
        { "every coordinate outside [0, 1]", [] (CurveArea& a, double, double) {
              curvetest::setPoint (a, 0, kStop, -3.0, 7.0);
              curvetest::setPoint (a, 1, kCubic, 5.0, -2.0, -9.0, 4.0, 11.0, -6.0);
              curvetest::setPoint (a, 2, kQuadratic, 2.0, 3.0, -1.0, 9.0);
              curvetest::endAfter (a, 2); } },
        { "not-a-number and infinities", [] (CurveArea& a, double n, double i) {
              curvetest::setPoint (a, 0, kStop, n, i);
              curvetest::setPoint (a, 1, kQuadratic, 0.5, n, i, -i);
              curvetest::setPoint (a, 2, kCubic, i, 0.5, n, n, -i, i);
              curvetest::endAfter (a, 2); } },
        { "unknown and huge type values", [] (CurveArea& a, double n, double) {
              curvetest::setPoint (a, 0, kStop, 0.0, 0.0);
              curvetest::setPoint (a, 1, kLinear, 0.5, 0.5);
              // Written into the area directly, after setPoint has filled in the rest of the
              // record, to get a type value that is no valid segment type.
              a[(size_t) CurveRecord::index (1, CurveRecord::type)] = 1.0e300;
              curvetest::setPoint (a, 2, kLinear, 1.0, 1.0);
              a[(size_t) CurveRecord::index (2, CurveRecord::type)] = n;
              curvetest::endAfter (a, 2); } },
        { "control points outside their segment", [] (CurveArea& a, double, double) {
              curvetest::setPoint (a, 0, kStop, 0.0, 0.0);
              curvetest::setPoint (a, 1, kCubic, 0.4, 1.0, 0.9, 0.0, 0.1, 1.0);
              curvetest::setPoint (a, 2, kQuadratic, 1.0, 0.0, 0.0, 1.0);
              curvetest::endAfter (a, 2); } },
    };

    for (const auto& c : cases)
    {
        // Length 1 leaves no room for several segments and 7 gives each only a few samples, so
        // rounding at the segment borders matters most there.
        for (const int n : { 1, 7, 1000, 44100 })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", length " << n);
            CurveArea area {};
            c.fill (area, nan, inf);
            // The table itself is not looked at: for such input there is no expected shape, only
            // the guards and the range that bake checks.
            bake (area, n);
        }
    }
}

TEST (SplineRenderer, AFreshAreaBakesALevelLineAtTheTop)
{
    // All fields are zero, so no segment is set up. The result is still a full table at level 1,
    // not an empty or silent one.
    const auto table = bake (CurveArea {}, 500);

    for (const float value : table)
        ASSERT_FLOAT_EQ (value, 1.0f);
}
