/*
 * Keeps an editable curve as a doubly linked chain of heap-allocated points and converts it to and
 * from a flat area of doubles, one record per point, with fields scaled to 0 to 1. buildChain
 * reads the area or falls back to a default curve, edits change the chain, validateChain checks
 * its order, and writeRecords stores it and tells the owner. Each point has its own copy of first,
 * last, size and area, so a change has to be spread along the chain. From left to right a point's
 * handles run control 1, control 2, main. Points of type kEnd may stay linked behind last;
 * nextPoint hides them.
 */
#include "engine/EditorPoint.h"

#include "core/Random15.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int horizontalMode = 1;
    constexpr int verticalMode = 2;

    double randomUnit() noexcept
    {
        return (double) rand15() / (double) Random15::maxValue;
    }

    // Both ends count as inside. NaN fails both comparisons, so a setter that refuses what is not
    // inside refuses NaN as well.
    bool inside (double value, double lo, double hi) noexcept
    {
        return value >= lo && value <= hi;
    }
}

// Splices the new point in right behind previousPoint, then renumbers the chain. A kStop point, or
// one without a firstPoint, starts a chain of its own; any other copies size, editor and area from
// the first point, so those must be set there beforehand.
EditorPoint::EditorPoint (int pointType, EditorPoint* previousPoint, EditorPoint* firstPoint)
    : type (pointType),
      previous (previousPoint)
{
    first = (pointType == kStop || firstPoint == nullptr) ? this : firstPoint;

    if (previous != nullptr)
    {
        next = previous->next;

        if (next != nullptr)
            next->previous = this;

        previous->next = this;
    }

    if (first != this)
    {
        width = first->width;
        height = first->height;
        editor = first->editor;
        area = first->area;
        // This is still the old last point even when the new one is appended behind it;
        // refreshLast moves it on later.
        last = first->last;
    }
    else
    {
        last = this;
    }

    first->reindex();
}

void EditorPoint::reindex()
{
    int i = 0;

    for (auto* p = first; p != nullptr; p = p->next)
        p->index = i++;
}

// Covers this point and those after it, so call it on the first point to reach the whole chain.
// Positions are not rescaled.
void EditorPoint::setSize (double newWidth, double newHeight)
{
    for (auto* p = this; p != nullptr; p = p->next)
    {
        p->width = newWidth;
        p->height = newHeight;
    }
}

void EditorPoint::setLastForChain (EditorPoint* newLast)
{
    for (auto* p = first; p != nullptr; p = p->next)
        p->last = newLast;
}

// Moves last forward over points that were linked in behind it, stopping before a kEnd point or
// the end of the chain. It starts from the stored last and never goes back, so a deletion must not
// leave last pointing at the removed point.
void EditorPoint::refreshLast()
{
    auto* l = last != nullptr ? last : first;

    if (l == nullptr)
        return;

    auto* moved = l;

    while (moved->next != nullptr && moved->next->type != kEnd)
        moved = moved->next;

    if (moved != l || last == nullptr)
        setLastForChain (moved);
}

// Not const: asking may first update last throughout the chain.
bool EditorPoint::isLast()
{
    refreshLast();
    return this == last;
}

EditorPoint* EditorPoint::nextPoint()
{
    return isLast() ? nullptr : next;
}

// Follows next directly, so kEnd points behind last are counted too.
int EditorPoint::count() const
{
    int n = 0;

    for (auto* p = this; p != nullptr; p = p->next)
        ++n;

    return n;
}

//==============================================================================
EditorPoint::Extent EditorPoint::horizontalExtent (int handle) const
{
    // The span a handle sweeps under horizontal modulation, half the depth to either side. With
    // width 200 and depth 0.1, a handle at 100 covers 90 to 110. In other modes the span shrinks
    // to the position itself.
    const double position = handle == kMainHandle ? x : handle == kControl1Handle ? control1X : control2X;
    const auto& m = modulation[handle];

    if (m.mode != horizontalMode)
        return { position, position };

    const double half = width * m.depth / 2.0;
    return { position - half, position + half };
}

// Control 1 is the leftmost handle of a point that has one, so it sets the limit for whatever lies
// to the left.
double EditorPoint::leftBound() const
{
    return hasControl1() ? horizontalExtent (kControl1Handle).lo : horizontalExtent (kMainHandle).lo;
}

double EditorPoint::rightEnd() const
{
    return horizontalExtent (kMainHandle).hi;
}

// Checks from this point to the last by recursion and stops at the first thing out of order. False
// means that one thing was repaired, or that something was found and left as it is, such as an x
// beyond the next point's. True means that all points from here on passed.
bool EditorPoint::validate()
{
    if (this == first && index != 0)
    {
        index = 0;
        return false;
    }

    // last is out of date when a real point follows it. Without the refresh, this inner point
    // would be taken for the last and pulled to the right edge below.
    if (this == last && next != nullptr && next->type != kEnd)
    {
        refreshLast();
        return validate();
    }

    // The last point is pinned to the right edge, so the curve spans the full width.
    if (isLast() && x != width)
    {
        x = width;
        return false;
    }

    if (! inside (x, 0.0, width) || ! inside (control1X, 0.0, width) || ! inside (y, 0.0, height))
        return false;

    if (control1Y < 0.0)
    {
        control1Y = 0.0;
        return false;
    }

    if (control1X > x)
    {
        control1X = x;
        return false;
    }

    if (type == kCubic && (control1X > control2X || ! inside (control2X, 0.0, width)))
        return false;

    if (! inside (control2Y, 0.0, height))
    {
        control2Y = std::clamp (control2Y, 0.0, height);
        return false;
    }

    // The end of the recursion: only the last point has its modulation ranges fitted here, the
    // others by fitAllModulationRanges.
    auto* following = nextPoint();

    if (following == nullptr)
    {
        fitModulationRanges();
        return true;
    }

    if (index < 0 || index > kMaxCurvePoints || following->index != index + 1)
    {
        following->index = index + 1;
        return false;
    }

    if (x > following->x)
        return false;

    return following->validate();
}

// The limit on passes also ends the loop when validate keeps reporting something that it does not
// change.
void EditorPoint::validateChain()
{
    // Each pass repairs one thing; a chain in order passes at once.
    for (int pass = 0; pass < 64 && ! first->validate(); ++pass)
    {
    }
}

//==============================================================================
void EditorPoint::moveX (double newX)
{
    // The end points are fixed horizontally. For the others a move that breaks the order is
    // dropped whole, not clamped, so x keeps its old value.
    if (this == first || isLast())
        return;

    const auto& m = modulation[kMainHandle];
    const double half = m.mode == horizontalMode ? width * m.depth / 2.0 : 0.0;
    const double lo = newX - half, hi = newX + half;

    // The whole modulated span has to fit, not just the handle: with width 100 and depth 0.2 the
    // half span is 10, so a move to 95 would reach 105 and is refused.
    if (lo < 0.0 || hi > width)
        return;

    if (previous != nullptr && (lo <= previous->x || lo <= previous->rightEnd()))
        return;

    if (hasControl1() && (lo <= control1X || lo <= horizontalExtent (kControl1Handle).hi))
        return;

    if (hasControl2() && (lo <= control2X || lo <= horizontalExtent (kControl2Handle).hi))
        return;

    // The right limit is the next point's leftmost handle, including its modulation, and not its
    // main handle.
    if (auto* following = nextPoint(); following != nullptr && hi >= following->leftBound())
        return;

    x = newX;
}

void EditorPoint::moveY (double newY)
{
    if (inside (newY, 0.0, height))
        y = newY;
}

// Control 1 has to stay strictly between the previous point's span and this point's control 2 or
// main span. A refused move changes nothing; an accepted one is followed by a check of the whole
// chain.
void EditorPoint::moveControl1X (double newX)
{
    const auto& m = modulation[kControl1Handle];
    const double half = m.mode == horizontalMode ? width * m.depth / 2.0 : 0.0;
    const double lo = newX - half, hi = newX + half;

    if (lo < 0.0 || hi > width || hi >= x || hi >= horizontalExtent (kMainHandle).lo)
        return;

    if (previous != nullptr && (lo <= previous->x || lo <= previous->rightEnd()))
        return;

    if (hasControl2() && (hi >= control2X || hi >= horizontalExtent (kControl2Handle).lo))
        return;

    if (auto* following = nextPoint(); following != nullptr)
        if (hi >= following->x || (following->hasControl1() && hi >= following->control1X))
            return;

    control1X = newX;
    validateChain();
}

void EditorPoint::setControl1Y (double newY)
{
    if (! inside (newY, 0.0, height))
        return;

    control1Y = newY;
    validateChain();
}

void EditorPoint::moveControl2X (double newX)
{
    if (modulation[kControl1Handle].mode == horizontalMode && newX < horizontalExtent (kControl1Handle).hi)
        return;

    const auto& m = modulation[kControl2Handle];
    const double half = m.mode == horizontalMode ? width * m.depth / 2.0 : 0.0;
    const double lo = newX - half, hi = newX + half;

    if (lo < 0.0 || hi > width || hi >= x || lo <= control1X)
        return;

    control2X = newX;
    validateChain();
}

void EditorPoint::setControl2Y (double newY)
{
    if (! inside (newY, 0.0, height))
        return;

    control2Y = newY;
    validateChain();
}

//==============================================================================
bool EditorPoint::rangeFits (int handle)
{
    const auto range = horizontalExtent (handle);

    if (range.lo < 0.0 || range.hi > width)
        return false;

    const double previousEnd = previous != nullptr ? previous->rightEnd() : 0.0;
    auto* following = nextPoint();

    switch (handle)
    {
        case kMainHandle:
            if (previous != nullptr && range.lo <= previousEnd)
                return false;
            if (following != nullptr && range.hi >= following->leftBound())
                return false;
            if (hasControl1() && range.lo <= horizontalExtent (kControl1Handle).hi)
                return false;
            if (hasControl2() && range.lo <= horizontalExtent (kControl2Handle).hi)
                return false;
            return true;

        case kControl1Handle:
            if (previous != nullptr && range.lo <= previousEnd)
                return false;
            if (range.hi >= horizontalExtent (kMainHandle).lo)
                return false;
            return ! hasControl2() || range.hi < horizontalExtent (kControl2Handle).lo;

        // Control 2 lies between the other two handles of its own point, so neighbouring points
        // need no test here.
        default:
            return range.lo > horizontalExtent (kControl1Handle).hi && range.hi < horizontalExtent (kMainHandle).lo;
    }
}

// Narrows horizontal modulation until each span fits. Handles the current type does not use are
// left alone.
void EditorPoint::fitModulationRanges()
{
    const int handles = hasControl2() ? 3 : hasControl1() ? 2 : 1;

    // A narrowed span has to be tested again, hence another pass. The loop ends because a depth
    // either comes to fit or drops below 0.001 and is switched off: from 1.0 that takes at most 31
    // steps of 0.8.
    for (bool shrunk = true; shrunk;)
    {
        shrunk = false;

        for (int h = 0; h < handles; ++h)
        {
            auto& m = modulation[h];

            if (m.mode != horizontalMode || rangeFits (h))
                continue;

            m.depth *= 0.8;

            if (m.depth < 0.001)
                m.mode = 0;

            shrunk = true;
        }
    }
}

void EditorPoint::fitAllModulationRanges()
{
    for (auto* p = first; p != nullptr; p = p->nextPoint())
        p->fitModulationRanges();
}

//==============================================================================
void EditorPoint::randomizePoint()
{
    // The end points keep their x and get new heights only.
    if (this != first && ! isLast())
    {
        const double a = previous != nullptr ? previous->x : 0.0;
        auto* following = nextPoint();
        const double b = following != nullptr ? following->leftBound() : width;
        x = a + randomUnit() * (b - a);

        if (type == kCubic)
        {
            // Each draw is bounded by the one before, which keeps control 1, control 2 and x in
            // order. With a = 0, b = 100 and every draw 0.5, x is 50, control 2 is 25 and control
            // 1 is 12.5.
            control2X = a + randomUnit() * (x - a);
            control1X = a + randomUnit() * (control2X - a);
        }
        else if (type == kQuadratic)
        {
            control1X = a + randomUnit() * (x - a);
        }
    }

    moveY (randomUnit() * height);
    control2Y = randomUnit() * height;
    control1Y = randomUnit() * height;
}

EditorPoint* EditorPoint::insertAfter (int newType)
{
    auto* point = new EditorPoint (newType, this, first);
    // The constructor copies these from first, but not for a kStop point, which it makes its own
    // first. Setting them again, first included, ties any type to this chain.
    point->width = width;
    point->height = height;
    point->area = area;
    point->editor = editor;
    point->first = first;
    point->randomizePoint();
    // Numbers from the chain's real first point, as the constructor would number a kStop point
    // from itself.
    reindex();
    fitAllModulationRanges();
    return point;
}

EditorPoint* EditorPoint::addPointAfter (int newType)
{
    auto* point = insertAfter (newType);

    for (auto* p = first; p != nullptr; p = p->next)
    {
        p->first = first;
        p->area = area;
    }

    refreshLast();
    validateChain();
    return point;
}

// Removing a handle lowers the curve by one degree: cubic to quadratic, quadratic to linear. Only
// the main handle of a linear point between two others removes the point itself, and the caller
// must not use the point after that. The last point's main handle cannot be deleted.
void EditorPoint::deleteHandle (int handle)
{
    if (isLast() && handle == kMainHandle)
        return;

    // Held in a local because the steps below work on the chain after this point may have been
    // unlinked from it.
    auto* chainFirst = first;
    bool destroy = false;

    if (type == kLinear)
    {
        if (handle == kMainHandle)
        {
            if (previous != nullptr && nextPoint() != nullptr)
            {
                previous->next = next;

                if (next != nullptr)
                    next->previous = previous;

                if (last == this)
                    chainFirst->setLastForChain (previous);

                // Records are placed by index, so the gap has to be closed before they are
                // written.
                chainFirst->reindex();
                chainFirst->writeRecords();
                destroy = true;
            }
        }
        else
        {
            modulation[handle].mode = 0;
        }
    }
    else if (type == kQuadratic)
    {
        if (handle == kMainHandle)
        {
            // The point moves to where its control was: a quadratic at (80, 10) with its control
            // at (60, 40) becomes a linear point at (60, 40).
            x = control1X;
            y = control1Y;
            type = kLinear;
        }
        else if (handle == kControl1Handle)
        {
            type = kLinear;
            chainFirst->writeRecords();
        }

        modulation[kControl1Handle].mode = 0;
        modulation[kControl2Handle].mode = 0;
    }
    else if (type == kCubic)
    {
        if (handle == kMainHandle)
        {
            x = control2X;
            y = control2Y;
        }
        else if (handle == kControl1Handle)
        {
            // A quadratic uses only control 1, so the surviving control 2 moves into its place.
            control1X = control2X;
            control1Y = control2Y;
        }

        type = kQuadratic;
        modulation[kControl2Handle].mode = 0;
    }

    chainFirst->validateChain();

    if (chainFirst->editor != nullptr)
    {
        chainFirst->editor->repaintCurve();
        chainFirst->editor->pointsChanged();
    }

    // Last of all, since no member may be touched once the point is gone.
    if (destroy)
        delete this;
}

//==============================================================================
void EditorPoint::writeRecord()
{
    double* record = area + index * CurveRecord::size;

    // A zero speed is replaced in the point too, not just in its record.
    if (modulation[kControl1Handle].speed == 0.0)
        modulation[kControl1Handle].speed = control1SpeedDefault;

    record[CurveRecord::inUse] = 1.0;
    record[CurveRecord::x] = x / width;
    record[CurveRecord::y] = y / height;
    record[CurveRecord::control1X] = control1X / width;
    record[CurveRecord::control1Y] = control1Y / height;
    record[CurveRecord::control2X] = control2X / width;
    record[CurveRecord::control2Y] = control2Y / height;
    record[CurveRecord::type] = (double) type / 100.0;

    for (int h = 0; h < 3; ++h)
    {
        double* block = record + CurveRecord::firstModulation + h * CurveRecord::modulationSize;
        const auto& m = modulation[h];
        block[CurveRecord::mode] = (double) m.mode / 100.0;
        block[CurveRecord::depth] = m.depth * 0.5;
        block[CurveRecord::source] = (double) m.source / 100.0;
        block[CurveRecord::speed] = m.speed;
        block[CurveRecord::shape] = (double) m.shape / 100.0;
    }
}

void EditorPoint::tellOwner()
{
    if (editor != nullptr)
    {
        editor->pointsChanged();
        editor->repaintCurve();
    }
}

// Stores the points from this one to the last, then notifies the owner once. Earlier records are
// left as they are, so call it on the first point to store the whole curve.
void EditorPoint::writeRecords()
{
    validate();

    for (auto* p = this; p != nullptr; p = p->next)
    {
        if (p->area != nullptr && p->index >= 0 && p->index < kMaxCurvePoints)
            p->writeRecord();

        if (p->isLast() || p->nextPoint() == nullptr)
        {
            // The records behind the last point are marked as ended, so points of a longer,
            // earlier curve do not come back on reading.
            if (p->area != nullptr)
                for (int r = std::max (p->index + 1, 0); r < kMaxCurvePoints; ++r)
                    p->area[CurveRecord::index (r, CurveRecord::type)] = (double) kEnd / 100.0;

            p->tellOwner();
            break;
        }
    }

    // Brings the area into the range that hasValidRecords demands; NaN and infinity, as from a
    // division by a zero size, become 0.
    if (this == first && area != nullptr)
        for (int i = 0; i < CurveRecord::recordsInUse; ++i)
            area[i] = std::isfinite (area[i]) ? std::clamp (area[i], 0.0, 1.0) : 0.0;
}

// Fills this point from its record and appends a new point for each record that follows. It
// expects a chain with nothing behind this point, as buildChain provides.
void EditorPoint::readRecords()
{
    if (area == nullptr || index < 0 || index >= kMaxCurvePoints)
        return;

    for (auto* p = this;;)
    {
        const double* record = p->area + p->index * CurveRecord::size;
        p->x = record[CurveRecord::x] * p->width;
        p->y = record[CurveRecord::y] * p->height;
        p->control1X = record[CurveRecord::control1X] * p->width;
        p->control1Y = record[CurveRecord::control1Y] * p->height;
        p->control2X = record[CurveRecord::control2X] * p->width;
        p->control2Y = record[CurveRecord::control2Y] * p->height;
        p->type = CurveRecord::integerField (record[CurveRecord::type]);

        for (int h = 0; h < 3; ++h)
        {
            const double* block = record + CurveRecord::firstModulation + h * CurveRecord::modulationSize;
            auto& m = p->modulation[h];
            m.mode = CurveRecord::integerField (block[CurveRecord::mode]);
            m.depth = block[CurveRecord::depth] * 2.0;
            m.source = CurveRecord::integerField (block[CurveRecord::source]);
            m.speed = block[CurveRecord::speed];
            m.shape = CurveRecord::integerField (block[CurveRecord::shape]);
        }

        // A point at the right edge ends the curve. Written as a negation so that NaN stops the
        // loop too.
        if (! (record[CurveRecord::x] < 1.0) || p->index >= kMaxCurvePoints - 1)
            break;

        // kEnd is provisional: the next round overwrites it with the stored type. The
        // constructor's renumbering gives the point the index of its record.
        auto* following = new EditorPoint (kEnd, p, first);
        following->area = area;
        p = following;
    }

    // The new points copied a last that was set before they existed, so it is found afresh: the
    // point before the first kEnd, or the end of the chain.
    auto* newLast = first;

    for (auto* p = first; p != nullptr && p->type != kEnd; p = p->next)
        newLast = p;

    first->setLastForChain (newLast);
}

// Cleans as well as tests: values outside 0 to 1 are clamped and non-finite ones become 0, yet the
// result is still false, so buildChain then takes the default curve.
bool EditorPoint::hasValidRecords (double* area)
{
    if (area == nullptr)
        return false;

    bool valid = true;

    for (int i = 0; i < CurveRecord::recordsInUse; ++i)
    {
        if (! (area[i] >= 0.0 && area[i] <= 1.0))
        {
            area[i] = std::isfinite (area[i]) ? std::clamp (area[i], 0.0, 1.0) : 0.0;
            valid = false;
        }
    }

    // A curve needs at least two points in use, and the first two must differ in x.
    if (area[CurveRecord::index (0, CurveRecord::inUse)] == 0.0 || area[CurveRecord::index (1, CurveRecord::inUse)] == 0.0)
        return false;

    if (area[CurveRecord::index (0, CurveRecord::x)] == area[CurveRecord::index (1, CurveRecord::x)])
        return false;

    return valid;
}

// Builds the fallback curve and writes it over the area at once. The caller owns the chain and
// frees it with deleteChain.
EditorPoint* EditorPoint::buildDefaultChain (double* area, double width, double height, EditorPointOwner* owner)
{
    auto* start = new EditorPoint (kStop, nullptr, nullptr);
    // Set before further points are made, because their constructors copy these from the first
    // point.
    start->setSize (width, height);
    start->editor = owner;
    start->area = area;

    auto* middle = new EditorPoint (kLinear, start, start);
    middle->x = 0.5 * width;
    middle->y = 0.05 * height;

    auto* end = new EditorPoint (kCubic, middle, start);
    end->x = width;
    end->y = height;
    end->control1X = 0.7 * width;
    end->control1Y = 0.1 * height;
    end->control2X = 0.8 * width;
    end->control2Y = 0.95 * height;

    // The constructors left last at start, so it is set by hand.
    start->setLastForChain (end);
    start->writeRecords();
    return start;
}

// Returns the first point of a chain that the caller owns. The area may change even when its
// records are valid, since narrowed modulation depths are written back.
EditorPoint* EditorPoint::buildChain (double* area, double width, double height, EditorPointOwner* owner)
{
    if (! hasValidRecords (area))
        return buildDefaultChain (area, width, height, owner);

    auto* start = new EditorPoint (kStop, nullptr, nullptr);
    start->setSize (width, height);
    start->editor = owner;
    start->area = area;
    start->index = 0;
    start->readRecords();
    start->fitAllModulationRanges();
    start->writeRecords();
    return start;
}

// Frees from the given point onward, kEnd points included, so pass the first point. Null is
// accepted.
void EditorPoint::deleteChain (EditorPoint* chainFirst)
{
    while (chainFirst != nullptr)
    {
        auto* following = chainFirst->next;
        delete chainFirst;
        chainFirst = following;
    }
}

//==============================================================================
void EditorPoint::extents (double& lo, double& hi) const
{
    const auto widen = [this] (int handle, double value, double& low, double& high)
    {
        const auto& m = modulation[handle];
        const double half = m.mode == verticalMode ? height * m.depth / 2.0 : 0.0;
        low = std::min (low, value - half);
        high = std::max (high, value + half);
    };

    lo = hi = y;
    widen (kMainHandle, y, lo, hi);

    if (hasControl1())
        widen (kControl1Handle, control1Y, lo, hi);

    if (hasControl2())
        widen (kControl2Handle, control2Y, lo, hi);
}

double EditorPoint::highestExtent()
{
    double result = y;

    for (auto* p = this; p != nullptr; p = p->nextPoint())
    {
        double lo, hi;
        p->extents (lo, hi);
        result = p == this ? hi : std::max (result, hi);
    }

    return result;
}

double EditorPoint::lowestExtent()
{
    double result = y;

    for (auto* p = this; p != nullptr; p = p->nextPoint())
    {
        double lo, hi;
        p->extents (lo, hi);
        result = p == this ? lo : std::min (result, lo);
    }

    return result;
}

// Vertical depths are scaled along with the positions, so the swept ranges grow by the same factor
// and normalize can rely on a single multiplication.
void EditorPoint::scaleY (double factor)
{
    for (auto* p = this; p != nullptr; p = p->nextPoint())
    {
        p->y *= factor;
        p->control1Y *= factor;
        p->control2Y *= factor;

        for (auto& m : p->modulation)
            if (m.mode == verticalMode)
                m.depth *= factor;
    }
}

// Depths stay as they are, because a shift does not change the size of a range.
void EditorPoint::shiftY (double offset)
{
    for (auto* p = this; p != nullptr; p = p->nextPoint())
    {
        p->y += offset;
        p->control1Y += offset;
        p->control2Y += offset;
    }
}

// Stretches the curve from this point on to fill the height, modulation included. With height 100
// and a range of 20 to 70 the factor is 2, giving 40 to 140, and a shift by -40 then gives 0 to
// 100.
void EditorPoint::normalize()
{
    const double lo = lowestExtent(), hi = highestExtent();

    // A flat curve would divide by zero; it is left unchanged and nothing is written.
    if (lo == hi)
        return;

    scaleY (height / (hi - lo));
    // Measured again, because the scaling has moved the lowest point.
    shiftY (-lowestExtent());
    writeRecords();
}

void EditorPoint::randomize()
{
    for (auto* p = first; p != nullptr; p = p->nextPoint())
        p->randomizePoint();

    normalize();
    fitAllModulationRanges();
}

//==============================================================================
void writeDefaultCurve (double* area)
{
    EditorPoint::deleteChain (EditorPoint::buildDefaultChain (area, 1.0, 1.0, nullptr));
}
