#pragma once

#include "core/EventBus.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// Records the events of some ids on one aggregator, then hands each to an
// optional handler. Delivered on the publishing thread; the test reads the
// record once the publishers are done.
struct EventRecorder : EventListener
{
    explicit EventRecorder (std::shared_ptr<EventAggregator> bus, std::initializer_list<int> ids = {})
        : EventListener (std::move (bus))
    {
        for (const int id : ids)
            aggregator->subscribe (id, this);
    }

    ~EventRecorder() override { stopListening(); }

    void onEvent (int id, int value) override
    {
        events.emplace_back (id, value);

        if (handler)
            handler (id, value);
    }

    std::vector<int> valuesOf (int id) const
    {
        std::vector<int> values;

        for (const auto& [eventId, value] : events)
            if (eventId == id)
                values.push_back (value);

        return values;
    }

    std::vector<std::pair<int, int>> events;
    std::function<void (int id, int value)> handler;
};
