#pragma once

#include "widgets/ThumpWaveShower.h"

// The grain display of the snare, hi-hat and cymbal pages: the thump display
// without the fade, drawing the samples its page hands it.
// Threads: as ThumpWaveShower.
class GrainWaveShower : public ThumpWaveShower
{
public:
    // source: the slot's grain sample (first channel), or null while none.
    GrainWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, SlotLookup slotLookup,
                     const ParamValue* slotParameters, std::function<Samples()> source);

    Samples getBufferToShow() override;

private:
    std::function<Samples()> grainSource;
};
