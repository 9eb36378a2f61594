#pragma once

#include "core/EventBus.h"
#include "core/Parameters.h"
#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "engine/KickBuffer.h"
#include "tests/widgets/WidgetTestKit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace widgettest
{
    // The component and its children over a transparent background.
    inline juce::Image paintToImage (juce::Component& component) { return WidgetTestKit::paint (component); }

    // Saved beside the toolkit's sheets in the build folder, for a person to look at.
    inline void saveForViewing (const juce::Image& image, const juce::String& fileName)
    {
        EXPECT_TRUE (WidgetTestKit::savePng (image, fileName)) << fileName;
    }

    inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        return WidgetTestKit::channelDistance (a, b) <= tolerance;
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
