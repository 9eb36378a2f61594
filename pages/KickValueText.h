#pragma once

#include "core/Parameters.h"

#include <juce_core/juce_core.h>

// The text the kick page shows for a parameter that the user moves: pitches
// in hz (with the note when the end pitch is locked to one), filter cut-offs,
// EQ boosts and cuts, the sub oscillator's tune and envelope, else the plain
// value. Any thread; reads the slot's block without a lock.
struct KickValueText
{
    // position: within the slot's block (reduced modulo 50); value: what the
    // control shows; slotParameters: the slot's block, for the values that
    // are read as stored; sampleRate: the process-wide float rate.
    static juce::String format (int position, float value, const ParamValue* slotParameters, float sampleRate);
};
