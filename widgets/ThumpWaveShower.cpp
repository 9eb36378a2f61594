/*
 * Draws a sample's faded waveform into a cached image and copies that image to the screen. Each
 * paint fetches the sample anew through a virtual call, so a derived display can supply another
 * one. When no sample is available, paint arms a one-shot timer whose callback repaints, and a
 * counter limits how often this repeats.
 */
#include "widgets/ThumpWaveShower.h"

#include "engine/DrumSlot.h"
#include "engine/ThumpPlayer.h"
#include "widgets/WaveformPath.h"

#include <cmath>

ThumpWaveShower::ThumpWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, SlotLookup slotLookup,
                                  const ParamValue* parametersOfSlot)
    : Colorable (widgetName, std::move (bus)),
      findSlot (std::move (slotLookup)),
      slotParameters (parametersOfSlot)
{
    EventListener::name = ("ThumpWaveShower" + widgetName).toStdString();
}

ThumpWaveShower::~ThumpWaveShower()
{
    stopListening();
}

double ThumpWaveShower::samplesPerColumn (double thumpLength, int width)
{
    // With length 0.5 and 100 columns this is 0.036 s x 44100 / 100 = 15.876 samples. A width of
    // zero gives 0, which the path code treats as silence.
    return width > 0 ? (thumpLength * 0.07 + 0.001) * 44100.0 / width : 0.0;
}

float ThumpWaveShower::fadeAt (int column, int width)
{
    // At width 100, column 0 gives 1 and column 50 gives 0.5; the last column, 99, stays just
    // above 0.
    return width > 0 ? 0.5f * std::cos ((float) column * juce::MathConstants<float>::pi / (float) width) + 0.5f : 0.0f;
}

ThumpWaveShower::Samples ThumpWaveShower::getBufferToShow()
{
    auto* slot = findSlot ? findSlot() : nullptr;

    // A null result here looks to paint like a thump that is not ready, so it also uses up
    // retries.
    if (slot == nullptr || slot->getType() != kKick)
        return nullptr;

    const auto player = slot->getThumpPlayer();
    const auto prepared = player != nullptr ? player->getPreparedThump() : nullptr;

    if (prepared == nullptr)
        return nullptr;

    // Shares the prepared thump's lifetime: it is never changed once built.
    return Samples (prepared, &prepared->filtered);
}

void ThumpWaveShower::retryPaintSoon()
{
    // A running timer is left alone, so further paints cannot keep pushing the repaint back.
    if (! isTimerRunning())
        startTimer (100);
}

void ThumpWaveShower::timerCallback()
{
    // JUCE timers repeat until stopped; stopping first makes this a single repaint.
    stopTimer();
    repaint();
}

void ThumpWaveShower::paint (juce::Graphics& g)
{
    if (stopped || getWidth() <= 0 || getHeight() <= 0)
        return;

    if (! image.isValid() || image.getWidth() != getWidth() || image.getHeight() != getHeight())
        image = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);

    const auto data = getBufferToShow();

    {
        // The background is translucent and would build up over the previous drawing if the image
        // were not cleared.
        image.clear (image.getBounds());
        // This context ends with the block, so drawing into the image is finished before the image
        // itself is drawn.
        juce::Graphics ig (image);
        ig.fillAll (juce::Colour (backgroundColour));
        ig.setColour (juce::Colours::black);
        ig.drawRect (image.getBounds(), 1);

        if (data != nullptr && data->getNumChannels() > 0)
        {
            // Finding data restores the full count, so a later gap gets all 20 tries again, about
            // two seconds at 100 ms each if nothing else causes a paint.
            retriesLeft = maxRetries;
            const int w = getWidth();
            const double length = slotParameters != nullptr ? slotParameters[10].load() : 0.5;
            const auto wave = WaveformPath::buildFromColumns (
                w, getHeight(), samplesPerColumn (length, w), data->getReadPointer (0), data->getNumSamples(),
                [this, w] (int column) { return fade ? fadeAt (column, w) : 1.0f; });

            // The wide halo goes first so that the thin line lies on top of it.
            ig.setColour (juce::Colour (haloColour));
            ig.strokePath (wave, juce::PathStrokeType (2.5f));
            ig.setColour (juce::Colour (lineColour));
            ig.strokePath (wave, juce::PathStrokeType (1.0f));
        }
        else if (retriesLeft > 0)
        {
            // The slot may still be being built or loading its thump; a slot
            // that has none is not asked for ever.
            --retriesLeft;
            retryPaintSoon();
        }
    }

    g.drawImageAt (image, 0, 0);
}

void ThumpWaveShower::mouseDown (const juce::MouseEvent& event)
{
    // The event is converted to the chooser's coordinates before being handed on.
    if (event.mods.isRightButtonDown() && chooser != nullptr)
        chooser->mouseDown (event.getEventRelativeTo (chooser));
}
