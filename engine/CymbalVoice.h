#pragma once

#include "engine/HiHatVoice.h"

// Indices within a cymbal slot's block; 4 to 9 are the hi-hat's.
enum CymbalParameter
{
    kCymbalDecay = 0,
    kCymbalDecayRandom = 1
};

const VoiceParameterTable& cymbalParameterTable();

// A cymbal: the hi-hat's two layers with one note, its own hold and decay,
// the bank in cymbal mode (lower, softer, other filters) and the smoothed
// envelope on both layers, which softens its onset.
//
// Threads: as the hi-hat.
class CymbalVoice : public HiHatVoice
{
public:
    using HiHatVoice::HiHatVoice;

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void setDefaults() override;
    void setOpen (bool) override {}
};
