#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Events marked [audio thread] are also published from the audio thread
// (host automation, notes, the step player) and [render thread] from the kick
// render thread, always with tryPublishGuarded. A subscriber to one of them
// says so in its onEvent comment and stays wait-free there: no lock, no
// allocation, no message-thread call (repaintFromAnyThread-style flags only).
enum EventId
{
    kEventParameterChanged = 1000,      // [audio thread]
    kEventParameterEdited = 1001,
    kEventSlotSelected = 1005,
    kEventStateLoaded = 1008,
    kEventRefreshGui = 1010,            // [render thread]
    kEventKickBufferChanged = 1011,     // [render thread]
    kEventNotePlayed = 1014,            // [audio thread]
    kEventAuditionSlot = 1015,
    kEventSampleRateChanged = 1017,
    kEventSlotTypeChanged = 1019,
    kEventShowSequencer = 1020,
    kEventGuiSizeChanged = 1022
};

class EventListener;

// One instance's event bus. Delivery is synchronous on the publishing thread,
// under the process-wide eventLock, in subscription order. Any thread may
// publish; the audio thread uses tryPublishGuarded so that it never waits for
// a delivery running on another thread.
class EventAggregator
{
public:
    explicit EventAggregator (std::string debugName);
    ~EventAggregator();

    EventAggregator (const EventAggregator&) = delete;
    EventAggregator& operator= (const EventAggregator&) = delete;

    void subscribe (int id, EventListener* listener);
    // The caller holds eventLock.
    void unsubscribeAll (EventListener* listener);
    void unsubscribe (EventListener* listener);
    bool isSubscribed (int id, EventListener* listener) const;

    void disable();
    bool isEnabled() const noexcept { return enabled.load(); }

    // Raw delivery: the caller holds eventLock and has checked enabled and depth.
    void publish (int id, int value);

    // Publishes when enabled and the nesting depth is at most 3 (nesting
    // allowed) or 0. Returns whether the event was delivered.
    bool publishGuarded (int id, int value, bool allowNesting);

    // As publishGuarded, but drops the event instead of waiting when another
    // thread holds eventLock. For the audio thread.
    bool tryPublishGuarded (int id, int value, bool allowNesting);

    static void broadcastToAll (int id, int value);

    const std::string& getName() const noexcept { return name; }
    size_t getNumSubscriptions() const;

private:
    bool deliverIfAllowed (int id, int value, int maxDepth);

    std::string name;
    std::vector<std::pair<EventListener*, int>> subscriptions;
    std::atomic<bool> enabled { true };

    // Positions of the deliveries walking this list right now, so that a
    // listener removed during a delivery shifts them instead of being skipped
    // over or called after its removal.
    static constexpr int maxCursors = 16;
    std::array<size_t*, maxCursors> cursors {};
    int numCursors = 0;
};

// Mixed into every subscriber. Subscribers call subscribe themselves; the
// destructor removes every pair of the listener.
//
// A subscriber that another thread may deliver to while it is destroyed calls
// stopListening() first thing in its own destructor: by the time this base
// destructor runs, the subscriber's onEvent is gone.
class EventListener
{
public:
    explicit EventListener (std::shared_ptr<EventAggregator> aggregatorToUse);
    virtual ~EventListener();

    // Removes every subscription of this listener; safe to call more than once.
    void stopListening();

    virtual void onEvent (int id, int value) = 0;

    std::string name;
    std::atomic<bool> enabled { true };
    std::shared_ptr<EventAggregator> aggregator;
};
