#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Repaints a list of components (not owned) on every tick; an idle
// ParameterShower is skipped. The owner starts it with its period, removes
// components before they are destroyed and calls stopAndClear when it is
// taken down. Ticks run on the message thread; the list's lock lets other
// threads add and remove.
class ComponentRepaintTimer : public juce::Timer
{
public:
    ComponentRepaintTimer() = default;
    ~ComponentRepaintTimer() override;

    // Ignores null and components already listed.
    void addComponent (juce::Component* component);
    void removeComponent (juce::Component* component);
    void stopAndClear();

    int getNumComponents() const;

    void timerCallback() override;

private:
    juce::CriticalSection lock;
    std::vector<juce::Component*> components;

    JUCE_DECLARE_NON_COPYABLE (ComponentRepaintTimer)
};
