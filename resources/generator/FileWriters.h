#pragma once

#include "Dsp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gen
{

// Writes a PCM WAV file at 44100 Hz with 16 or 24 bits; samples are clamped to
// full scale. Returns false when the file cannot be written.
bool writeWav (const std::string& path, const Sound& sound, int bitsPerSample);

// 8-bit RGB or RGBA pixels, rows top to bottom.
struct Image
{
    Image (int w, int h, bool alpha) : width (w), height (h), hasAlpha (alpha),
                                       pixels ((size_t) w * (size_t) h * (alpha ? 4u : 3u), 0) {}

    int channels() const { return hasAlpha ? 4 : 3; }
    std::uint8_t* pixel (int x, int y) { return pixels.data() + ((size_t) y * (size_t) width + (size_t) x) * (size_t) channels(); }

    int width, height;
    bool hasAlpha;
    std::vector<std::uint8_t> pixels;
};

// Writes a PNG file, choosing each row's filter by the usual smallest-sum rule.
bool writePng (const std::string& path, const Image& image);

bool writeBytes (const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace gen
