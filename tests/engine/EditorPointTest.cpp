/*
 * Checks the curve editor's linked chain of points against the flat CurveArea array that stores
 * it. A test fills or spoils an area, has buildChain turn it into points measured in pixels, edits
 * them through the point methods, and reads the result from the points or, as fractions, from the
 * array. The chain writes its edits into the array it was built from, so each area is declared
 * before its Chain and outlives it.
 */
#include "engine/EditorPoint.h"
#include "engine/SplinePoint.h"
#include "tests/engine/CurveAreaFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
    struct Owner : EditorPointOwner
    {
        void pointsChanged() override { ++changes; }
        void repaintCurve() override { ++repaints; }
        int changes = 0, repaints = 0;
    };

    double field (const CurveArea& area, int record, int f) { return area[(size_t) CurveRecord::index (record, f)]; }

    // The pointers belong to the chain. After a point is removed the list must be collected again,
    // since an old one still names the removed point.
    std::vector<EditorPoint*> realPoints (EditorPoint* first)
    {
        std::vector<EditorPoint*> points;

        for (auto* p = first; p != nullptr; p = p->nextPoint())
            points.push_back (p);

        return points;
    }

    // Deletes the chain when the test ends.
    struct Chain
    {
        explicit Chain (EditorPoint* firstPoint) : first (firstPoint) {}
        ~Chain() { EditorPoint::deleteChain (first); }
        EditorPoint* first;
    };
}

TEST (EditorPoint, AFreshAreaGetsTheDefaultChain)
{
    CurveArea area {};
    Owner owner;
    EXPECT_FALSE (EditorPoint::hasValidRecords (area.data()));

    const Chain chain (EditorPoint::buildChain (area.data(), 400.0, 200.0, &owner));
    const auto points = realPoints (chain.first);
    ASSERT_EQ (points.size(), 3u);
    EXPECT_EQ (points.back()->type, kCubic);
    EXPECT_GT (owner.changes, 0);

    // Positions are stored as fractions, so the 400 by 200 size does not show in the expected
    // values. Types are stored in hundredths: 0.01 is linear and 0.03 cubic.
    EXPECT_EQ (field (area, 0, CurveRecord::inUse), 1.0);
    EXPECT_EQ (field (area, 0, CurveRecord::x), 0.0);
    EXPECT_EQ (field (area, 0, CurveRecord::y), 0.0);
    EXPECT_EQ (field (area, 0, CurveRecord::type), 0.0);
    EXPECT_EQ (field (area, 1, CurveRecord::x), 0.5);
    EXPECT_EQ (field (area, 1, CurveRecord::y), 0.05);
    EXPECT_EQ (field (area, 1, CurveRecord::type), 0.01);
    EXPECT_EQ (field (area, 2, CurveRecord::x), 1.0);
    EXPECT_EQ (field (area, 2, CurveRecord::y), 1.0);
    EXPECT_EQ (field (area, 2, CurveRecord::control1X), 0.7);
    EXPECT_EQ (field (area, 2, CurveRecord::control1Y), 0.1);
    EXPECT_EQ (field (area, 2, CurveRecord::control2X), 0.8);
    EXPECT_EQ (field (area, 2, CurveRecord::control2Y), 0.95);
    EXPECT_EQ (field (area, 2, CurveRecord::type), 0.03);

    // The unused records carry 0.1, which reads back as kEnd, so a reader stops after the third
    // point.
    for (int r = 3; r < kMaxCurvePoints; ++r)
        EXPECT_EQ (field (area, r, CurveRecord::type), 0.1) << r;

    for (int r = 0; r < 3; ++r)
        EXPECT_EQ (field (area, r, 16), 0.49751243781094534) << r;

    EXPECT_TRUE (EditorPoint::hasValidRecords (area.data()));
}

TEST (EditorPoint, InvalidAreasAreRebuiltAsTheDefaultChain)
{
    struct Case { const char* what; void (*spoil) (CurveArea&); };
    // Each entry spoils one field of the same curve, so a refusal can be traced to that field. The
    // lambdas capture nothing and therefore convert to the plain function pointer.
    const Case cases[] = {
        { "records 0 and 1 at the same x", [] (CurveArea& a) { a[(size_t) CurveRecord::index (1, CurveRecord::x)] = 0.0; } },
        { "a value of 1.7", [] (CurveArea& a) { a[(size_t) CurveRecord::index (1, CurveRecord::y)] = 1.7; } },
        { "a negative value", [] (CurveArea& a) { a[(size_t) CurveRecord::index (2, CurveRecord::control1X)] = -0.5; } },
        { "not a number", [] (CurveArea& a) { a[(size_t) CurveRecord::index (1, CurveRecord::x)] = std::numeric_limits<double>::quiet_NaN(); } },
        { "record 1 not in use", [] (CurveArea& a) { a[(size_t) CurveRecord::index (1, CurveRecord::inUse)] = 0.0; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CurveArea area {};
        curvetest::setPoint (area, 0, kStop, 0.0, 0.3);
        curvetest::setPoint (area, 1, kLinear, 0.25, 0.6);
        curvetest::setPoint (area, 2, kLinear, 1.0, 0.9);
        curvetest::endAfter (area, 2);
        c.spoil (area);

        // hasValidRecords also clamps the array it is given, so it runs on a copy and buildChain
        // below still meets the spoiled values.
        auto checked = area;
        EXPECT_FALSE (EditorPoint::hasValidRecords (checked.data()));

        for (int i = 0; i < CurveRecord::recordsInUse; ++i)
            ASSERT_TRUE (checked[(size_t) i] >= 0.0 && checked[(size_t) i] <= 1.0) << "clamped at " << i;

        const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, nullptr));
        EXPECT_EQ (realPoints (chain.first).size(), 3u);
        // The spoiled curve has three points too, so the count alone proves little; a y of 0.05
        // instead of 0.6 shows the default middle point.
        EXPECT_EQ (field (area, 1, CurveRecord::y), 0.05);
    }
}

TEST (EditorPoint, ValidRecordsReadBackIntoTheChain)
{
    CurveArea area {};
    curvetest::setPoint (area, 0, kStop, 0.0, 0.3);
    curvetest::setPoint (area, 1, kQuadratic, 0.25, 0.6, 0.1, 0.9);
    curvetest::setPoint (area, 2, kLinear, 0.6, 0.2);
    curvetest::setPoint (area, 3, kLinear, 1.0, 0.9);
    curvetest::endAfter (area, 3);
    area[(size_t) CurveRecord::index (2, CurveRecord::type)] = 0.029;  // 2.9 rounds to 3: cubic

    const Chain chain (EditorPoint::buildChain (area.data(), 200.0, 100.0, nullptr));
    const auto points = realPoints (chain.first);
    ASSERT_EQ (points.size(), 4u);
    EXPECT_EQ (points[1]->type, kQuadratic);
    // Fractions are scaled by the editor size: 0.25 of a width of 200 is 50, and 0.9 of a height
    // of 100 is 90, so y is not flipped.
    EXPECT_DOUBLE_EQ (points[1]->x, 50.0);
    EXPECT_DOUBLE_EQ (points[1]->control1Y, 90.0);
    EXPECT_EQ (points[2]->type, kCubic);
    EXPECT_EQ (points[3]->index, 3);
}

TEST (EditorPoint, TypeFieldsReadAsTheNearestInteger)
{
    struct Case { double stored; int type; };
    // A type is the stored value times 100, rounded: 0.029 gives 2.9 and so 3. Converting NaN or
    // 1.0e300 straight to int is undefined in C++, so such values have to be caught first and read
    // as kStop.
    const Case cases[] = { { 0.03, kCubic }, { 0.029, kCubic }, { 0.01, kLinear }, { 0.1, kEnd }, { 0.0, kStop },
                           { std::numeric_limits<double>::quiet_NaN(), kStop }, { 1.0e300, kStop } };

    for (const auto& c : cases)
        EXPECT_EQ (CurveRecord::integerField (c.stored), c.type) << c.stored;
}

TEST (EditorPoint, TheFirstPointMovesOnlyUpAndDown)
{
    CurveArea area {};
    const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, nullptr));
    auto* first = chain.first;

    first->moveX (30.0);
    first->moveY (40.0);
    EXPECT_EQ (first->x, 0.0);
    EXPECT_EQ (first->y, 40.0);

    // A move beyond the edge is dropped, not clamped: clamping would leave y at 100.
    first->moveY (140.0);
    EXPECT_EQ (first->y, 40.0) << "outside the editor";
}

TEST (EditorPoint, MovesOutsideTheLimitsAreIgnored)
{
    CurveArea area {};
    const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, nullptr));
    // At this size the default chain has its middle point at x 50 and its last point at 100, with
    // control points at x 70 and 80.
    auto* middle = realPoints (chain.first)[1];
    auto* last = realPoints (chain.first)[2];

    middle->moveX (60.0);
    EXPECT_EQ (middle->x, 60.0);
    middle->moveX (75.0);  // beyond the cubic's first control point at 70
    EXPECT_EQ (middle->x, 60.0);

    // The lower limit is the middle point's new x of 60, so 50 is refused, while 65 lies between
    // 60 and the second control point at 80 and is taken. The steps build on each other and must
    // keep their order.
    last->moveControl1X (50.0);  // left of the previous point
    EXPECT_EQ (last->control1X, 70.0);
    last->moveControl1X (65.0);
    EXPECT_EQ (last->control1X, 65.0);
    last->moveControl2X (60.0);  // left of its own first control point
    EXPECT_EQ (last->control2X, 80.0);
    last->moveX (50.0);
    EXPECT_EQ (last->x, 100.0) << "the last point stays at the end";
}

TEST (EditorPoint, DeletingTheMainHandleOfACubicPointLeavesAQuadratic)
{
    CurveArea area {};
    curvetest::setPoint (area, 0, kStop, 0.0, 0.0);
    curvetest::setPoint (area, 1, kCubic, 0.6, 0.5, 0.2, 0.3, 0.4, 0.7);
    curvetest::setPoint (area, 2, kLinear, 1.0, 1.0);
    curvetest::endAfter (area, 2);

    Owner owner;
    const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, &owner));
    auto* cubic = realPoints (chain.first)[1];
    // Removing the main handle at (60, 50) turns the second control point (40, 70) into the main
    // point and keeps (20, 30) as the only control point.
    cubic->deleteHandle (kMainHandle);

    EXPECT_EQ (cubic->type, kQuadratic);
    EXPECT_DOUBLE_EQ (cubic->x, 40.0);
    EXPECT_DOUBLE_EQ (cubic->y, 70.0);
    EXPECT_DOUBLE_EQ (cubic->control1X, 20.0);
    EXPECT_DOUBLE_EQ (cubic->control1Y, 30.0);
    EXPECT_GT (owner.repaints, 0);
}

TEST (EditorPoint, DeletingTheOnlyMiddlePointLeavesTwoPoints)
{
    CurveArea area {};
    const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, nullptr));
    // The default middle point is linear and has no control point to take its place, so the whole
    // point goes.
    realPoints (chain.first)[1]->deleteHandle (kMainHandle);

    const auto points = realPoints (chain.first);
    ASSERT_EQ (points.size(), 2u);
    // The last point moves from record 2 to record 1 and stays cubic. Record 2 becomes an end
    // mark; without it a reader would still find the old third point.
    EXPECT_EQ (points[1]->index, 1);
    EXPECT_EQ (field (area, 1, CurveRecord::type), 0.03);
    EXPECT_EQ (field (area, 2, CurveRecord::type), 0.1);

    // The last point's main handle stays.
    points[1]->deleteHandle (kMainHandle);
    EXPECT_EQ (realPoints (chain.first).size(), 2u);
}

TEST (EditorPoint, InsertedPointsLieBetweenTheirNeighbours)
{
    CurveArea area {};
    const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, nullptr));

    for (int i = 0; i < 20; ++i)
    {
        // Each insertion goes right after the first point, so the gap it must fit into can only
        // shrink. The chain ends with 3 + 20 = 23 points.
        auto* inserted = chain.first->addPointAfter (i % 2 == 0 ? kLinear : kQuadratic);
        EXPECT_GE (inserted->x, 0.0);
        EXPECT_LE (inserted->x, inserted->nextPoint() != nullptr ? inserted->nextPoint()->x : 100.0);
        chain.first->writeRecords();
    }

    // Never more than 16 records; the rest of the chain is not stored.
    EXPECT_GT (chain.first->count(), kMaxCurvePoints);

    SplinePoint points[kMaxCurvePoints];
    splinePointsFromParameters (points, area.data());

    // A full array may hold no end mark, so the loop is bounded by the record count as well. Equal
    // x values are allowed.
    for (int r = 1; r < kMaxCurvePoints && points[r].type != kEnd; ++r)
        EXPECT_GE (points[r].x, points[r - 1].x) << r;
}

TEST (EditorPoint, NormalizeStretchesTheCurveToTheFullHeight)
{
    CurveArea area {};
    curvetest::setPoint (area, 0, kStop, 0.0, 0.4);
    curvetest::setPoint (area, 1, kLinear, 0.5, 0.45);
    curvetest::setPoint (area, 2, kLinear, 1.0, 0.6);
    curvetest::endAfter (area, 2);

    const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, nullptr));
    // Maps the lowest y to 0 and the highest to 1: with 0.4 and 0.6 as the extremes, 0.45 becomes
    // (0.45 - 0.4) / 0.2 = 0.25. The result reaches the array without a writeRecords call.
    chain.first->normalize();

    EXPECT_NEAR (field (area, 0, CurveRecord::y), 0.0, 1e-12);
    EXPECT_NEAR (field (area, 1, CurveRecord::y), 0.25, 1e-12);
    EXPECT_NEAR (field (area, 2, CurveRecord::y), 1.0, 1e-12);
}

TEST (EditorPoint, RandomizeKeepsAValidChain)
{
    CurveArea area {};
    curvetest::setPoint (area, 0, kStop, 0.0, 0.0);
    curvetest::setPoint (area, 1, kCubic, 0.3, 0.5, 0.1, 0.2, 0.2, 0.3);
    curvetest::setPoint (area, 2, kQuadratic, 0.7, 0.5, 0.5, 0.1);
    curvetest::setPoint (area, 3, kLinear, 1.0, 1.0);
    curvetest::endAfter (area, 3);

    const Chain chain (EditorPoint::buildChain (area.data(), 100.0, 100.0, nullptr));

    for (int i = 0; i < 50; ++i)
    {
        // The passes check only what must hold for any random outcome: the same four points, x in
        // order, and records that buildChain would accept again.
        chain.first->randomize();
        const auto points = realPoints (chain.first);
        ASSERT_EQ (points.size(), 4u);

        for (size_t k = 1; k < points.size(); ++k)
            ASSERT_LE (points[k - 1]->x, points[k]->x) << "pass " << i;

        EXPECT_TRUE (EditorPoint::hasValidRecords (area.data()));
    }
}
