#pragma once

#include "core/EventBus.h"
#include "widgets/ColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class SalviroLookAndFeel;

// Base of every drawn widget and page: a component that repaints when
// kEventRefreshGui asks for it and draws with the colour scheme of the
// look-and-feel it finds above itself.
//
// Threads: onEvent and repaintFromAnyThread may run on any thread (under
// eventLock when they come from the bus) and only paint on the message thread;
// everything else is message thread. A subclass that overrides onEvent, or that
// another thread may deliver to while it is destroyed, calls stopListening()
// first thing in its own destructor.
//
// Deliveries start once the widget is whole: it is subscribed from its
// constructor but skipped by the bus (its enabled flag is off) until it joins
// a parent, or until listenNow() for one that never does. A delivery from
// another thread into an object whose derived parts are still being built
// would otherwise call into them.
class Colorable : public juce::Component,
                  public EventListener
{
public:
    Colorable (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus);
    ~Colorable() override;

    // The look-and-feel above this component when it is ours, else null. When
    // it is not, every instance is asked for a refresh with value 0 first.
    SalviroLookAndFeel* getSalviroLookAndFeel();

    // The look-and-feel's scheme, or the process-wide default scheme 0 while
    // there is none of ours. Looked up on every call, so a widget follows a
    // look-and-feel installed after it was built, and never keeps a pointer
    // into one that is gone.
    virtual const ColourScheme& getColourScheme();

    // Repaints now on the message thread (or a thread holding its lock);
    // elsewhere marks the component, and repaintIfPending repaints it later.
    virtual void repaintFromAnyThread();
    virtual void repaintIfPending();
    bool isRepaintPending() const noexcept { return repaintPending.load(); }

    // kEventRefreshGui with a value of 1 or more repaints from any thread.
    void onEvent (int id, int value) override;

    // Message thread, after construction: lets the bus deliver to it.
    void listenNow() noexcept { enabled = true; }
    void parentHierarchyChanged() override;

protected:
    juce::Colour schemeColour (int role) { return getColourScheme()[role]; }

private:
    std::atomic<bool> repaintPending { false };

    JUCE_DECLARE_NON_COPYABLE (Colorable)
};
