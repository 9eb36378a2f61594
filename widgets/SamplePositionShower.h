#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class DrumSlot;

// A marker at the play position of the slot's sounding voice, fading to the
// left; nothing while no voice sounds. The owning page repaints it through
// its repaint timer. Message thread.
class SamplePositionShower : public juce::Component
{
public:
    using SlotLookup = std::function<DrumSlot* ()>;

    explicit SamplePositionShower (SlotLookup slotLookup);

    void setDrawFrame (bool shouldDrawFrame) noexcept { drawFrame = shouldDrawFrame; }

    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 markerColour = 0xfffafafa;
    static constexpr juce::uint32 fadedColour = 0x00646464;

private:
    SlotLookup findSlot;
    bool drawFrame = false;
};
