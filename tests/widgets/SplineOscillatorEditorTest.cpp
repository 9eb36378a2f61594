#include "widgets/SplineOscillatorEditor.h"

#include "WidgetTestKit.h"

#include <gtest/gtest.h>

#include <vector>

using namespace WidgetTestKit;

namespace
{
    constexpr int W = 400, H = 100;

    // Records the menus it is asked to show instead of opening a window.
    struct RecordingEditor : SplineOscillatorEditor
    {
        using SplineOscillatorEditor::SplineOscillatorEditor;

        void showMenu (juce::PopupMenu menu, MenuTarget target) override
        {
            menus.push_back (ids (menu));
            targets.push_back (target);
        }

        static std::vector<int> ids (const juce::PopupMenu& menu)
        {
            std::vector<int> result;
            juce::PopupMenu::MenuItemIterator items (menu);

            while (items.next())
                result.push_back (items.getItem().isSeparator ? 0 : items.getItem().itemID);

            return result;
        }

        std::vector<std::vector<int>> menus;
        std::vector<MenuTarget> targets;
    };

    struct EditorFixture : ::testing::Test
    {
        EditorFixture()
        {
            writeDefaultCurve (slotArea.data());
            editor.pointsCallback = [this] (double* area)
            {
                reported.push_back (area);
                return accept;
            };
            root.add (editor, { 10, 10, W, H });
            editor.listenNow();
            EXPECT_NE (editor.getChain(), nullptr);
        }

        void press (float x, float y, juce::ModifierKeys mods = leftButton)
        {
            editor.mouseDown (mouseAt (editor, x, y, mods));
        }

        void drag (float x, float y) { editor.mouseDrag (mouseAt (editor, x, y)); }
        void doubleClick (float x, float y) { editor.mouseDoubleClick (mouseAt (editor, x, y, leftButton, 2)); }

        // Fills the chain up to the most points a curve holds.
        void fillChain()
        {
            while (editor.pointCount() < kMaxCurvePoints)
                editor.menuResult ({ true, 0, kMainHandle }, SplineOscillatorEditor::addLinearId);
        }

        double record (int point, int field) const { return slotArea[(size_t) CurveRecord::index (point, field)]; }

        CurveArea slotArea {};
        double* currentArea = slotArea.data();
        std::vector<double*> reported;
        bool accept = true;
        SchemedRoot root { 0, 420, 120 };
        RecordingEditor editor { "SplineOscillatorEditor", makeBus(),
                                 [this] { return std::shared_ptr<double> (std::shared_ptr<void>(), currentArea); } };
    };
}

// The default curve in 400 x 100: a stop at (0, 0), a linear point at
// (200, 5) and a cubic end at (400, 100) with controls (280, 10) and (320, 95).
TEST_F (EditorFixture, HitTestsFindTheHandleWithinItsReach)
{
    struct Case { float x, y; int point; int handle; };
    const Case cases[] = {
        { 200, 5, 1, kMainHandle },   { 205, 10, 1, kMainHandle },   { 206, 5, -1, 0 },
        { 0, 0, 0, kMainHandle },     { 280, 10, 2, kControl1Handle }, { 284, 14, 2, kControl1Handle },
        { 285, 10, -1, 0 },           { 320, 95, 2, kControl2Handle }, { 400, 100, 2, kMainHandle },
        { 100, 50, -1, 0 },
    };

    for (const auto& c : cases)
    {
        editor.mouseMove (mouseAt (editor, c.x, c.y, noButton));
        int hitPoint = -1, hitHandle = -1;

        for (int i = 0; i < editor.pointCount(); ++i)
        {
            auto* p = editor.pointAt (i);

            if (p->mainHit || p->control1Hit || p->control2Hit)
            {
                hitPoint = i;
                hitHandle = p->mainHit ? kMainHandle : p->control1Hit ? kControl1Handle : kControl2Handle;
                break;
            }
        }

        EXPECT_EQ (hitPoint, c.point) << c.x << ", " << c.y;

        if (c.point >= 0)
        {
            EXPECT_EQ (hitHandle, c.handle) << c.x << ", " << c.y;
        }
    }
}

TEST_F (EditorFixture, RightClickMenusOfferWhatThePointAllows)
{
    using E = SplineOscillatorEditor;
    const std::vector<int> adds { E::addLinearId, E::addQuadraticId, E::addCubicId };
    const std::vector<int> deleteAndAdds { E::deleteId, 0, E::addLinearId, E::addQuadraticId, E::addCubicId };

    struct Case { float x, y; std::vector<int> ids; const char* what; };
    const std::vector<Case> cases = {
        { 0, 0, adds, "first point: no delete" },
        { 200, 5, deleteAndAdds, "middle point" },
        { 280, 10, { E::deleteId }, "control of the last point: delete only" },
        { 400, 100, {}, "main handle of the last point: empty" },
        { 100, 60, { E::normalizeId, E::randomizeId }, "empty space: the editor menu" },
    };

    for (const auto& c : cases)
    {
        editor.menus.clear();
        press (c.x, c.y, rightButton);

        if (c.ids.empty())
        {
            EXPECT_TRUE (editor.menus.empty() || editor.menus.back().empty()) << c.what;
        }
        else
        {
            ASSERT_EQ (editor.menus.size(), 1u) << c.what;
            EXPECT_EQ (editor.menus.back(), c.ids) << c.what;
        }
    }

    // A control point of the first segment may be deleted.
    editor.menuResult ({ true, 0, kMainHandle }, E::addQuadraticId);
    auto* second = editor.pointAt (1);
    ASSERT_EQ (second->type, kQuadratic);
    editor.menus.clear();
    press ((float) second->control1X, (float) second->control1Y, rightButton);
    ASSERT_EQ (editor.menus.size(), 1u);
    EXPECT_EQ (editor.menus.back().front(), E::deleteId);

    fillChain();
    editor.menus.clear();
    press ((float) editor.pointAt (3)->x, (float) editor.pointAt (3)->y, rightButton);
    ASSERT_EQ (editor.menus.size(), 1u);
    EXPECT_EQ (editor.menus.back(), std::vector<int> { E::deleteId }) << "a full chain offers no Add";
}

TEST_F (EditorFixture, DraggingAPointWritesTheSlotCurveAndStopsAtItsNeighbour)
{
    press (200, 5);
    drag (100, 50);
    EXPECT_DOUBLE_EQ (record (1, CurveRecord::x), 0.25);
    EXPECT_DOUBLE_EQ (record (1, CurveRecord::y), 0.5);
    ASSERT_FALSE (reported.empty());
    EXPECT_EQ (reported.back(), slotArea.data());
    EXPECT_TRUE (editor.isRetryRunning());

    // Onto the first point: x is refused, y still follows.
    drag (0, 80);
    EXPECT_DOUBLE_EQ (record (1, CurveRecord::x), 0.25);
    EXPECT_DOUBLE_EQ (record (1, CurveRecord::y), 0.8);

    // A control point follows the mouse within the editor's height only.
    press (280, 10);
    drag (300, 30);
    EXPECT_DOUBLE_EQ (record (2, CurveRecord::control1X), 0.75);
    EXPECT_DOUBLE_EQ (record (2, CurveRecord::control1Y), 0.3);
    drag (290, 130);
    EXPECT_DOUBLE_EQ (record (2, CurveRecord::control1Y), 0.3);
}

TEST_F (EditorFixture, DoubleClicksInsertAndConvertPoints)
{
    // Empty space before the linear point: it becomes quadratic through the click.
    doubleClick (100, 60);
    EXPECT_EQ (editor.pointCount(), 3);
    EXPECT_EQ (editor.pointAt (1)->type, kQuadratic);
    EXPECT_DOUBLE_EQ (record (1, CurveRecord::control1X), 0.25);
    EXPECT_EQ (CurveRecord::integerField (record (1, CurveRecord::type)), kQuadratic);

    // Its control point: the point turns linear and a new point sits where the control was.
    doubleClick (100, 60);
    EXPECT_EQ (editor.pointCount(), 4);
    EXPECT_EQ (editor.pointAt (1)->type, kLinear);
    EXPECT_DOUBLE_EQ (editor.pointAt (1)->x, 100.0);
    EXPECT_DOUBLE_EQ (editor.pointAt (1)->y, 60.0);
    EXPECT_DOUBLE_EQ (editor.pointAt (2)->x, 200.0);

    // The new point's main handle: a linear point goes.
    doubleClick (100, 60);
    EXPECT_EQ (editor.pointCount(), 3);

    // Between the cubic end's two controls: split into two quadratic segments.
    doubleClick (300, 50);
    ASSERT_EQ (editor.pointCount(), 4);
    EXPECT_EQ (editor.pointAt (2)->type, kQuadratic);
    EXPECT_DOUBLE_EQ (editor.pointAt (2)->x, 300.0);
    EXPECT_EQ (editor.pointAt (3)->type, kQuadratic);
    EXPECT_DOUBLE_EQ (editor.pointAt (3)->control1X, 320.0);

    // The main handles of the first and the last point do nothing.
    doubleClick (0, 0);
    doubleClick (400, 100);
    EXPECT_EQ (editor.pointCount(), 4);
    EXPECT_TRUE (EditorPoint::hasValidRecords (slotArea.data()));
}

TEST_F (EditorFixture, AFullChainAddsAndConvertsNothing)
{
    fillChain();
    ASSERT_EQ (editor.pointCount(), kMaxCurvePoints);
    editor.menuResult ({ true, 0, kMainHandle }, SplineOscillatorEditor::addCubicId);
    EXPECT_EQ (editor.pointCount(), kMaxCurvePoints);

    auto* end = editor.pointAt (kMaxCurvePoints - 1);
    const double gapX = (editor.pointAt (kMaxCurvePoints - 2)->x + end->x) / 2.0;
    doubleClick ((float) gapX, 97.0f);
    EXPECT_EQ (editor.pointCount(), kMaxCurvePoints);

    if (end->type == kQuadratic || end->type == kCubic)
    {
        const int type = end->type;
        doubleClick ((float) end->control1X, (float) end->control1Y);
        EXPECT_EQ (editor.pointCount(), kMaxCurvePoints);
        EXPECT_EQ (editor.pointAt (kMaxCurvePoints - 1)->type, type);
    }
}

TEST_F (EditorFixture, AMenuResultFindsItsPointByIndexWhenItArrives)
{
    doubleClick (100, 60);  // four points: 0, 1 (quadratic), 2, 3
    doubleClick (100, 60);
    ASSERT_EQ (editor.pointCount(), 4);

    press (200, 5, rightButton);
    ASSERT_EQ (editor.targets.size(), 1u);
    const auto target = editor.targets.back();
    EXPECT_EQ (target.pointIndex, 2);

    // The chain shrinks while the menu is open: the index now names nothing.
    doubleClick (100, 60);
    doubleClick (200, 5);
    ASSERT_EQ (editor.pointCount(), 2);
    editor.menuResult (target, SplineOscillatorEditor::deleteId);
    EXPECT_EQ (editor.pointCount(), 2);

    // A result for a point that is still there acts on it.
    editor.menuResult ({ true, 0, kMainHandle }, SplineOscillatorEditor::addLinearId);
    EXPECT_EQ (editor.pointCount(), 3);
    editor.menuResult ({ true, 1, kMainHandle }, SplineOscillatorEditor::deleteId);
    EXPECT_EQ (editor.pointCount(), 2);
    EXPECT_TRUE (EditorPoint::hasValidRecords (slotArea.data()));
}

TEST_F (EditorFixture, EditorMenuNormalizesAndRandomizesWithinTheEditor)
{
    press (200, 5);
    drag (200, 40);
    editor.menuResult ({}, SplineOscillatorEditor::normalizeId);
    EXPECT_DOUBLE_EQ (record (0, CurveRecord::y), 0.0);
    EXPECT_DOUBLE_EQ (record (2, CurveRecord::y), 1.0);

    for (int i = 0; i < 20; ++i)
    {
        editor.menuResult ({}, SplineOscillatorEditor::randomizeId);
        EXPECT_TRUE (EditorPoint::hasValidRecords (slotArea.data()));
    }
}

TEST_F (EditorFixture, WritesFollowTheSlotsCurrentAreaAndStopWhileHidden)
{
    // A state load gives the slot new objects: the next write goes there.
    CurveArea replaced {};
    currentArea = replaced.data();
    press (200, 5);
    drag (150, 20);
    EXPECT_DOUBLE_EQ (replaced[(size_t) CurveRecord::index (1, CurveRecord::x)], 0.375);
    EXPECT_EQ (reported.back(), replaced.data());

    currentArea = nullptr;
    const auto count = reported.size();
    drag (160, 20);
    EXPECT_EQ (reported.size(), count) << "a slot without a curve hears nothing";

    currentArea = slotArea.data();
    editor.setVisible (false);
    drag (170, 30);
    EXPECT_EQ (reported.size(), count) << "a hidden editor reports nothing";
}

TEST_F (EditorFixture, ARefusedCurveIsHandedOverAgainUntilTaken)
{
    accept = false;
    press (200, 5);
    drag (150, 20);
    EXPECT_TRUE (editor.isRetryRunning());
    drag (160, 20);
    EXPECT_TRUE (editor.isRetryPending());

    const auto count = reported.size();
    accept = true;
    editor.runRetryNow();
    EXPECT_EQ (reported.size(), count + 1);
    EXPECT_TRUE (editor.isRetryRunning()) << "a pending repeat restarts the timer";
    EXPECT_FALSE (editor.isRetryPending());

    // Hiding stops the timer; while hidden it writes nothing and a pending
    // repeat is dropped.
    editor.armRetry();
    editor.armRetry();
    editor.setVisible (false);
    EXPECT_FALSE (editor.isRetryRunning());
    EXPECT_FALSE (editor.isRetryPending());
    editor.runRetryNow();
    EXPECT_EQ (reported.size(), count + 1);
    EXPECT_FALSE (editor.isRetryRunning());
}

TEST_F (EditorFixture, PaintsTheCurveHandlesAndTexts)
{
    editor.showPointValues = true;
    editor.pointValueText = [] (float f) { return std::to_string ((int) (f * 100)) + "Hz"; };
    editor.cornerText = [] { return std::string ("1005 ms"); };

    const auto image = paint (root.root, juce::Colour (0xff303030));
    const auto colours = root.colours();

    // The middle point's handle in the accent colour with a black frame.
    EXPECT_TRUE (pixelNear (image, 10 + 198, 10 + 8, colours[ColourScheme::accent], 8));
    EXPECT_GT (countNear (image, { 10 + 194, 10 + 1, 2, 8 }, juce::Colours::black, 140), 3);
    // The curve line between the first two points, in the highlight colour.
    EXPECT_GT (countNear (image, { 10 + 90, 10, 20, 6 }, colours[ColourScheme::highlight], 90), 0);
    // Texts in black: the corner text and a value beside the middle point.
    EXPECT_GT (countNear (image, { 10 + W - 60, 10, 60, 14 }, juce::Colours::black, 80), 3);
    EXPECT_GT (countNear (image, { 10 + 203, 10 + 8, 30, 14 }, juce::Colours::black, 80), 3);

    editor.mouseMove (mouseAt (editor, 200, 5, noButton));
    const auto hovered = paint (root.root, juce::Colour (0xff303030));
    EXPECT_TRUE (pixelNear (hovered, 10 + 198, 10 + 8, juce::Colour (0xffc8ffc8), 8));
    EXPECT_TRUE (savePng (hovered, "spline-oscillator-editor.png"));
}

TEST_F (EditorFixture, ASelectedHandlesRangeIsDrawnGrabbedAndResized)
{
    // A vertical range of 0.2 x height on the middle point, as a stored curve may carry.
    auto* middle = editor.pointAt (1);
    middle->y = 50.0;
    middle->modulation[kMainHandle].mode = 2;
    middle->modulation[kMainHandle].depth = 0.2;
    editor.pointsChanged();

    press (200, 50);
    ASSERT_TRUE (middle->mainSelected);
    const auto colours = root.colours();
    const auto image = paint (root.root, juce::Colour (0xff303030));
    EXPECT_TRUE (pixelNear (image, 10 + 198, 10 + 50 - 8, colours[ColourScheme::accent], 12)) << "the selected range's fill";

    // A press on the bar grabs it; a drag sets its depth from the distance.
    press (202, 57);
    EXPECT_TRUE (middle->modulation[kMainHandle].rangeGrabbed);
    editor.mouseDrag (mouseAt (editor, 202, 70));
    EXPECT_DOUBLE_EQ (middle->modulation[kMainHandle].depth, 0.4);

    // A range that would leave the editor is refused; one below 0.05 is raised.
    editor.mouseDrag (mouseAt (editor, 202, 99));
    EXPECT_DOUBLE_EQ (middle->modulation[kMainHandle].depth, 0.98);
    editor.mouseDrag (mouseAt (editor, 202, 51));
    EXPECT_DOUBLE_EQ (middle->modulation[kMainHandle].depth, 0.05);

    editor.mouseUp (mouseAt (editor, 202, 51, noButton));
    EXPECT_FALSE (middle->modulation[kMainHandle].rangeGrabbed);
}
