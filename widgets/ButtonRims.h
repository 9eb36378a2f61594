#pragma once

#include <juce_graphics/juce_graphics.h>

// The raised edge of the 3d look that text buttons and key rows share: a
// light rim up and left and a dark rim down and right under the face, and
// two faint outlines over the face, which sits inset by d. Components too
// small for them get neither.
namespace ButtonRims
{
    void drawUnderFace (juce::Graphics& g, float width, float height);
    void drawOverFace (juce::Graphics& g, float d, float width, float height);
}
