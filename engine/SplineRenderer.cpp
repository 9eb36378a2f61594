/*
 * Bakes points into a table in stages: a repaired copy of the points is made, the segments are
 * written one after another as raw y values, then the whole table is turned upside down and its
 * last value held to the end. A segment runs from the previous point to the current one and takes
 * its type and control points from the latter. The first point after point 0 whose type is kEnd or
 * kStop ends the curve.
 */
#include "engine/SplineRenderer.h"

#include <algorithm>
#include <cmath>

namespace
{
    float unit (float value) noexcept
    {
        return std::isfinite (value) ? std::clamp (value, 0.0f, 1.0f) : 0.0f;
    }

    bool isKnownType (int type) noexcept
    {
        return type == kStop || type == kLinear || type == kQuadratic || type == kCubic || type == kEnd;
    }

    // Writes of one segment, relative to its start; those that would land
    // outside the table are dropped (float drift lets a long segment reach
    // one past its end).
    struct SegmentWriter
    {
        float* table;
        int start;
        int n;

        void write (int k, float value) const noexcept
        {
            const int at = start + k;

            if (at >= 0 && at < n)
                table[at] = value;
        }
    };

    // The end point itself is not written, as a following segment starts with it: from 0 to 1 over
    // m = 4 gives 0, 0.25, 0.5 and 0.75.
    void fillLinear (const SegmentWriter& out, const SplinePoint& p, const SplinePoint& q, int m) noexcept
    {
        for (int k = 0; k < m; ++k)
        {
            const float f = (float) k / (float) m;
            out.write (k, (1.0f - f) * p.y + f * q.y);
        }
    }

    float lerp (float a, float b, float s) noexcept { return a + (b - a) * s; }

    float cubicBezier (float a, float b, float c, float d, float s) noexcept
    {
        const float ab = lerp (a, b, s), bc = lerp (b, c, s), cd = lerp (c, d, s);
        const float abc = lerp (ab, bc, s), bcd = lerp (bc, cd, s);
        return lerp (abc, bcd, s);
    }

    // Samples the parametric segment where its x crosses each output step,
    // writing a second sample when it has fallen a whole step behind.
    bool fillCurved (const SegmentWriter& out, const SplinePoint& p, const SplinePoint& q, int m, bool cubic,
                     const std::function<bool()>& cancelled)
    {
        // g is one output step as a fraction of the segment and h the smaller step of the
        // parameter: m = 99 gives g = 0.01, and a quadratic then takes about 1500 steps.
        const float g = 1.0f / (float) (m + 1);
        const float h = cubic ? g / 12.0f : g / 15.0f;
        const float width = q.x - p.x;
        const float u1 = width > 0.0f ? (q.control1X - p.x) / width : 0.0f;
        const float u2 = width > 0.0f ? (q.control2X - q.control1X) / width : 0.0f;

        float sum = 0.0f, e = 0.000001f, lastY = p.y;
        int k = -1;
        int steps = 0;

        for (float t = 1.0f; t >= 0.0f;)
        {
            const float s = 1.0f - t, r = 1.0f - s;
            float x, y;

            if (cubic)
            {
                x = cubicBezier (0.0f, u1, u2, 1.0f, s);
                y = cubicBezier (p.y, q.control1Y, q.control2Y, q.y, s);
            }
            else
            {
                x = 2.0f * s * r * u1 + s * s;
                y = r * r * p.y + 2.0f * s * r * q.control1Y + s * s * q.y;
            }

            lastY = y;
            const float d = x - sum;

            if (d > g)
            {
                out.write (k + 1, y);
                // Overshoot is carried so that the samples keep pace with x: with g = 0.01, five
                // moves of 0.012 leave 0.002 over each time and bring e to the point where a
                // second sample is written.
                e += d - g;
                sum += d;

                if (e >= g)
                {
                    out.write (k + 2, y);
                    k += 2;
                    e -= g;
                }
                else
                {
                    k += 1;
                }
            }

            if ((++steps & 0xffff) == 0 && cancelled && cancelled())
                return false;

            const float next = t - h;

            // With a very small h the subtraction can round back to t, and the loop would never
            // end.
            if (next >= t)
                break;

            t = next;
        }

        if (k + 1 < m)
            out.write (k + 1, lastY);

        return true;
    }
}

void SplineRenderer::prepareWorkingPoints (const SplinePoint (&points)[kMaxCurvePoints])
{
    for (int i = 0; i < kMaxCurvePoints; ++i)
    {
        auto& w = workingPoints[i];
        w = points[i];

        if (! isKnownType (w.type))
            w.type = kEnd;

        w.x = unit (w.x);
        w.y = unit (w.y);
        w.control1X = unit (w.control1X);
        w.control1Y = unit (w.control1Y);
        w.control2X = unit (w.control2X);
        w.control2Y = unit (w.control2Y);
    }

    // Each segment runs forwards and keeps its control points inside it.
    for (int i = 1; i < kMaxCurvePoints; ++i)
    {
        auto& q = workingPoints[i];

        if (q.type == kEnd || q.type == kStop)
            break;

        const auto& p = workingPoints[i - 1];
        // The point is raised before its controls are clamped, because std::clamp needs a lower
        // bound not above the upper one. A point at 0.4 after one at 0.6 moves to 0.6, and its
        // segment gets no width.
        q.x = std::max (q.x, p.x);
        q.control1X = std::clamp (q.control1X, p.x, q.x);
        q.control2X = std::clamp (q.control2X, q.control1X, q.x);
    }
}

bool SplineRenderer::render (const SplinePoint (&points)[kMaxCurvePoints], float* table, int n,
                             const std::function<bool()>& cancelled)
{
    if (table == nullptr || n <= 0)
        return true;

    prepareWorkingPoints (points);
    std::fill (table, table + n, 0.0f);

    int w = 0;

    for (int i = 1; i < kMaxCurvePoints; ++i)
    {
        const auto& q = workingPoints[i];

        if (q.type == kEnd || q.type == kStop)
            break;

        const auto& p = workingPoints[i - 1];
        const int m = std::max (1, (int) ((q.x - p.x) * (float) n));
        const SegmentWriter out { table, w, n };

        if (q.type == kLinear)
            fillLinear (out, p, q, m);
        else if (! fillCurved (out, p, q, m, q.type == kCubic, cancelled))
            return false;

        // This advance lacks the minimum of 1 that m has, so a segment without width writes one
        // sample that a following segment overwrites. With n = 1000, a width of 0.25 advances by
        // 250.
        w = std::min (n, w + (int) ((q.x - p.x) * (float) n));
    }

    // The curve's y grows downwards: the top is 1.
    for (int i = 0; i < n; ++i)
        table[i] = std::clamp (1.0f - table[i], 0.0f, 1.0f);

    // The hold follows the inversion because the value it copies must already be in its final
    // form.
    if (w > 0)
        std::fill (table + w, table + n, table[w - 1]);

    return true;
}
