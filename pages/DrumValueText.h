#pragma once

#include "core/Parameters.h"

#include <juce_core/juce_core.h>

// The texts the snare, tom, hi-hat and cymbal pages show for a parameter that
// the user moves. Any thread; reads the slot's block without a lock.
struct DrumValueText
{
    // Within the block of a snare or tom slot: the body's tune knob and the
    // page's "lock to note" toggle, which only the page reads.
    static constexpr int tunePosition = 5;
    static constexpr int lockToNotePosition = 14;

    // The body's start pitch in hz, as the tom and snare voices compute it
    // from the stored tune.
    static float tuneFrequency (const ParamValue* slotParameters);

    // The tune as "%.1f hz", or, while the slot is locked to notes, the first
    // note above it as "%.1f hz - name".
    static juce::String tune (const ParamValue* slotParameters);

    // position: within the slot's block (reduced modulo 50); value: what the
    // control shows. The tune (and the lock toggle, which governs its text)
    // reads the block; the snare's warm EQ reads as boost or cut; the rest
    // is the plain value.
    static juce::String snare (int position, float value, const ParamValue* slotParameters);
    static juce::String tom (int position, float value, const ParamValue* slotParameters);
    static juce::String plain (float value);
};
