/*
 * Converts a curve area of doubles into compact points and tells whether two points count as the
 * same curve. Conversion replaces values that are not finite by 0, which sameCurveAs relies on: it
 * compares floats exactly, so two readings of an unchanged area must give equal points.
 */
#include "engine/SplinePoint.h"

#include <cmath>

int CurveRecord::integerField (double stored) noexcept
{
    const float scaled = (float) (stored * 100.0);

    // A document may hold anything here; an int conversion of a value out of
    // range is undefined, so such values read as 0.
    if (! std::isfinite (scaled) || std::abs (scaled) > 1.0e6f)
        return 0;

    // The stored field holds a hundredth of the integer. Adding 0.5 before the cast rounds a
    // positive value to the nearest one: 0.03 gives about 3.0, then 3.5, then 3.
    return (int) (scaled + 0.5f);
}

namespace
{
    // Not-a-number would never compare equal, so an area holding one would
    // bake again at every check; it reads as 0, as the renderer would bake it.
    float finiteFloat (double value) noexcept
    {
        const auto f = (float) value;
        return std::isfinite (f) ? f : 0.0f;
    }
}

bool SplinePoint::sameCurveAs (const SplinePoint& other) const noexcept
{
    if (x != other.x || y != other.y || control1X != other.control1X || control1Y != other.control1Y
        || control2X != other.control2X || control2Y != other.control2Y || type != other.type)
        return false;

    for (int h = 0; h < 3; ++h)
    {
        const auto& a = modulation[h];
        const auto& b = other.modulation[h];

        if (a.mode != b.mode || a.speed != b.speed || a.shape != b.shape || a.source != b.source)
            return false;
    }

    return true;
}

void splinePointsFromParameters (SplinePoint (&out)[kMaxCurvePoints], double* area)
{
    for (auto& point : out)
        point = SplinePoint();

    // Without an area the points keep their default type kEnd, so the renderer finds no segment
    // and bakes a table of 1.
    if (area == nullptr)
        return;

    for (int r = 0; r < kMaxCurvePoints; ++r)
    {
        double* record = area + r * CurveRecord::size;
        auto& point = out[r];

        // This writes to the caller's area, so even a mere check through needsRender changes it,
        // and the area must be writable and hold all the records.
        record[CurveRecord::inUse] = 1.0;
        point.x = finiteFloat (record[CurveRecord::x]);
        point.y = finiteFloat (record[CurveRecord::y]);
        point.control1X = finiteFloat (record[CurveRecord::control1X]);
        point.control1Y = finiteFloat (record[CurveRecord::control1Y]);
        point.control2X = finiteFloat (record[CurveRecord::control2X]);
        point.control2Y = finiteFloat (record[CurveRecord::control2Y]);
        point.type = CurveRecord::integerField (record[CurveRecord::type]);

        for (int h = 0; h < 3; ++h)
        {
            const double* block = record + CurveRecord::firstModulation + h * CurveRecord::modulationSize;
            auto& modulation = point.modulation[h];
            modulation.mode = CurveRecord::integerField (block[CurveRecord::mode]);
            modulation.depth = finiteFloat (block[CurveRecord::depth]);
            modulation.source = CurveRecord::integerField (block[CurveRecord::source]);
            modulation.speed = finiteFloat (block[CurveRecord::speed]);
            modulation.shape = CurveRecord::integerField (block[CurveRecord::shape]);
        }
    }
}
