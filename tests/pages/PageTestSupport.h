/*
 * Lets a page run without the plug-in or its editor. PageFixtureParts owns the fonts, images,
 * look-and-feel and fake host, and context() bundles them for the page under test. A value the
 * page writes goes into the parameter array and is logged in order with the gesture calls around
 * it, so that a test can fetch the log and check it. TestMouse calls a component's mouse methods
 * directly to set such edits off.
 */
#pragma once

#include "pages/PageContext.h"
#include "core/EditorHost.h"
#include "core/SharedState.h"

#include "core/PropertyProxy.h"
#include "core/SlotLayout.h"
#include "widgets/EditorImages.h"
#include "widgets/SalviroLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Stands in for the plug-in under a page: a parameter array of its own, the
// real settings store, and a record of every edit the host would hear of.
class FakePageHost : public EditorHost
{
public:
    struct Edit
    {
        enum Kind { gestureBegin, valueWrite, gestureEnd } kind;
        int index;
        double newValue;
    };

    FakePageHost() : aggregator (std::make_shared<EventAggregator> ("test bus"))
    {
        for (int i = 0; i < kNumParameters; ++i)
            parameters[i] = 0.5;
    }

    SharedState& sharedState() override { return shared; }
    std::shared_ptr<EventAggregator> eventAggregator() override { return aggregator; }
    PropertyProxy& settings() override { return settingsStore; }
    void editorClosing() override {}

    void beginParameterGesture (int index) override { record ({ Edit::gestureBegin, index, 0.0 }); }
    void endParameterGesture (int index) override { record ({ Edit::gestureEnd, index, 0.0 }); }

    void writeParameterInGesture (int index, double newValue) override
    {
        parameters[index] = newValue;
        record ({ Edit::valueWrite, index, newValue });
    }

    // Swaps the log for an empty one under the lock. Each call therefore returns only the edits
    // since the last one, and an edit recorded meanwhile from another thread is not lost.
    std::vector<Edit> takeEdits()
    {
        const std::lock_guard<std::mutex> lock (editsMutex);
        return std::exchange (edits, {});
    }

    // Whether every value write lies inside a begin and end of its own index.
    static bool writesAreInsideGestures (const std::vector<Edit>& record)
    {
        // Holds one entry for each gesture still open, so an index begun twice has to be ended
        // twice. Begin 3, write 3, end 3 passes; begin 3, write 4 fails at the write, and an end
        // without a begin fails too.
        std::vector<int> open;

        for (const auto& edit : record)
        {
            if (edit.kind == Edit::gestureBegin)
                open.push_back (edit.index);
            else if (edit.kind == Edit::gestureEnd)
            {
                const auto found = std::find (open.begin(), open.end(), edit.index);

                if (found == open.end())
                    return false;

                open.erase (found);
            }
            else if (std::find (open.begin(), open.end(), edit.index) == open.end())
                return false;
        }

        return open.empty();
    }

    SharedState shared;
    // Points into shared, which must therefore stay declared above it: members are initialised in
    // the order of declaration.
    ParamValue* const parameters = shared.parameters;
    std::shared_ptr<EventAggregator> aggregator;
    PropertyProxy settingsStore;

private:
    void record (const Edit& edit)
    {
        const std::lock_guard<std::mutex> lock (editsMutex);
        edits.push_back (edit);
    }

    std::mutex editsMutex;
    std::vector<Edit> edits;
};

// The editor's share of a page's surroundings, without an editor.
struct PageFixtureParts
{
    FakePageHost host;
    EditorImages images;
    // Takes the address of images, so images is declared first and is destroyed after it.
    SalviroLookAndFeel lookAndFeel { &images };
    std::shared_ptr<juce::Font> captionFont = std::make_shared<juce::Font> (9.0f);
    std::shared_ptr<juce::Font> titleFont = std::make_shared<juce::Font> (29.0f);

    // The context holds plain pointers to members of this struct, so the struct must stay in place
    // and outlive each page built from it. The fonts and the bus are shared pointers.
    PageContext context()
    {
        PageContext c;
        c.host = &host;
        c.aggregator = host.aggregator;
        c.params = host.parameters;
        c.captionFont = captionFont;
        c.titleFont = titleFont;
        c.images = &images;
        c.lookAndFeel = &lookAndFeel;
        return c;
    }
};

// Synthetic mouse gestures on a component, as the framework would deliver them.
namespace TestMouse
{
    inline juce::MouseEvent event (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods,
                                   int clicks, juce::Point<float> downPosition, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now,
                                 clicks, dragged);
    }

    // Press, move in steps to the end point, release.
    inline void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 8)
    {
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        target.mouseDown (event (target, from, left, 1, from, false));

        for (int i = 1; i <= steps; ++i)
        {
            // Each point is measured from the start, not added to the last, so rounding does not
            // build up. From y 10 to y 90 in 8 steps gives 20, 30 and so on up to 90.
            const auto at = from + (to - from) * ((float) i / (float) steps);
            target.mouseDrag (event (target, at, left, 1, from, true));
        }

        // The release carries no button modifier but keeps the press position and the drag flag,
        // so it ends a drag and does not look like a click.
        target.mouseUp (event (target, to, juce::ModifierKeys(), 1, from, true));
    }

    inline void click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        target.mouseDown (event (target, at, mods, 1, at, false));
        target.mouseUp (event (target, at, juce::ModifierKeys(), 1, at, false));
    }
}
