#pragma once

#include "engine/CurveArea.h"

#include <cstdint>

// One handle's modulation as the envelope carries it; the engine applies no
// curve modulation, it only compares these fields to tell curves apart.
struct SplineModulation
{
    std::int32_t mode = 0;
    float depth = 0.0f;  // as stored: half the editor's depth
    float speed = 0.0f;
    std::int32_t shape = 0;
    std::int32_t source = 0;
};

// The compact point that a curve envelope bakes: coordinates as fractions of
// the length and the height, the segment type and the three modulation blocks.
struct SplinePoint
{
    float x = 0.0f;
    float control1X = 0.0f;
    float control2X = 0.0f;
    float y = 0.0f;
    float control1Y = 0.0f;
    float control2Y = 0.0f;
    std::int32_t type = kEnd;
    SplineModulation modulation[3];

    // Coordinates, type, and mode, speed, shape and source of every handle;
    // depths do not count.
    bool sameCurveAs (const SplinePoint& other) const noexcept;
};

static_assert (sizeof (SplinePoint) == 88, "a spline point keeps its 88-byte layout");

using SplinePoints = SplinePoint[kMaxCurvePoints];

// Fills the 16 points from the first 16 records of an area, marking each
// record as in use (field 0 = 1.0) as a written record is marked. Values are
// converted as they stand (not-a-number as 0); the envelope's renderer makes
// them safe to bake.
void splinePointsFromParameters (SplinePoint (&out)[kMaxCurvePoints], double* area);
