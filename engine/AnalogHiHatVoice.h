#pragma once

#include "core/Parameters.h"
#include "engine/AnalogHihatBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>

// The analog layer of a hi-hat or cymbal voice: renders the slot's shared
// oscillator bank for the block and shapes it with its own open or closed
// envelope, an eight-sample fade-in and the note's velocity. It is embedded
// in its owning voice and driven by it, never by a synthesiser, so it keeps
// its own playing flag in place of the framework's current note.
//
// Threads: every call comes from the owning voice, on the audio thread under
// the slot's voice lock, except construction (on the thread that builds the
// slot, which also warms the bank up).
class AnalogHiHatVoice : public juce::SynthesiserVoice
{
public:
    AnalogHiHatVoice (ParamValue* parameters, int slot, std::string name, std::shared_ptr<AnalogHihatBuffer> bank);

    using juce::SynthesiserVoice::renderNextBlock;

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    // Whether the layer still sounds; what the owner asks in place of
    // isVoiceActive, which only a synthesiser's voice start would set.
    bool isPlaying() const noexcept { return playing; }

    // An open note holds at the slow factor for p0 / 10 s, then decays; a
    // closed one decays at once.
    void setOpen (bool open);

    // The cymbal gives its own hold and decay.
    void setHoldAndDecay (int holdSamples, float decay) noexcept;

    void setUseSmoothedEnvelope (bool on) noexcept { useSmoothedEnvelope = on; }
    void setSampleRate (float rate) noexcept;

    std::shared_ptr<AnalogHihatBuffer> getBank() const { return bank; }
    void releaseBank() { bank.reset(); }

    int getHoldCounter() const noexcept { return holdCounter; }
    float getDecayFactor() const noexcept { return decayFactor; }

    std::string name;

private:
    float p (int index) const noexcept;
    float k (float hz) const noexcept;
    void updateFactors() noexcept;

    bool useSmoothedEnvelope = false;
    bool released = false, fastReleased = false;
    bool playing = false;
    float envelope[2] { 1.0f, 1.0f }, smoothedEnvelope[2] { 1.0f, 1.0f }, attackRamp[2] { 1.0f, 1.0f };
    float velocityGainForNote = 1.0f;
    ParamValue* parameters;
    ParamValue* slotParameters;
    int holdCounter = 0;
    bool open = true;
    float sampleRate = 44100.0f;
    float holdFactor = 0.0f, decayFactor = 0.0f, releaseFactor = 0.0f, fastReleaseFactor = 0.0f;
    std::shared_ptr<AnalogHihatBuffer> bank;
};
