#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's four images, decoded from the embedded PNG data (through the
// framework's image cache) when the editor is built, never when the library
// loads. An image that does not decode is empty, and textures drawn with it
// show nothing. Message thread.
struct EditorImages
{
    EditorImages();

    juce::Image wideImageA;    // 1280 x 800; no drawing reads it
    juce::Image knobTexture;   // 900 x 900; knob bodies and section frames
    juce::Image pageTexture;   // 1280 x 800; page backgrounds, tiled at opacity 0.15
    juce::Image smallTexture;  // 24 x 24; buttons, slider thumbs and knob rosettes
};
