#pragma once

#include "core/Parameters.h"
#include "widgets/Colorable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

class DrumSlot;

// The thump display: the first part of the sample the slot's thump (or, for
// the grain display, its grain texture) plays, as long as the thump length
// knob says, faded out towards the right. The waveform is cached in an image
// and redrawn on each paint from a snapshot of the sample, so the display
// takes no lock that the audio thread could wait on.
// Threads: message thread; onEvent (from Colorable) on any thread.
class ThumpWaveShower : public Colorable,
                      private juce::Timer
{
public:
    using SlotLookup = std::function<DrumSlot* ()>;
    using Samples = std::shared_ptr<const juce::AudioBuffer<float>>;

    // slotParameters: the slot's block of 50, for the thump length.
    ThumpWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, SlotLookup slotLookup,
                     const ParamValue* slotParameters);
    ~ThumpWaveShower() override;

    void setStopped (bool shouldStop) noexcept { stopped = shouldStop; }
    bool isStopped() const noexcept { return stopped; }

    // The chooser whose menu a right click on the display opens.
    void setChooser (juce::Component* chooserToOpen) noexcept { chooser = chooserToOpen; }

    // The sample drawn (first channel): by default the kick slot's thump as
    // it plays; null when there is none (yet).
    virtual Samples getBufferToShow();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;

    // Samples of the sample per pixel column: the thump's fade length (the
    // length knob's 1 to 71 ms) at 44100 Hz over the width.
    static double samplesPerColumn (double thumpLength, int width);
    // The fade of column i: half a cosine from 1 at the left to 0 at the right.
    static float fadeAt (int column, int width);

    static constexpr juce::uint32 backgroundColour = 0x64646464;
    static constexpr juce::uint32 haloColour = 0x30dcf0ff;
    static constexpr juce::uint32 lineColour = 0xffdcf0ff;

protected:
    SlotLookup findSlot;
    const ParamValue* slotParameters;
    bool fade = true;

private:
    // One repaint a little later, for data that is not ready yet.
    void retryPaintSoon();
    void timerCallback() override;

    static constexpr int maxRetries = 20;

    bool stopped = false;
    int retriesLeft = maxRetries;
    juce::Component* chooser = nullptr;
    juce::Image image;
};
