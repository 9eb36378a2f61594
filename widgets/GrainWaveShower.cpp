/*
 * Replaces the base display's sample source with a callback.
 */
#include "widgets/GrainWaveShower.h"

GrainWaveShower::GrainWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, SlotLookup slotLookup,
                                  const ParamValue* parametersOfSlot, std::function<Samples()> source)
    : ThumpWaveShower (widgetName, std::move (bus), std::move (slotLookup), parametersOfSlot),
      grainSource (std::move (source))
{
    // A base class member cannot be set in the initialiser list.
    fade = false;
}

GrainWaveShower::Samples GrainWaveShower::getBufferToShow()
{
    // Calling an empty std::function would throw.
    return grainSource ? grainSource() : nullptr;
}
