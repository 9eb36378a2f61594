#pragma once

#include "engine/SplinePoint.h"

#include <functional>

// Bakes a curve of at most 16 points into a per-sample table. The points may
// come from a state document, so they are made safe first: every coordinate
// is clamped into [0, 1] (not-a-number as 0), the points are put in x order
// and each control point between the two points of its segment. No write ever
// falls outside the table, and every value baked lies in [0, 1].
// Not shared: each baking thread uses its own renderer.
struct SplineRenderer
{
    // Bakes for n samples into table[0..n-1], the curve's last value held to
    // the end. Returns false, the table half written, when cancelled (asked
    // now and then during long segments).
    bool render (const SplinePoint (&points)[kMaxCurvePoints], float* table, int n,
                 const std::function<bool()>& cancelled = {});

    SplinePoint workingPoints[kMaxCurvePoints];

private:
    void prepareWorkingPoints (const SplinePoint (&points)[kMaxCurvePoints]);
};
