#pragma once

#include "engine/CurveArea.h"
#include "engine/EditorPoint.h"
#include "widgets/Colorable.h"

#include <functional>
#include <memory>
#include <string>

// The component in which the user draws a curve: a chain of points over a
// faint background, with dragging, double-click insertion and conversion, a
// point menu and an editor menu. The chain writes into the editor's own copy
// of the curve; every change is copied into the slot's curve area, fetched
// through areaLookup at each use (a state load replaces the slot's objects),
// and the owner is told through pointsCallback.
//
// Threads: message thread only (repaints from the bus excepted, see Colorable).
class SplineOscillatorEditor : public Colorable,
                               public EditorPointOwner
{
public:
    // The slot's curve area right now, or null when the slot has none. The
    // pointer shares ownership of what holds the area, so that a state load
    // replacing the slot's objects meanwhile cannot free it under the copy.
    using AreaLookup = std::function<std::shared_ptr<double>()>;

    // Which point a menu was opened for. The point is found again by its index
    // when the result arrives: the chain may have changed meanwhile.
    struct MenuTarget
    {
        bool pointMenu = false;
        int pointIndex = -1;
        int handle = kMainHandle;
    };

    enum MenuId : int
    {
        deleteId = 4,
        addLinearId = 1000,
        addQuadraticId = 1001,
        addCubicId = 1002,
        normalizeId = 2000,
        randomizeId = 2001
    };

    static constexpr int firstRetryMs = 1000;
    static constexpr int repeatRetryMs = 500;

    SplineOscillatorEditor (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, AreaLookup areaLookup);
    ~SplineOscillatorEditor() override;

    // Told with the slot's area after each change; false when the engine could
    // not take the curve yet (the editor hands it over again later).
    std::function<bool (double*)> pointsCallback;
    std::function<std::string()> cornerText;
    bool showPointValues = false;
    // A point's value text from its y / height.
    std::function<std::string (float)> pointValueText;

    // EditorPointOwner: writes the chain and reports it (only while visible
    // and enabled).
    void pointsChanged() override;
    void repaintCurve() override { repaint(); }

    void normalizeCurve();
    void randomizeCurve();
    void addPointAt (double mx, double my);

    // The chain, built from the slot's area (or the default curve) on first
    // use; null when the editor has no size yet.
    EditorPoint* getChain();
    EditorPoint* pointAt (int index);
    int pointCount();
    const CurveArea& getWorkArea() const noexcept { return workArea; }

    // The retry timer: started, or marked for a repeat while it runs.
    void armRetry();
    bool isRetryRunning() const { return retry.isTimerRunning(); }
    bool isRetryPending() const noexcept { return retry.pending; }
    void runRetryNow() { retry.timerCallback(); }

    // Texts and ids of the menus, in order; 0 marks a separator.
    static juce::PopupMenu buildPointMenu (EditorPoint& point, int handle, int chainCount);
    static juce::PopupMenu buildEditorMenu();
    void menuResult (MenuTarget target, int resultId);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    // A hidden or disabled editor hands nothing over: its retries stop.
    void visibilityChanged() override;
    void enablementChanged() override;

    bool isMouseOverCurve() const noexcept { return mouseOver; }

protected:
    // Shows the menu; the result comes back through menuResult. Tests
    // override this to answer without a popup window.
    virtual void showMenu (juce::PopupMenu menu, MenuTarget target);

private:
    struct RetryTimer : public juce::Timer
    {
        explicit RetryTimer (SplineOscillatorEditor& owner) : editor (owner) {}
        void timerCallback() override;

        SplineOscillatorEditor& editor;
        bool pending = false;
    };

    EditorPoint* findHit (double mx, double my);
    void clearHits();
    void clearSelections();
    bool anyRangeGrabbed();
    bool grabRange (double mx, double my, bool rightButton);
    void openPointMenu (EditorPoint& point, int handle);
    void dragRange (double mx, double my);
    void drawPoint (juce::Graphics& g, juce::Path& curve, EditorPoint& point);
    void drawRanges (juce::Graphics& g);
    void drawHandle (juce::Graphics& g, double x, double y, float size, float frameSize, float frameThickness, bool hovered);
    void writeAndReport();
    void reshapeWholeCurve (const std::function<void (EditorPoint&)>& reshape);
    void report();
    bool convertByDoubleClick (EditorPoint& point, int handle);
    EditorPoint* insertBefore (EditorPoint& point, int type, double x, double y);

    AreaLookup findArea;
    RetryTimer retry { *this };
    bool mouseOver = false;
    EditorPoint* chain = nullptr;
    CurveArea workArea {};
    bool writing = false;
    bool normalizing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SplineOscillatorEditor)
    JUCE_DECLARE_NON_COPYABLE (SplineOscillatorEditor)
};
