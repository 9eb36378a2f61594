#pragma once

#include "core/ProcessWide.h"
#include "widgets/EditorImages.h"

#include <juce_graphics/juce_graphics.h>

// The backdrop of the mixer and sequencer pages: the page colour, the page
// texture in the "3d look", and a soft light from the upper left third.
namespace PageBackdrop
{
    inline void draw (juce::Graphics& g, int width, int height, juce::Colour pageColour, const EditorImages* images)
    {
        g.setColour (pageColour);
        g.fillRect (0, 0, width, height);

        if (drawShadows.load() && images != nullptr && images->pageTexture.isValid())
        {
            g.setTiledImageFill (images->pageTexture, 0, 0, 0.15f);
            g.fillRect (0, 0, width, height);
        }
    }

    inline void drawGlow (juce::Graphics& g, int width, int height)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x20ffffff), (float) (width / 3), (float) (height / 3),
                                                 juce::Colour (0x10000000), (float) (2 * width / 3), (float) (height / 3),
                                                 true));
        g.fillRect (0, 0, width, height);
    }
}
