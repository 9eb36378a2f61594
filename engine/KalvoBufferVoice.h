#pragma once

#include "core/Parameters.h"
#include "engine/KickBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// Plays a kick slot's pre-rendered kick instead of synthesising it, with a
// two-stage release when it is stopped with tail-off. The slot only hands one
// out while its kick buffer is clean, at the current rate and with no render
// pending, due or running.
// Threads: the audio thread starts, stops and renders it; the slot builds and
// releases it.
class KalvoBufferVoice : public juce::SynthesiserVoice
{
public:
    KalvoBufferVoice (int slot, ParamValue* parameters, std::shared_ptr<KickBuffer> kickBuffer);

    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    bool isReleasing() const noexcept { return releasing; }
    int getSlot() const noexcept { return slot; }

private:
    int slot;
    ParamValue* parameters;
    std::shared_ptr<KickBuffer> kickBuffer;
    int readPosition = 0;
    float velocityGain = 1.0f;
    bool releasing = false;
    bool releasedTwice = false;
    float fastLevel[2] = { 1.0f, 1.0f };
    float slowLevel[2] = { 1.0f, 1.0f };
    float releaseFactor;
};
