/*
 * Turns parameter values into display text, with every number passing through fixed so that all
 * share one format.
 */
#include "pages/ValueText.h"

#include "engine/VoiceHelpers.h"

#include <iomanip>
#include <locale>
#include <sstream>

juce::String ValueText::fixed (double value, int decimals)
{
    std::ostringstream text;
    // A new stream takes the global locale, which may write a decimal comma.
    text.imbue (std::locale::classic());
    text << std::fixed << std::setprecision (decimals) << value;
    return juce::String (text.str());
}

juce::String ValueText::hz (float frequency)
{
    return fixed ((double) frequency, 1) + " hz";
}

juce::String ValueText::lockedToNote (float frequency)
{
    int note = 0;
    // Also fills in note, so it has to run before the name is looked up.
    const float locked = noteFrequencyAbove (frequency, note);
    return hz (locked) + " - " + juce::String (midiNoteName (note));
}

juce::String ValueText::halfText (float value, const char* middle, const char* above, const char* below)
{
    if (value == 0.5f)
        return middle;

    // 0.75 gives the above text and "0.500000"; 0.25 gives the below text and the same number.
    return value > 0.5f ? juce::String (above) + fixed ((double) ((value - 0.5f) * 2.0f), 6)
                        : juce::String (below) + fixed ((double) ((0.5f - value) * 2.0f), 6);
}
