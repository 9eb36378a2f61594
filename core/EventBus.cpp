/*
 * Delivers events synchronously by walking an aggregator's list of listener and id pairs. The
 * guarded calls take eventLock, deliverIfAllowed checks the enabled flag and the nesting depth,
 * and publish does the walk. The lock and the depth live outside the aggregators, so a delivery on
 * one bus counts as nesting for another. Code that needs both locks takes aggregatorRegistryLock
 * before eventLock.
 */
#include "core/EventBus.h"

#include "core/ProcessWide.h"

#include <algorithm>

static std::vector<EventAggregator*> aggregatorRegistry;

EventAggregator::EventAggregator (std::string debugName)
{
    subscriptions.reserve (32);

    const juce::ScopedLock registryLock (aggregatorRegistryLock);
    name = debugName.empty() ? std::string ("no debug name") : std::move (debugName);

    {
        const juce::ScopedLock sl (eventLock);
        eventNestingDepth = 0;
    }

    aggregatorRegistry.push_back (this);
}

EventAggregator::~EventAggregator()
{
    const juce::ScopedLock registryLock (aggregatorRegistryLock);
    aggregatorRegistry.erase (std::remove (aggregatorRegistry.begin(), aggregatorRegistry.end(), this),
                              aggregatorRegistry.end());
}

void EventAggregator::subscribe (int id, EventListener* listener)
{
    const juce::ScopedLock sl (eventLock);

    for (const auto& pair : subscriptions)
        if (pair.first == listener && pair.second == id)
            return;

    ++eventNestingDepth;
    subscriptions.emplace_back (listener, id);
    --eventNestingDepth;
}

void EventAggregator::unsubscribeAll (EventListener* listener)
{
    if (listener == nullptr)
        return;

    for (size_t index = 0; index < subscriptions.size();)
    {
        if (subscriptions[index].first != listener)
        {
            ++index;
            continue;
        }

        subscriptions.erase (subscriptions.begin() + (std::ptrdiff_t) index);

        // A cursor holds the index of the next pair to visit, so only removals before it move it.
        // If the listener at index 2 removes itself while next is 3, next becomes 2 and the pair
        // that slid down from 3 is still visited.
        for (int c = 0; c < numCursors; ++c)
            if (index < *cursors[(size_t) c])
                --*cursors[(size_t) c];
    }
}

void EventAggregator::unsubscribe (EventListener* listener)
{
    const juce::ScopedLock sl (eventLock);
    unsubscribeAll (listener);
}

bool EventAggregator::isSubscribed (int id, EventListener* listener) const
{
    const juce::ScopedLock sl (eventLock);

    return std::any_of (subscriptions.begin(), subscriptions.end(),
                        [&] (const auto& pair) { return pair.first == listener && pair.second == id; });
}

size_t EventAggregator::getNumSubscriptions() const
{
    const juce::ScopedLock sl (eventLock);
    return subscriptions.size();
}

void EventAggregator::disable()
{
    const juce::ScopedLock sl (eventLock);
    enabled = false;
}

void EventAggregator::publish (int id, int value)
{
    struct DepthGuard
    {
        DepthGuard() { ++eventNestingDepth; }
        ~DepthGuard() { --eventNestingDepth; }
    } depthGuard;

    size_t next = 0;
    const bool tracked = numCursors < maxCursors;
    jassert (tracked);

    if (tracked)
        cursors[(size_t) numCursors++] = &next;

    // Nested deliveries end in reverse order under eventLock, so dropping the last cursor drops
    // this delivery's own. It must go before next leaves scope.
    struct CursorGuard
    {
        EventAggregator& owner;
        bool active;
        ~CursorGuard() { if (active) --owner.numCursors; }
    } cursorGuard { *this, tracked };

    // Both conditions are read again on each pass: a callback may disable the bus, which ends the
    // walk, or subscribe, and this walk then reaches the new pair.
    while (enabled.load() && next < subscriptions.size())
    {
        // Copied and stepped past before the call, because onEvent may change the vector and
        // invalidate a reference into it.
        const auto pair = subscriptions[next++];

        if (pair.second == id && pair.first != nullptr && pair.first->enabled.load())
            pair.first->onEvent (id, value);
    }
}

bool EventAggregator::deliverIfAllowed (int id, int value, int maxDepth)
{
    // An outermost event sees depth 0. One raised inside its onEvent sees 1, which passes a limit
    // of 3 but is dropped at a limit of 0.
    if (! enabled.load() || eventNestingDepth > maxDepth)
        return false;

    publish (id, value);
    return true;
}

bool EventAggregator::publishGuarded (int id, int value, bool allowNesting)
{
    const juce::ScopedLock sl (eventLock);
    return deliverIfAllowed (id, value, allowNesting ? 3 : 0);
}

bool EventAggregator::tryPublishGuarded (int id, int value, bool allowNesting)
{
    // The lock is re-entrant, so a publish from inside a callback on the same thread gets it and
    // is then judged by depth.
    const juce::ScopedTryLock sl (eventLock);

    if (! sl.isLocked())
        return false;

    return deliverIfAllowed (id, value, allowNesting ? 3 : 0);
}

void EventAggregator::broadcastToAll (int id, int value)
{
    const juce::ScopedLock registryLock (aggregatorRegistryLock);

    for (size_t index = 0; index < aggregatorRegistry.size(); ++index)
    {
        const juce::ScopedLock sl (eventLock);
        aggregatorRegistry[index]->deliverIfAllowed (id, value, 0);
    }
}

EventListener::EventListener (std::shared_ptr<EventAggregator> aggregatorToUse)
    : aggregator (std::move (aggregatorToUse))
{
}

void EventListener::stopListening()
{
    const juce::ScopedLock sl (eventLock);

    if (aggregator != nullptr)
        aggregator->unsubscribeAll (this);
}

EventListener::~EventListener()
{
    stopListening();

    // Dropped outside eventLock: if this is the last owner, the aggregator's
    // destructor takes the registry lock, which ranks above eventLock.
    aggregator.reset();
}
