#pragma once

#include "core/Parameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

// Base of every instrument voice of a drum slot. A voice knows its slot and
// reads its parameters straight from the processor's array, at note start and
// while it renders.
//
// Threads: the audio thread starts, stops and renders voices and calls
// sampleRateChanged (before the slot's next render after a rate change, so it
// must not allocate or lock); setDefaults and detach run on the thread that
// rebuilds the slot, while the audio thread keeps off that slot.
class BaseVoice : public juce::SynthesiserVoice
{
public:
    BaseVoice (int slot, ParamValue* parameters);

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    // Writes the instrument's default values into the slot's parameter block.
    virtual void setDefaults() = 0;

    // Drops links to other voices, thump players, shared buffers and event
    // subscriptions, so that the voice can be released.
    virtual void detach() {}

    // Recomputes what depends on the process-wide sample rate.
    virtual void sampleRateChanged() {}

    // Called right after the note start of an instrument with two notes:
    // true when the slot's second note started it (a hi-hat plays open).
    virtual void setOpen (bool open) { (void) open; }

    // The level of a note of velocity v in [0, 1] under the global velocity
    // sensitivity s (parameter 1110): v s + (1 - s).
    static float velocityGain (float velocity, const ParamValue* parameters) noexcept;

    ParamValue* slotParameters;
    ParamValue* parameters;
    int slot;
    std::string name;
};

// The voice of an empty slot, and of a slot whose instrument has no voice yet:
// it does nothing. Once started it stays active, since its stopNote does not
// clear the note, and keeps rendering silence.
class DummyDrum : public BaseVoice
{
public:
    DummyDrum (int slot, ParamValue* parameters);

    using BaseVoice::renderNextBlock;

    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    void setDefaults() override {}
};

// The sound handed to the framework with every voice start; it applies to
// every note and channel. The synthesiser keeps one for its whole life.
class DummySound : public juce::SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};
