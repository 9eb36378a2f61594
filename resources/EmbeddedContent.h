#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's images and typeface, embedded in the library and reached
// directly rather than by name. Message thread (decoding goes through the
// framework's image cache).
namespace EmbeddedContent
{
    struct Bytes
    {
        const void* data;
        int size;
    };

    Bytes wideGradientPng();   // 1280 x 800, RGB: a dark, wide gradient
    Bytes knobTexturePng();    // 900 x 900, RGBA: spun metal, fading out at the rim
    Bytes pageTexturePng();    // 1280 x 800, RGB: faint mottled surface, tiles seamlessly
    Bytes noiseTilePng();      // 24 x 24, RGBA: seamless noise tile
    Bytes typefaceTtf();       // DejaVu Sans (licence in resources/fonts)

    // An empty image when the bytes do not decode.
    juce::Image decodeImage (Bytes png);

    juce::Typeface::Ptr createTypeface();
}
