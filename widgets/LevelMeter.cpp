/*
 * Keeps the decaying values behind a channel strip's meter and note name, and draws the meter from
 * them.
 */
#include "widgets/LevelMeter.h"

#include <algorithm>
#include <cmath>

void LevelMeter::update (float reading) noexcept
{
    level *= 0.8f;

    // The count drops before the test, so a peak set with 10 first slides on the tenth update
    // after it.
    if (--hold <= 0)
        peak -= (peak - level) * 0.15f;

    // std::clamp would let a NaN through.
    const float v = std::isfinite (reading) ? std::clamp (reading, 0.0f, 1.0f) : 0.0f;

    if (v > level)
        level = v;

    if (v > peak)
    {
        peak = v;
        hold = kHoldReadings;
    }
}

void LevelMeter::draw (juce::Graphics& g, float x, float y, juce::Colour accent, juce::Colour highlight) const
{
    const float h = level * kHeight;
    g.setColour (accent);
    g.fillRect (x, y + kHeight - h, kWidth, h);

    const float p = peak * kHeight;

    if (p > 0.01f)
    {
        g.setColour (highlight);
        g.fillRect (x, y + kHeight - p, kWidth, std::min (p, 1.5f));
    }
}

float NoteFlash::next() noexcept
{
    const float shown = alpha;
    alpha = std::max (alpha * 0.8f, kResting);
    return shown;
}
