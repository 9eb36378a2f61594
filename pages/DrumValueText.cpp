/*
 * Turns a parameter value into display text: snare handles its EQ positions and passes the rest to
 * tom, which handles the tune and passes the rest to plain.
 */
#include "pages/DrumValueText.h"

#include "pages/ValueText.h"

namespace
{
    constexpr int eqLowPosition = 35;
    constexpr int eqHighPosition = 37;

    int withinBlock (int position) noexcept
    {
        return ((position % 50) + 50) % 50;
    }
}

float DrumValueText::tuneFrequency (const ParamValue* slot)
{
    const float t = (float) slot[tunePosition].load();
    // Squaring gives finer steps at the low end: 0 gives 32 hz, 0.5 gives 98.25 and 1 gives 297.
    return t * t * 265.0f + 32.0f;
}

juce::String DrumValueText::tune (const ParamValue* slot)
{
    const float f = tuneFrequency (slot);
    return slot[lockToNotePosition].load() > 0.0 ? ValueText::lockedToNote (f) : ValueText::hz (f);
}

juce::String DrumValueText::tom (int position, float value, const ParamValue* slot)
{
    position = withinBlock (position);

    // Both controls show the stored tune, so value is ignored here.
    if (position == tunePosition || position == lockToNotePosition)
        return tune (slot);

    return plain (value);
}

juce::String DrumValueText::snare (int position, float value, const ParamValue* slot)
{
    if (const int p = withinBlock (position); p >= eqLowPosition && p <= eqHighPosition)
        return ValueText::halfText (value, "+/- 0", "boost ", "cut ");

    return tom (position, value, slot);
}

juce::String DrumValueText::plain (float value)
{
    return ValueText::fixed ((double) value, 3);
}
