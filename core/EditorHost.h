#pragma once

#include "core/EventBus.h"
#include "core/PropertyProxy.h"
#include "core/SharedState.h"

#include <memory>

// What the editor's pages and widgets may ask of the plug-in: the shared
// state to read, parameter writes that the host records as one gesture, the
// event bus and the settings. The processor implements it; tests may stand
// in for it. Message thread only.
class EditorHost
{
public:
    virtual ~EditorHost() = default;

    virtual SharedState& sharedState() = 0;

    // A control the user moves: begin, any number of writes, end. Each write
    // goes through the processor's write path and tells the host.
    virtual void beginParameterGesture (int index) = 0;
    virtual void writeParameterInGesture (int index, double value) = 0;
    virtual void endParameterGesture (int index) = 0;

    virtual std::shared_ptr<EventAggregator> eventAggregator() = 0;
    virtual PropertyProxy& settings() = 0;

    // The editor's destructor says it is going (the engine is told per block).
    virtual void editorClosing() = 0;
};
