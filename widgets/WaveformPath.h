#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// The waveform the wave displays draw: one point per pixel column, each the
// plain mean of the signed samples that fall into the column (not a peak),
// with 0 in the middle of the height. Every read stays inside the data: a
// column past the end of a short buffer shows silence, and the last window
// stops at the end.
struct WaveformPath
{
    // The mean of the samplesPerColumn (rounded up) samples starting at
    // int (column x samplesPerColumn); 0 when none of them exists.
    static float columnMean (double samplesPerColumn, const float* samples, int numSamples, int column) noexcept;

    // The path over width columns of a display height pixels high, covering
    // seconds of data at sampleRate across the width.
    static juce::Path build (int width, int height, double seconds, double sampleRate,
                             const float* samples, int numSamples);

    // As build, with the columns' samples given directly and a per-column
    // gain (the thump display's fade); gain may be empty.
    static juce::Path buildFromColumns (int width, int height, double samplesPerColumn,
                                        const float* samples, int numSamples,
                                        const std::function<float (int column)>& gain = {});
};
