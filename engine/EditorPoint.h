#pragma once

#include "engine/CurveArea.h"

#include <cstdint>

// What a chain of points tells the curve editor that owns it.
class EditorPointOwner
{
public:
    virtual ~EditorPointOwner() = default;
    virtual void pointsChanged() = 0;
    virtual void repaintCurve() = 0;
};

// One handle's modulation range as the editor keeps it. The engine applies
// none of it; the range only limits moves and is drawn.
struct ModulationBlock
{
    std::int32_t mode = 0;  // 0 off, 1 horizontal, 2 vertical
    std::int32_t shape = 0;
    double depth = 0.0;     // the range's width as a fraction of the editor's size
    double speed = 0.0;
    std::int32_t source = 0;
    bool rangeGrabbed = false;
};

// One point of a curve editor's chain, in pixels, linked in x order. The
// operations keep a chain valid (moves within limits, insert, delete a
// handle, normalise, randomise) and convert it to and from the records of a
// CurveArea. The owner deletes every point (deleteChain).
// Threads: a chain belongs to its editor on the message thread; an area it
// writes is shared with the curve envelopes, which read it on the same thread.
class EditorPoint
{
public:
    static constexpr double unsizedExtent = 999.0;
    static constexpr double control1SpeedDefault = 1.0 / 2.01;

    EditorPoint (int type, EditorPoint* previous, EditorPoint* first);

    void setSize (double newWidth, double newHeight);
    bool isLast();
    EditorPoint* nextPoint();
    int count() const;
    bool validate();

    void moveX (double newX);
    void moveY (double newY);
    void moveControl1X (double newX);
    void setControl1Y (double newY);
    void moveControl2X (double newX);
    void setControl2Y (double newY);

    EditorPoint* insertAfter (int newType);
    EditorPoint* addPointAfter (int newType);

    // Removes the point (and destroys it) or lowers its order.
    void deleteHandle (int handle);

    void writeRecords();
    void readRecords();
    void fitModulationRanges();
    double highestExtent();
    double lowestExtent();
    void scaleY (double factor);
    void shiftY (double offset);
    void randomizePoint();

    // Chain-wide, called on the first point.
    void normalize();
    void randomize();
    void reindex();
    void fitAllModulationRanges();

    static bool hasValidRecords (double* area);

    // The chain an editor of that size shows for the area: its records when
    // they are valid, else the default chain, written to the area.
    static EditorPoint* buildChain (double* area, double width, double height, EditorPointOwner* owner);
    static EditorPoint* buildDefaultChain (double* area, double width, double height, EditorPointOwner* owner);
    static void deleteChain (EditorPoint* first);

    bool mainHit = false, control1Hit = false, control2Hit = false;
    bool mainSelected = false, control1Selected = false, control2Selected = false;
    std::int32_t type = kEnd;
    EditorPoint* previous = nullptr;
    EditorPoint* next = nullptr;
    EditorPoint* first = nullptr;
    EditorPoint* last = nullptr;
    ModulationBlock modulation[3];
    double x = 0.0, y = 0.0, control1X = 0.0, control1Y = 0.0, control2X = 0.0, control2Y = 0.0;
    double width = unsizedExtent, height = unsizedExtent;
    std::int32_t index = -1;
    EditorPointOwner* editor = nullptr;
    double* area = nullptr;

private:
    struct Extent { double lo, hi; };

    Extent horizontalExtent (int handle) const;
    double leftBound() const;
    double rightEnd() const;
    bool hasControl1() const noexcept { return type == kQuadratic || type == kCubic; }
    bool hasControl2() const noexcept { return type == kCubic; }
    bool rangeFits (int handle);
    void setLastForChain (EditorPoint* newLast);
    void refreshLast();
    void writeRecord();
    void validateChain();
    void tellOwner();
    void extents (double& lo, double& hi) const;
};

// Writes the default chain into an area (start at the top, 0.95 at half the
// length, the end at the bottom), as an editor does on first showing it.
void writeDefaultCurve (double* area);
