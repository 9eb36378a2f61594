#pragma once

#include <juce_core/juce_core.h>

// Number texts of the pages' value display, in the same form whatever the
// process locale: fixed decimals with a point, as printf's "%.Nf" in the C
// locale. Any thread.
namespace ValueText
{
    juce::String fixed (double value, int decimals);

    // "%.1f hz".
    juce::String hz (float frequency);

    // The first note above the frequency, as "%.1f hz - name" with that
    // note's own frequency: what a pitch locked to notes plays.
    juce::String lockedToNote (float frequency);

    // A bipolar control: the middle text at exactly 0.5, else the text of
    // the half it is in followed by its share of that half (six decimals).
    juce::String halfText (float value, const char* middle, const char* above, const char* below);
}
