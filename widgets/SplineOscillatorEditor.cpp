/*
 * Edits a curve of linked points with the mouse and hands the result to the slot. The chain is
 * built on demand from workArea, the editor's own copy of the slot's area; every edit changes the
 * chain, writeRecords() puts it back into workArea, and report() copies the records to the slot
 * and calls pointsCallback. The writing flag is up while the chain is being changed, so its
 * notifications start no nested write. A refused handover is repeated by the retry timer. Hit
 * flags decide what a drag moves, selection flags which modulation range can be grabbed.
 */
#include "widgets/SplineOscillatorEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
    // These two are the modes that have a range to draw and drag. The code below writes 0 to
    // switch a handle's modulation off.
    constexpr int horizontalMode = 1;
    constexpr int verticalMode = 2;
    constexpr juce::uint32 backgroundOver = 0x08ffffff;
    constexpr juce::uint32 backgroundOut = 0x08000000;
    constexpr juce::uint32 handleUnderMouse = 0xffc8ffc8;
    constexpr juce::uint32 controlPolygon = 0x80c8c8c8;

    double handleX (const EditorPoint& p, int h) noexcept
    {
        return h == kMainHandle ? p.x : h == kControl1Handle ? p.control1X : p.control2X;
    }

    double handleY (const EditorPoint& p, int h) noexcept
    {
        return h == kMainHandle ? p.y : h == kControl1Handle ? p.control1Y : p.control2Y;
    }

    bool& selectedFlag (EditorPoint& p, int h) noexcept
    {
        return h == kMainHandle ? p.mainSelected : h == kControl1Handle ? p.control1Selected : p.control2Selected;
    }

    // The handle loops run from 0 up to this count and use the number as the modulation index too,
    // so they rely on the handles being numbered main, control 1, control 2.
    int handlesOf (const EditorPoint& p) noexcept
    {
        return p.type == kCubic ? 3 : p.type == kQuadratic ? 2 : 1;
    }

    // The hit handle that takes precedence: the point itself, then its controls.
    int hitHandle (const EditorPoint& p) noexcept
    {
        if (p.mainHit)
            return kMainHandle;

        if (p.control1Hit && (p.type == kQuadratic || p.type == kCubic))
            return kControl1Handle;

        if (p.control2Hit && p.type == kCubic)
            return kControl2Handle;

        return -1;
    }
}

SplineOscillatorEditor::SplineOscillatorEditor (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus,
                                                AreaLookup areaLookup)
    : Colorable (widgetName, std::move (bus)),
      findArea (std::move (areaLookup))
{
    // The drawing is kept as an image, so a change of the chain or the hover state becomes visible
    // only after repaint().
    setBufferedToImage (true);
}

SplineOscillatorEditor::~SplineOscillatorEditor()
{
    // The timer callback writes the chain, so it has to stop before the chain is deleted.
    retry.stopTimer();
    EditorPoint::deleteChain (chain);
    chain = nullptr;
}

//==============================================================================
EditorPoint* SplineOscillatorEditor::getChain()
{
    // Points are held in pixels, so no chain can be built before the component has a size, and
    // callers must expect null. If the lookup yields no area, the chain is built from what
    // workArea already holds.
    if (chain == nullptr && getWidth() > 0 && getHeight() > 0)
    {
        if (const auto slotArea = findArea ? findArea() : nullptr)
            std::copy (slotArea.get(), slotArea.get() + kCurveAreaSize, workArea.begin());

        // Building writes the chain back; the slot hears of it only through a
        // user's change, so that merely showing a curve changes no sound.
        writing = true;
        chain = EditorPoint::buildChain (workArea.data(), getWidth(), getHeight(), this);
        writing = false;
    }

    return chain;
}

EditorPoint* SplineOscillatorEditor::pointAt (int index)
{
    // Counts index down along the chain: 0 gives the first point, and a negative index or one past
    // the end gives null.
    for (auto* p = getChain(); p != nullptr; p = p->nextPoint())
        if (index-- == 0)
            return p;

    return nullptr;
}

int SplineOscillatorEditor::pointCount()
{
    int n = 0;

    for (auto* p = getChain(); p != nullptr; p = p->nextPoint())
        ++n;

    return n;
}

void SplineOscillatorEditor::pointsChanged()
{
    // The chain reports from inside its own write; that write is reported
    // once it has finished.
    if (writing)
        return;

    writeAndReport();
}

// Stores the chain in workArea and then offers it to the slot. Without the flag, a notification
// sent during writeRecords() would enter this method again through pointsChanged().
void SplineOscillatorEditor::writeAndReport()
{
    if (getChain() == nullptr)
        return;

    writing = true;
    chain->writeRecords();
    writing = false;
    report();
}

void SplineOscillatorEditor::report()
{
    // While the editor is hidden or disabled, the change stays in workArea and the slot's area is
    // left alone.
    if (! isVisible() || ! isEnabled())
        return;

    const auto slotArea = findArea ? findArea() : nullptr;

    if (slotArea == nullptr)
        return;

    // Only the point records are the editor's; the rest of the area travels
    // with the slot untouched.
    std::copy (workArea.begin(), workArea.begin() + CurveRecord::recordsInUse, slotArea.get());

    // A false result asks for another attempt. The slot's area already holds the new records by
    // then; the retry writes them and calls back once more.
    if (pointsCallback && ! pointsCallback (slotArea.get()))
        armRetry();
}

void SplineOscillatorEditor::normalizeCurve()
{
    reshapeWholeCurve ([] (EditorPoint& first) { first.normalize(); });
}

void SplineOscillatorEditor::randomizeCurve()
{
    reshapeWholeCurve ([] (EditorPoint& first) { first.randomize(); });
}

void SplineOscillatorEditor::reshapeWholeCurve (const std::function<void (EditorPoint&)>& reshape)
{
    if (auto* first = getChain())
    {
        // Paint keeps off the chain while every point moves.
        normalizing = true;
        // Notifications from the single points are ignored during the reshape, so the slot gets
        // one report for the finished curve.
        writing = true;
        reshape (*first);
        writing = false;
        normalizing = false;
        writeAndReport();
        repaint();
    }
}

//==============================================================================
void SplineOscillatorEditor::armRetry()
{
    // A running timer is not restarted, or a steady drag would keep pushing the timeout away. For
    // example, three requests in quick succession start it once and set pending, which leads to
    // one handover after firstRetryMs and another after repeatRetryMs.
    if (retry.isTimerRunning())
        retry.pending = true;
    else
        retry.startTimer (firstRetryMs);
}

void SplineOscillatorEditor::RetryTimer::timerCallback()
{
    // Stopped first, so that a refused report inside writeAndReport() finds the timer idle and can
    // start it again through armRetry().
    stopTimer();

    // A hidden editor hands nothing over, and a repeat asked for meanwhile is dropped.
    if (! editor.isVisible() || ! editor.isEnabled())
    {
        pending = false;
        return;
    }

    editor.writeAndReport();

    // Requests that came in while the timer ran are merged into one further run. Its interval
    // replaces the one a refused report may just have started.
    if (pending)
    {
        pending = false;
        startTimer (repeatRetryMs);
    }
}

void SplineOscillatorEditor::visibilityChanged()
{
    // Hiding gives up a handover still waiting to be repeated, and showing the editor again does
    // not start the timer. The edit itself remains in the chain.
    if (! isVisible())
    {
        retry.stopTimer();
        retry.pending = false;
    }
}

void SplineOscillatorEditor::enablementChanged()
{
    if (! isEnabled())
    {
        retry.stopTimer();
        retry.pending = false;
    }
}

//==============================================================================
void SplineOscillatorEditor::clearHits()
{
    // Walks chain directly instead of calling getChain(), so clearing flags does not build a
    // chain; a null chain is simply skipped.
    for (auto* p = chain; p != nullptr; p = p->next)
        p->mainHit = p->control1Hit = p->control2Hit = false;
}

void SplineOscillatorEditor::clearSelections()
{
    for (auto* p = chain; p != nullptr; p = p->next)
    {
        p->mainSelected = p->control1Selected = p->control2Selected = false;

        // A grabbed range belongs to a selected handle, so it is released together with the
        // selection.
        for (auto& m : p->modulation)
            m.rangeGrabbed = false;
    }
}

// Marks the handles under the mouse and returns the first such point in chain order, or null. All
// flags are cleared first and the search ends at the first match, so one point at most carries hit
// flags; mouseDrag() finds its point by them.
EditorPoint* SplineOscillatorEditor::findHit (double mx, double my)
{
    clearHits();

    for (auto* p = getChain(); p != nullptr; p = p->nextPoint())
    {
        // The point itself reaches 5 pixels each way and a control 4: a point at x = 100 is hit
        // from 95 to 105, a control there from 96 to 104. Controls that the point's type doesn't
        // use are not hit.
        p->mainHit = std::abs (p->x - mx) <= 5.0 && std::abs (p->y - my) <= 5.0;
        p->control1Hit = (p->type == kQuadratic || p->type == kCubic)
                         && std::abs (p->control1X - mx) <= 4.0 && std::abs (p->control1Y - my) <= 4.0;
        p->control2Hit = p->type == kCubic && std::abs (p->control2X - mx) <= 4.0 && std::abs (p->control2Y - my) <= 4.0;

        if (p->mainHit || p->control1Hit || p->control2Hit)
        {
            repaint();
            return p;
        }
    }

    return nullptr;
}

bool SplineOscillatorEditor::anyRangeGrabbed()
{
    for (auto* p = chain; p != nullptr; p = p->next)
        for (auto& m : p->modulation)
            if (m.rangeGrabbed)
                return true;

    return false;
}

// Looks for a modulation range under the mouse and marks it as grabbed. Only ranges of selected
// handles count, so a handle has to be clicked before its range can be resized.
bool SplineOscillatorEditor::grabRange (double mx, double my, bool rightButton)
{
    for (auto* p = getChain(); p != nullptr; p = p->nextPoint())
    {
        for (int h = 0; h < handlesOf (*p); ++h)
        {
            auto& m = p->modulation[h];

            if (! selectedFlag (*p, h) || (m.mode != verticalMode && m.mode != horizontalMode))
                continue;

            const double hx = handleX (*p, h), hy = handleY (*p, h);
            const bool vertical = m.mode == verticalMode;
            const double length = m.depth * (vertical ? getHeight() : getWidth());
            // "across" is the distance from the bar's axis and "along" the distance from the
            // handle in the direction of the range, so one test serves both modes.
            const double across = vertical ? std::abs (mx - hx) : std::abs (my - hy);
            const double along = vertical ? std::abs (my - hy) : std::abs (mx - hx);

            if (across <= 5.0 && along <= length)
            {
                // The drag that follows resizes the range; it moves no handle.
                clearHits();
                m.rangeGrabbed = true;

                if (rightButton)
                    openPointMenu (*p, h);

                repaint();
                return true;
            }
        }
    }

    return false;
}

void SplineOscillatorEditor::mouseEnter (const juce::MouseEvent& event)
{
    mouseMove (event);
}

void SplineOscillatorEditor::mouseMove (const juce::MouseEvent& event)
{
    // Refreshes the hit flags that paint() uses to highlight the handle under the mouse.
    mouseOver = true;
    findHit (event.position.x, event.position.y);
    repaint();
}

void SplineOscillatorEditor::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    clearHits();
    repaint();
}

void SplineOscillatorEditor::mouseDown (const juce::MouseEvent& event)
{
    mouseOver = true;

    // A second button pressed during a range drag is ignored; mouseUp() ends the grab.
    if (getChain() == nullptr || anyRangeGrabbed())
        return;

    const double mx = event.position.x, my = event.position.y;
    const bool right = event.mods.isRightButtonDown();

    // Ranges are tried before handles, so a press on a selected handle that has a range resizes
    // the range instead of moving the handle.
    if (grabRange (mx, my, right))
        return;

    if (auto* hit = findHit (mx, my))
    {
        clearSelections();
        // findHit() sets a control's flag only if the point's type has that control, so a returned
        // point yields a real handle here and not -1.
        const int h = hitHandle (*hit);
        selectedFlag (*hit, h) = true;

        if (right)
            openPointMenu (*hit, h);
    }
    else
    {
        clearSelections();

        if (right)
            showMenu (buildEditorMenu(), MenuTarget {});
    }

    repaint();
}

void SplineOscillatorEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (getChain() == nullptr)
        return;

    const double mx = event.position.x, my = event.position.y;
    EditorPoint* dragged = nullptr;

    // The flags set at the press still name the handle, as no hit test runs in this method. The
    // handle therefore stays attached even when the mouse gets ahead of it.
    for (auto* p = chain; p != nullptr && dragged == nullptr; p = p->nextPoint())
        if (hitHandle (*p) >= 0)
            dragged = p;

    // No hit handle means that the press grabbed a range or landed on empty space; dragRange()
    // does nothing in the latter case.
    if (dragged == nullptr)
    {
        dragRange (mx, my);
        return;
    }

    for (auto* p = chain; p != nullptr; p = p->next)
        for (auto& m : p->modulation)
            m.rangeGrabbed = false;

    const int h = hitHandle (*dragged);

    writing = true;

    if (h == kMainHandle)
    {
        dragged->moveY (my);
        dragged->moveX (mx);
    }
    else if (h == kControl1Handle)
    {
        dragged->moveControl1X (mx);

        // The height is assigned directly, so the limits are tested here. With a height of 200, a
        // mouse at y = 210 moves the control sideways only and its y keeps the last accepted
        // value.
        if (my >= 0.0 && my <= getHeight())
            dragged->control1Y = my;
    }
    else
    {
        dragged->moveControl2X (mx);

        if (my >= 0.0 && my <= getHeight())
            dragged->control2Y = my;
    }

    writing = false;
    repaint();
    writeAndReport();
    // Besides the report just made, the timer sends the curve once more, so the state at the end
    // of a drag is handed over again after the last event.
    armRetry();
}

void SplineOscillatorEditor::dragRange (double mx, double my)
{
    for (auto* p = chain; p != nullptr; p = p->nextPoint())
    {
        for (int h = 0; h < handlesOf (*p); ++h)
        {
            auto& m = p->modulation[h];

            if (! m.rangeGrabbed)
                continue;

            const double hx = handleX (*p, h), hy = handleY (*p, h);

            if (m.mode == verticalMode)
            {
                // The range lies evenly around the handle, hence the factor 2. With a height of
                // 200, the handle at y = 100 and the mouse at 130, depth is 30 * 2 / 200 = 0.3 and
                // half is 30, so the range covers 70 to 130.
                const double depth = std::max (0.05, std::abs (my - hy) * 2.0 / getHeight());
                const double half = depth * getHeight() / 2.0;

                // A range that would cross the top or bottom edge is not taken and the old depth
                // stays. With the handle at y = 20, a half of 30 would begin at -10.
                if (hy - half >= 0.0 && hy + half <= getHeight())
                    m.depth = depth;
            }
            else if (m.mode == horizontalMode)
            {
                // The new depth is tried out on the point itself: if fitModulationRanges() alters
                // the depth or the mode, the range did not fit and both are put back.
                const double old = m.depth;
                m.depth = std::abs (mx - hx) * 2.0 / getWidth();
                const double before = m.depth;
                p->fitModulationRanges();

                // Only a range that stays within the handle's move limits is taken.
                if (m.depth != before || m.mode != horizontalMode)
                {
                    m.mode = horizontalMode;
                    m.depth = old;
                }
            }

            repaint();
            // One range is resized per drag, so the search ends at the first grabbed one.
            return;
        }
    }
}

void SplineOscillatorEditor::mouseUp (const juce::MouseEvent& event)
{
    findHit (event.position.x, event.position.y);

    // Every grab has to end here, because mouseDown() returns early as long as any range is still
    // marked.
    for (auto* p = chain; p != nullptr; p = p->next)
        for (auto& m : p->modulation)
            m.rangeGrabbed = false;

    mouseOver = true;
    repaint();
}

//==============================================================================
EditorPoint* SplineOscillatorEditor::insertBefore (EditorPoint& point, int type, double x, double y)
{
    // A point is inserted by adding it after the predecessor, so nothing can go before the first
    // point. Callers that use the result must rule that point out beforehand.
    if (point.previous == nullptr)
        return nullptr;

    writing = true;
    auto* added = point.previous->addPointAfter (type);
    // The position is assigned directly instead of through moveX() and moveY(), so the new point
    // stands exactly at the given place.
    added->x = x;
    added->y = y;
    writing = false;
    return added;
}

// Turns the double-clicked handle into something else: a main handle is removed or simplified, a
// control becomes a point of its own. Returns whether the chain was changed.
bool SplineOscillatorEditor::convertByDoubleClick (EditorPoint& point, int handle)
{
    const bool full = pointCount() >= kMaxCurvePoints;

    if (handle == kMainHandle)
    {
        // The two ends of the curve have to stay, so their main handles cannot be removed.
        if (&point == chain || point.isLast())
            return false;

        // A linear point goes; a curved one drops its last control.
        writing = true;
        point.deleteHandle (kMainHandle);
        writing = false;
        return true;
    }

    // Tested only after the main handle's case: removal works on a full chain, while turning a
    // control into a point needs room for one more.
    if (full)
        return false;

    if (handle == kControl1Handle)
    {
        // Saved before the controls are shifted, since the new point is placed where control 1
        // was.
        const double oldX = point.control1X, oldY = point.control1Y;

        if (point.type == kQuadratic)
        {
            point.type = kLinear;
            point.modulation[kControl1Handle].mode = 0;
        }
        else
        {
            // A quadratic point uses control 1 alone, so the remaining control moves down together
            // with its modulation before the old place is switched off.
            point.control1X = point.control2X;
            point.control1Y = point.control2Y;
            point.type = kQuadratic;
            point.modulation[kControl1Handle] = point.modulation[kControl2Handle];
            point.modulation[kControl2Handle].mode = 0;
        }

        insertBefore (point, kLinear, oldX, oldY);
        return true;
    }

    // Control 2 of a cubic point: the point moves there and keeps its first
    // control; a new point takes its old place.
    if (point.isLast())
        return false;

    // For example, a point at (100, 50) with control 2 at (80, 70) moves to (80, 70), and a new
    // linear point is put at (100, 50).
    const double oldX = point.x, oldY = point.y;
    point.type = kQuadratic;
    point.modulation[kControl2Handle].mode = 0;
    point.x = point.control2X;
    point.y = point.control2Y;

    writing = true;
    auto* added = point.addPointAfter (kLinear);
    added->moveX (oldX);
    added->moveY (oldY);

    // If moveX() ended somewhere else, x is set directly, because the new point has to stand
    // exactly where the old one was.
    if (added->x != oldX)
        added->x = oldX;

    writing = false;
    return true;
}

void SplineOscillatorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (getChain() == nullptr)
        return;

    const double mx = event.position.x, my = event.position.y;

    if (auto* hit = findHit (mx, my))
    {
        const int h = hitHandle (*hit);

        if (h >= 0)
            convertByDoubleClick (*hit, h);
    }
    else
    {
        addPointAt (mx, my);
    }

    // The edit may have removed or renumbered handles, so old flags could make the next drag act
    // on a different one.
    clearSelections();
    clearHits();
    writeAndReport();
    armRetry();
    repaint();
}

void SplineOscillatorEditor::addPointAt (double mx, double my)
{
    // A full chain refuses every click, even one that would only add a control. A click at x = 0
    // is refused too, while the right, top and bottom edges count as inside.
    if (getChain() == nullptr || pointCount() >= kMaxCurvePoints || mx <= 0.0 || mx > getWidth() || my < 0.0
        || my > getHeight())
        return;

    EditorPoint* p = chain;

    // A point owns the segment that ends at it, so the first point not left of the click is the
    // one to change. With points at 0, 100 and 200, a click at 150 finds the one at 200.
    while (p != nullptr && p->x < mx)
        p = p->nextPoint();

    if (p == nullptr || p == chain || p->x == mx)
        return;

    bool changed = true;

    // A linear or quadratic segment has a control to spare, so the click becomes a control and the
    // number of points stays the same.
    if (p->type == kLinear)
    {
        p->type = kQuadratic;
        p->control1X = mx;
        p->control1Y = my;
    }
    else if (p->type == kQuadratic)
    {
        // Controls are kept in order of x. With the existing control at 50, a click at 80 becomes
        // control 2; a click at 30 becomes control 1 and the old control moves to place 2 with its
        // modulation.
        if (p->control1X < mx)
        {
            p->control2X = mx;
            p->control2Y = my;
        }
        else
        {
            p->control2X = p->control1X;
            p->control2Y = p->control1Y;
            p->modulation[kControl2Handle] = p->modulation[kControl1Handle];
            p->modulation[kControl1Handle].mode = 0;
            p->control1X = mx;
            p->control1Y = my;
        }

        p->type = kCubic;
    }
    else if (p->type == kCubic)
    {
        // Each case keeps the drawn shape: the point's segment is split at the
        // click, the part before it ending at the new point.
        if (p->control2X < mx)
        {
            // The click lies right of both controls, so both go to the new point and the rest up
            // to p becomes a straight line. The result is not null, since p is not the first
            // point.
            auto* added = insertBefore (*p, kCubic, mx, my);
            added->control1X = p->control1X;
            added->control1Y = p->control1Y;
            added->control2X = p->control2X;
            added->control2Y = p->control2Y;
            p->type = kLinear;
            p->modulation[kControl1Handle].mode = 0;
            p->modulation[kControl2Handle].mode = 0;
        }
        else if (p->control1X < mx)
        {
            // The click lies between the controls, so each side gets one: the new point takes
            // control 1, and p keeps control 2 as its only control.
            auto* added = insertBefore (*p, kQuadratic, mx, my);
            added->control1X = p->control1X;
            added->control1Y = p->control1Y;
            p->control1X = p->control2X;
            p->control1Y = p->control2Y;
            p->type = kQuadratic;
            p->modulation[kControl2Handle].mode = 0;
        }
        else if (mx < p->control1X)
        {
            // The click lies left of both controls: a straight line leads to the new point and p
            // keeps its cubic segment.
            insertBefore (*p, kLinear, mx, my);
        }
        else
        {
            // Reached when the click has exactly the x of control 1, which leaves the curve as it
            // was.
            changed = false;
        }
    }
    else
    {
        changed = false;
    }

    if (changed)
    {
        writing = true;
        // Menu targets name a point by its index, so the indexes have to follow the chain order
        // again after an insertion.
        chain->reindex();
        chain->validate();
        writing = false;
        writeAndReport();
    }
}

//==============================================================================
juce::PopupMenu SplineOscillatorEditor::buildPointMenu (EditorPoint& point, int handle, int chainCount)
{
    juce::PopupMenu menu;
    const bool isFirst = &point == point.first;
    const bool isLast = point.isLast();

    // An end point can lose its controls but not itself. For the main handle of the last point
    // neither group applies, so the menu is empty and showMenu() doesn't open it.
    if (handle != kMainHandle || (! isFirst && ! isLast))
        menu.addItem (deleteId, "delete");

    // A separator only ever stands between items.
    if (! isLast && chainCount < kMaxCurvePoints)
    {
        if (menu.getNumItems() > 0)
        {
            juce::PopupMenu::MenuItemIterator items (menu);
            const juce::PopupMenu::Item* lastItem = nullptr;

            while (items.next())
                lastItem = &items.getItem();

            if (lastItem != nullptr && ! lastItem->isSeparator)
                menu.addSeparator();
        }

        menu.addItem (addLinearId, "Add Linear after");
        menu.addItem (addQuadraticId, "Add Quadratic after");
        menu.addItem (addCubicId, "Add Cubic after");
    }

    return menu;
}

juce::PopupMenu SplineOscillatorEditor::buildEditorMenu()
{
    juce::PopupMenu menu;
    menu.addItem (normalizeId, "normalize");
    menu.addItem (randomizeId, "randomize current points");
    return menu;
}

void SplineOscillatorEditor::openPointMenu (EditorPoint& point, int handle)
{
    // The target holds the index and not the point's address, because the chain can change while
    // the menu is open; menuResult() looks the point up again.
    showMenu (buildPointMenu (point, handle, pointCount()), MenuTarget { true, point.index, handle });
}

void SplineOscillatorEditor::showMenu (juce::PopupMenu menu, MenuTarget target)
{
    if (menu.getNumItems() == 0)
        return;

    menu.setLookAndFeel (&getLookAndFeel());
    // The menu answers after this method has returned, possibly when the editor is already gone;
    // the SafePointer is null then. A result of 0 means that nothing was chosen.
    juce::Component::SafePointer<SplineOscillatorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe, target] (int result)
                        {
                            if (safe != nullptr && result != 0)
                                safe->menuResult (target, result);
                        });
}

void SplineOscillatorEditor::menuResult (MenuTarget target, int resultId)
{
    if (getChain() == nullptr)
        return;

    // The two commands for the whole curve come first because they need no target point.
    if (resultId == normalizeId)
    {
        normalizeCurve();
        return;
    }

    if (resultId == randomizeId)
    {
        randomizeCurve();
        return;
    }

    auto* point = target.pointMenu ? pointAt (target.pointIndex) : nullptr;

    // The point the menu was opened for is gone (or the chain changed under
    // the menu): the result no longer names anything.
    if (point == nullptr)
        return;

    writing = true;

    if (resultId == deleteId)
    {
        // The menu's conditions are tested again on the current chain. If a cubic point has become
        // quadratic meanwhile, handle 2 is no longer below its count of 2 and nothing is deleted.
        const bool mainOfEnd = target.handle == kMainHandle && (point == chain || point->isLast());
        const bool handleExists = target.handle < handlesOf (*point);

        if (! mainOfEnd && handleExists)
            point->deleteHandle (target.handle);
    }
    else if (resultId >= addLinearId && resultId <= addCubicId && ! point->isLast() && pointCount() < kMaxCurvePoints)
    {
        // The range test before this relies on the three add ids being consecutive, with linear
        // lowest and cubic highest.
        point->addPointAfter (resultId == addLinearId ? kLinear : resultId == addQuadraticId ? kQuadratic : kCubic);
    }

    writing = false;
    clearSelections();
    writeAndReport();
    repaint();
}

//==============================================================================
void SplineOscillatorEditor::drawHandle (juce::Graphics& g, double x, double y, float size, float frameSize,
                                         float frameThickness, bool hovered)
{
    const auto fx = (float) x, fy = (float) y;
    g.setColour (hovered ? juce::Colour (handleUnderMouse) : schemeColour (ColourScheme::accent));
    g.fillRect (fx - size / 2.0f, fy - size / 2.0f, size, size);
    g.setColour (juce::Colours::black);
    g.drawRect (fx - frameSize / 2.0f, fy - frameSize / 2.0f, frameSize, frameSize, frameThickness);
}

void SplineOscillatorEditor::drawRanges (juce::Graphics& g)
{
    for (auto* p = chain; p != nullptr; p = p->nextPoint())
    {
        for (int h = 0; h < handlesOf (*p); ++h)
        {
            const auto& m = p->modulation[h];

            if (m.mode != verticalMode && m.mode != horizontalMode)
                continue;

            const auto hx = (float) handleX (*p, h), hy = (float) handleY (*p, h);
            juce::Rectangle<float> bar;

            if (m.mode == verticalMode)
            {
                // The bar's full length is the depth times the height, centred on the handle: a
                // depth of 0.3 at a height of 200 gives 60 pixels, 30 on each side, matching the
                // half used in dragRange().
                const auto length = (float) (getHeight() * m.depth);
                bar = { hx - 5.0f, hy - length / 2.0f, 10.0f, length };
            }
            else
            {
                const auto length = (float) (getWidth() * m.depth);
                bar = { hx - length / 2.0f, hy - 5.0f, length, 10.0f };
            }

            const bool selected = selectedFlag (*p, h);
            g.setColour (schemeColour (selected ? ColourScheme::accent : ColourScheme::hover));
            g.fillRoundedRectangle (bar, 3.0f);
            g.setColour (schemeColour (selected ? ColourScheme::highlight : ColourScheme::innerSection));
            g.drawRoundedRectangle (bar, 3.0f, 1.0f);
        }
    }
}

void SplineOscillatorEditor::drawPoint (juce::Graphics& g, juce::Path& curve, EditorPoint& p)
{
    // Adds p's segment to the shared path and draws its control lines and handles at once. The
    // segment starts where the path ended last, so points must come in chain order.
    const auto x = (float) p.x, y = (float) p.y;
    auto* before = p.previous;

    // A path holding only its start counts as empty, so the previous point decides.
    if (p.type == kStop || before == nullptr)
    {
        curve.startNewSubPath (x, y);
    }
    else if (p.type == kQuadratic && before != nullptr)
    {
        curve.quadraticTo ((float) p.control1X, (float) p.control1Y, x, y);
        juce::Path polygon;
        polygon.startNewSubPath ((float) before->x, (float) before->y);
        polygon.lineTo ((float) p.control1X, (float) p.control1Y);
        polygon.lineTo (x, y);
        g.setColour (juce::Colour (controlPolygon));
        g.strokePath (polygon, juce::PathStrokeType (0.5f));
        drawHandle (g, p.control1X, p.control1Y, 8.0f, 8.5f, 0.5f, p.control1Hit && mouseOver);
    }
    else if (p.type == kCubic && before != nullptr)
    {
        curve.cubicTo ((float) p.control1X, (float) p.control1Y, (float) p.control2X, (float) p.control2Y, x, y);
        juce::Path polygon;
        polygon.startNewSubPath ((float) before->x, (float) before->y);
        polygon.lineTo ((float) p.control1X, (float) p.control1Y);
        polygon.lineTo ((float) p.control2X, (float) p.control2Y);
        polygon.lineTo (x, y);
        g.setColour (juce::Colour (controlPolygon));
        g.strokePath (polygon, juce::PathStrokeType (0.5f));
        drawHandle (g, p.control1X, p.control1Y, 8.0f, 8.5f, 0.5f, p.control1Hit && mouseOver);
        drawHandle (g, p.control2X, p.control2Y, 8.0f, 8.5f, 0.5f, p.control2Hit && mouseOver);
    }
    else
    {
        curve.lineTo (x, y);
    }

    // Drawn after the controls, so the point's own square covers them where they overlap, in line
    // with the precedence in hitHandle().
    drawHandle (g, p.x, p.y, 10.0f, 11.0f, 1.0f, p.mainHit && mouseOver);
}

void SplineOscillatorEditor::paint (juce::Graphics& g)
{
    // The first paint may build the chain here. During a reshape nothing is drawn;
    // reshapeWholeCurve() asks for a repaint afterwards.
    if (normalizing || getChain() == nullptr)
        return;

    g.fillAll (juce::Colour (mouseOver ? backgroundOver : backgroundOut));

    if (mouseOver)
    {
        g.setColour (schemeColour (ColourScheme::outline));
        g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, (float) getWidth() - 1.0f, (float) getHeight() - 1.0f), 0.7f);
    }

    // Drawn before the points so that handles and curve lie on top of the range bars.
    drawRanges (g);

    juce::Path curve;

    for (auto* p = chain; p != nullptr; p = p->nextPoint())
    {
        drawPoint (g, curve, *p);

        if (showPointValues)
        {
            // The callback gets the height as a fraction counted from the top: y = 50 in a height
            // of 200 gives 0.25.
            const auto text = pointValueText ? pointValueText ((float) (p->y / getHeight())) : std::string (" ");
            int tx = (int) (p->x + 3.0), ty = (int) (p->y + 3.0);

            // Near the right edge the label moves to the left by the 50 pixels it is allowed for:
            // at a width of 300, a point at x = 280 gives 283, and 333 is too far, so the text
            // starts at 233.
            if (tx + 50 > getWidth())
                tx -= 50;

            if (ty + 20 > getHeight())
                ty -= 20;

            g.setColour (juce::Colours::black);
            g.drawText (juce::String (text), tx, ty, 300, 20, juce::Justification::topLeft, false);
        }
    }

    g.setColour (schemeColour (ColourScheme::highlight));
    // Stroked once after the loop, when the path holds every segment, so the curve runs over the
    // handles.
    g.strokePath (curve, juce::PathStrokeType (1.0f));

    if (cornerText)
    {
        g.setColour (juce::Colours::black);
        g.drawText (juce::String (cornerText()), getWidth() - 200, 0, 200, 20, juce::Justification::topRight, false);
    }
}
