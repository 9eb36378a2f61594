#pragma once

#include "engine/CurveArea.h"

#include <cstddef>

// Curve areas written record by record, for the curve and voice tests.
namespace curvetest
{
    inline void setPoint (CurveArea& area, int record, int type, double x, double y,
                          double c1x = 0.0, double c1y = 0.0, double c2x = 0.0, double c2y = 0.0)
    {
        double* r = area.data() + record * CurveRecord::size;
        r[CurveRecord::inUse] = 1.0;
        r[CurveRecord::x] = x;
        r[CurveRecord::y] = y;
        r[CurveRecord::control1X] = c1x;
        r[CurveRecord::control1Y] = c1y;
        r[CurveRecord::control2X] = c2x;
        r[CurveRecord::control2Y] = c2y;
        r[CurveRecord::type] = type / 100.0;
    }

    inline void endAfter (CurveArea& area, int lastRecord)
    {
        for (int r = lastRecord + 1; r < kMaxCurvePoints; ++r)
            area[(std::size_t) CurveRecord::index (r, CurveRecord::type)] = (double) kEnd / 100.0;
    }

    // The area as a bake leaves it: every record marked as in use.
    inline CurveArea markedInUse (CurveArea area)
    {
        for (int r = 0; r < kMaxCurvePoints; ++r)
            area[(std::size_t) CurveRecord::index (r, CurveRecord::inUse)] = 1.0;

        return area;
    }

    // A level line at height y (0 top) over the whole length.
    inline CurveArea flat (double y)
    {
        CurveArea area {};
        setPoint (area, 0, kStop, 0.0, y);
        setPoint (area, 1, kLinear, 1.0, y);
        endAfter (area, 1);
        return area;
    }

    // From the top at the start straight down to the bottom at the end.
    inline CurveArea ramp()
    {
        CurveArea area {};
        setPoint (area, 0, kStop, 0.0, 0.0);
        setPoint (area, 1, kLinear, 1.0, 1.0);
        endAfter (area, 1);
        return area;
    }
}
