/*
 * Paints a five pixel wide fading bar whose right edge is the slot's current play position.
 */
#include "widgets/SamplePositionShower.h"

#include "engine/DrumSlot.h"

SamplePositionShower::SamplePositionShower (SlotLookup slotLookup) : findSlot (std::move (slotLookup))
{
}

void SamplePositionShower::paint (juce::Graphics& g)
{
    if (drawFrame)
    {
        g.fillAll (juce::Colour (0x64646464));
        g.setColour (juce::Colours::black);
        g.drawRect (getLocalBounds(), 1);
    }

    auto* slot = findSlot ? findSlot() : nullptr;

    if (slot == nullptr)
        return;

    const float x = slot->getPlayPosition() * (float) getWidth();

    // Written as a negated test so that NaN is turned away together with negative positions, which
    // a plain x < 0 would let through.
    if (! (x >= 0.0f))
        return;

    g.setGradientFill (juce::ColourGradient (juce::Colour (markerColour), x, 0.0f, juce::Colour (fadedColour), x - 5.0f, 0.0f, false));
    g.fillRect (x - 5.0f, 0.0f, 5.0f, (float) getHeight());
}
