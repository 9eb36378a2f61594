#pragma once

#include <array>

// One drawn curve as the curve editor, the curve envelopes and the state
// document exchange it: 1024 doubles, of which the first 16 records of 30
// hold the points in coordinates normalised to [0, 1] (x from the start to
// the end of the note or sample, y from the top down). The rest travels with
// the area untouched. A fresh area is all zeros.
constexpr int kCurveAreaSize = 1024;
constexpr int kMaxCurvePoints = 16;
using CurveArea = std::array<double, kCurveAreaSize>;

// The segment that ends at a point; kEnd marks the records past the last point.
enum PointType : int
{
    kStop = 0,
    kLinear = 1,
    kQuadratic = 2,
    kCubic = 3,
    kEnd = 10
};

// Handles of a point: the point itself and the control points that shape the
// segment ending at it.
enum CurveHandle : int
{
    kMainHandle = 0,
    kControl1Handle = 1,
    kControl2Handle = 2
};

// The layout of one point's record inside a CurveArea. Integer fields are
// stored divided by 100, depths halved.
struct CurveRecord
{
    static constexpr int size = 30;
    static constexpr int recordsInUse = kMaxCurvePoints * size;  // 480 doubles

    enum Field : int
    {
        inUse = 0,
        x = 1,
        y = 2,
        control1X = 3,
        control1Y = 4,
        control2X = 5,
        control2Y = 6,
        type = 7,
        firstModulation = 8  // main handle at 8, control 1 at 13, control 2 at 18
    };

    // Within a handle's five modulation fields.
    enum ModulationField : int
    {
        mode = 0,
        depth = 1,
        source = 2,
        speed = 3,
        shape = 4
    };

    static constexpr int modulationSize = 5;

    static constexpr int index (int record, int field) noexcept { return record * size + field; }

    static constexpr int modulationIndex (int record, int handle, int field) noexcept
    {
        return record * size + firstModulation + handle * modulationSize + field;
    }

    // The nearest integer of a stored integer field (value x 100, in single
    // precision, plus 0.5, truncated): 0.029 reads as 3.
    static int integerField (double stored) noexcept;
};
