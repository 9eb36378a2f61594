/*
 * Turns refresh events into repaints of a component, whichever thread delivers them. The
 * constructor subscribes while disabled, and gaining a parent starts the listening. A request that
 * can't repaint on its own thread leaves a flag, which a later repaintIfPending call picks up.
 */
#include "widgets/Colorable.h"

#include "widgets/SalviroLookAndFeel.h"

Colorable::Colorable (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus)
    : juce::Component (widgetName), EventListener (std::move (bus))
{
    jassert (aggregator != nullptr);
    EventListener::name = ("Colorable" + widgetName).toStdString();

    // Skipped by every delivery until it is whole (see parentHierarchyChanged).
    enabled = false;

    if (aggregator != nullptr)
        aggregator->subscribe (kEventRefreshGui, this);
}

Colorable::~Colorable()
{
    stopListening();
}

void Colorable::parentHierarchyChanged()
{
    // Joining a parent happens on the message thread once construction is over.
    if (getParentComponent() != nullptr)
        listenNow();
}

SalviroLookAndFeel* Colorable::getSalviroLookAndFeel()
{
    if (auto* ours = dynamic_cast<SalviroLookAndFeel*> (&getLookAndFeel()))
        return ours;

    // Value 0 is below the 1 that onEvent requires, so this broadcast triggers no repaint there.
    if (aggregator != nullptr)
        EventAggregator::broadcastToAll (kEventRefreshGui, 0);

    return nullptr;
}

const ColourScheme& Colorable::getColourScheme()
{
    if (auto* ours = getSalviroLookAndFeel())
        return ours->getColourScheme();

    return ColourScheme::processDefault();
}

void Colorable::repaintFromAnyThread()
{
    // Cleared before the thread check, which sets it again if repainting must wait; without a
    // message manager the request is dropped.
    repaintPending = false;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    if (messageManager->isThisTheMessageThread() || messageManager->currentThreadHasLockedMessageManager())
        repaint();
    else
        repaintPending = true;
}

void Colorable::repaintIfPending()
{
    if (repaintPending.load())
        repaintFromAnyThread();
}

void Colorable::onEvent (int id, int value)
{
    // The qualified call bypasses any override in a derived class.
    if (id == kEventRefreshGui && value >= 1)
        Colorable::repaintFromAnyThread();
}
