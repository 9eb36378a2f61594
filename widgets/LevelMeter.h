#pragma once

#include <juce_graphics/juce_graphics.h>

// A thin vertical level bar with a held peak mark, for one channel strip. The
// owner feeds it one reading per repaint: the bar falls by a fifth per
// reading, the peak is held for ten readings and then slides toward the bar.
// Message thread only (it is painting state).
struct LevelMeter
{
    static constexpr float kHeight = 28.0f;
    static constexpr float kWidth = 3.0f;
    static constexpr int kHoldReadings = 10;

    float level = 0.0f;
    float peak = 0.0f;
    int hold = 0;

    // v is the new reading, 0 to 1 (larger readings are bounded).
    void update (float reading) noexcept;

    // Bar in the accent colour, peak mark in the highlight colour, with the
    // bar's bottom at y + kHeight.
    void draw (juce::Graphics& g, float x, float y, juce::Colour accent, juce::Colour highlight) const;
};

// The alpha of a strip's note name: lit to 1 by a note, then down by a fifth
// per repaint to a resting 0.3.
struct NoteFlash
{
    static constexpr float kResting = 0.3f;

    float alpha = 0.0f;

    void light() noexcept { alpha = 1.0f; }
    // The alpha to draw with now; the next one is lower.
    float next() noexcept;
};
