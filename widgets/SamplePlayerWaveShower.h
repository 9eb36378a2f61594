#pragma once

#include "widgets/MainWaveShower.h"

#include <functional>

// The sample page's display: the sample player's loaded sample over the
// whole width with its length in ms, or "Please load a sample". Drawn into a
// cached image; it has no context menu.
// Threads: as MainWaveShower.
class SamplePlayerWaveShower : public MainWaveShower
{
public:
    SamplePlayerWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, SlotLookup slotLookup);

    // Asks the slot's sample voice whether a sample is loaded; set by the
    // owning page. The display shows nothing until it is set.
    void setSampleLoadedQuery (std::function<bool()> query) { sampleLoaded = std::move (query); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override {}

private:
    std::function<bool()> sampleLoaded;
};
