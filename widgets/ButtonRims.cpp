/*
 * Each rim is a translucent rounded rectangle offset from its partner, so a caller draws the under
 * part, then the face that hides its middle, then the outlines.
 */
#include "widgets/ButtonRims.h"

namespace ButtonRims
{

constexpr float corner = 6.0f;

void drawUnderFace (juce::Graphics& g, float width, float height)
{
    if (width < 4.0f || height < 4.0f)
        return;

    g.setColour (juce::Colour (0x30ffffff));
    g.fillRoundedRectangle (0.0f, 0.0f, width - 2.0f, height - 2.0f, corner);
    g.setColour (juce::Colour (0x30000000));
    g.fillRoundedRectangle (2.0f, 2.0f, width - 2.0f, height - 2.0f, corner);
}

void drawOverFace (juce::Graphics& g, float d, float width, float height)
{
    // The outline is width - 4 wide, which would go negative below this limit.
    if (width < 4.0f || height < 4.0f)
        return;

    g.setColour (juce::Colour (0x20000000));
    g.drawRoundedRectangle (d + 0.7f, d + 0.7f, width - 4.0f, height - 3.0f, corner, 0.4f);
    g.setColour (juce::Colour (0x20ffffff));
    g.drawRoundedRectangle (d + 1.1f, d + 1.1f, width - 4.0f, height - 3.0f, corner, 0.4f);
}

}
