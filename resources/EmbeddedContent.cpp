/*
 * Wraps the editor's embedded images and font as pointer and size pairs without copying them, and
 * turns such a pair into an image or a typeface.
 */
#include "resources/EmbeddedContent.h"

#include "EditorResourceData.h"

namespace EmbeddedContent
{

Bytes wideGradientPng() { return { EditorResourceData::wide_gradient_png, EditorResourceData::wide_gradient_pngSize }; }
Bytes knobTexturePng()  { return { EditorResourceData::knob_texture_png, EditorResourceData::knob_texture_pngSize }; }
Bytes pageTexturePng()  { return { EditorResourceData::page_texture_png, EditorResourceData::page_texture_pngSize }; }
Bytes noiseTilePng()    { return { EditorResourceData::noise_tile_png, EditorResourceData::noise_tile_pngSize }; }
Bytes typefaceTtf()     { return { EditorResourceData::DejaVuSans_ttf, EditorResourceData::DejaVuSans_ttfSize }; }

juce::Image decodeImage (Bytes png)
{
    // The cache knows an image by the address of its data, so repeated calls with the same
    // embedded array can share one decoded image.
    return juce::ImageCache::getFromMemory (png.data, png.size);
}

juce::Typeface::Ptr createTypeface()
{
    const auto ttf = typefaceTtf();
    return juce::Typeface::createSystemTypefaceFor (ttf.data, (size_t) ttf.size);
}

}
