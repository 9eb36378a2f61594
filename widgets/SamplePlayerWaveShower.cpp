/*
 * Draws the first channel of the slot's sample as a waveform outline, a wide halo stroke under a
 * thin line, with the length text in the top right corner. Each paint looks up the slot and its
 * buffer again, so a replaced sample shows at the next repaint.
 */
#include "widgets/SamplePlayerWaveShower.h"

#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "widgets/WaveformPath.h"

SamplePlayerWaveShower::SamplePlayerWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus,
                                                SlotLookup slotLookup)
    : MainWaveShower (widgetName, std::move (bus), std::move (slotLookup))
{
    setBufferedToImage (true);
}

void SamplePlayerWaveShower::paint (juce::Graphics& g)
{
    // Both callbacks may still be empty here, and calling an empty std::function would throw.
    if (isStopped() || ! sampleLoaded || ! findSlot)
        return;

    auto* slot = findSlot();
    const auto sample = slot != nullptr ? slot->getSampleBuffer() : nullptr;

    if (sample == nullptr)
        return;

    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);

    // The channel test protects getReadPointer (0) below, which needs at least one channel.
    if (! sampleLoaded() || sample->getNumChannels() == 0)
    {
        g.setColour (juce::Colours::black);
        g.drawText ("Please load a sample", getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    // The sample plays at 44100 Hz whatever the host's rate, so the columns
    // cover it at that rate; its length in ms is what the host hears.
    const int length = juce::jmin (slot->getSampleLength(), sample->getNumSamples());
    // A length of 22050 samples gives 22050 / 44100 = 0.5 s; the smaller of both lengths keeps the
    // read inside the buffer.
    const auto wave = WaveformPath::build (getWidth(), getHeight(), length / 44100.0, 44100.0,
                                           sample->getReadPointer (0), length);

    g.setColour (juce::Colour (haloColour));
    g.strokePath (wave, juce::PathStrokeType (2.5f));
    g.setColour (juce::Colour (lineColour));
    g.strokePath (wave, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colour (textColour));
    g.drawText (lengthText (length, currentSampleRate.load()), getWidth() - 100, 5, 100, 10,
                juce::Justification::right, false);
}
