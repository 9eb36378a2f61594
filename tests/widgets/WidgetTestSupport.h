#pragma once

#include "core/EventBus.h"
#include "core/Parameters.h"
#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "engine/KickBuffer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace widgettest
{
    // Paints the component and its children into an image of its size, as
    // the screen would show it over a transparent background.
    inline juce::Image paintToImage (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
        return image;
    }

    // Saves the image in the build folder, for a person to look at.
    inline void saveForViewing (const juce::Image& image, const juce::String& fileName)
    {
        const auto folder = juce::File (TYMBA_BINARY_DIR).getChildFile ("screenshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Whether any pixel of the column between the two rows is brighter than
    // the given level (a drawn line crosses it).
    inline bool lineCrosses (const juce::Image& image, int x, int fromY, int toY, float brightness = 0.6f)
    {
        for (int y = juce::jmax (0, fromY); y <= juce::jmin (image.getHeight() - 1, toY); ++y)
            if (image.getPixelAt (x, y).getBrightness() > brightness && image.getPixelAt (x, y).getAlpha() > 0xa0)
                return true;

        return false;
    }

    // A kick slot as the synthesiser builds slot 0, without an audio thread.
    struct KickSlotFixture
    {
        KickSlotFixture()
        {
            setCurrentSampleRate (44100.0);
            buildNoteFrequencyTable();
            setDefaultParameterValues (parameters);
            slot.setIndex (0);
            slot.setParameters (parameters);
            slot.setAggregator (aggregator);
            slot.makeEmpty();
            slot.setType (kKick);
        }

        // Puts a finished render into the slot's kick buffer.
        void setRenderedKick (int length, float rate, const std::function<float (int)>& sample)
        {
            auto kick = slot.getKickBuffer();
            const juce::ScopedLock sl (kickBufferLock);

            for (int i = 0; i < length; ++i)
            {
                kick->buffer.setSample (0, i, sample (i));
                kick->buffer.setSample (1, i, sample (i));
            }

            kick->length = length;
            kick->writePosition = length;
            kick->sampleRate = rate;
        }

        ParamValue parameters[kNumParameters];
        std::shared_ptr<EventAggregator> aggregator = std::make_shared<EventAggregator> ("widget test");
        DrumSlot slot;
    };
}
