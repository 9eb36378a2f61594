/*
 * The list and the ticks share one lock, so another thread can add, remove or clear components
 * without changing the list under a running tick.
 */
#include "widgets/ComponentRepaintTimer.h"

#include "widgets/ParameterShower.h"

#include <algorithm>

ComponentRepaintTimer::~ComponentRepaintTimer()
{
    stopAndClear();
}

void ComponentRepaintTimer::addComponent (juce::Component* component)
{
    const juce::ScopedLock sl (lock);

    if (component != nullptr && std::find (components.begin(), components.end(), component) == components.end())
        components.push_back (component);
}

void ComponentRepaintTimer::removeComponent (juce::Component* component)
{
    const juce::ScopedLock sl (lock);
    components.erase (std::remove (components.begin(), components.end(), component), components.end());
}

void ComponentRepaintTimer::stopAndClear()
{
    const juce::ScopedLock sl (lock);
    stopTimer();
    components.clear();
}

int ComponentRepaintTimer::getNumComponents() const
{
    const juce::ScopedLock sl (lock);
    return (int) components.size();
}

void ComponentRepaintTimer::timerCallback()
{
    const juce::ScopedLock sl (lock);

    for (auto* component : components)
    {
        if (auto* shower = dynamic_cast<ParameterShower*> (component); shower != nullptr && ! shower->isActive())
            continue;

        // repaint only marks the area as dirty. The painting comes later, so a component that
        // removes itself from its own paint, as LogoComponent does, cannot upset this loop.
        component->repaint();
    }
}
