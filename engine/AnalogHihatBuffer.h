#pragma once

#include "core/Parameters.h"
#include "core/Random15.h"
#include "engine/VoiceHelpers.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

// The metallic part of the hi-hat and cymbal: a bank of up to eight
// frequency-modulated oscillator pairs at fixed inharmonic frequencies
// through a resonant high-pass, plus filtered noise. One per hi-hat or cymbal
// slot, shared by the slot's voices; each active voice renders it anew for
// its block. The bank steps 44100 times a second whatever the host rate:
// above 44.1 kHz it holds each value until its next step, below it every
// sample steps further.
//
// Threads: render on the audio thread under the slot's voice lock (the
// voices of one slot never render at once); requestReset from any thread,
// taken over by the next render; construction and reset on the thread that
// builds the slot.
class AnalogHihatBuffer
{
public:
    static constexpr int maxBlock = 8096;
    static constexpr int numPairs = 10;
    static constexpr int maxUsedPairs = 8;

    AnalogHihatBuffer (ParamValue* parameters, int slot);

    // Phases, coefficients and filter states back to their start.
    void reset() noexcept;

    // Any thread: the next render starts with a reset.
    void requestReset() noexcept { resetPending = true; }

    // Renders numSamples (at most maxBlock) of the bank into output channels
    // [0, numChannels) for the given host rate.
    void render (int numSamples, int numChannels, float sampleRate) noexcept;

    const float* getChannel (int channel) const noexcept { return output.getReadPointer (channel); }
    bool isBusy() const noexcept { return busy; }

    // The cymbal switches the bank at each note start: every pair at 0.522
    // times the frequency, a lower level and other filter frequencies.
    void setCymbalMode (bool on) noexcept { cymbalMode = on; }
    bool isCymbalMode() const noexcept { return cymbalMode; }

    // How many pairs a complexity setting sounds: int (7 p + 1).
    static int pairsFor (float complexity) noexcept;

    static const std::array<int, numPairs> carrierSteps;
    static const std::array<int, numPairs> modulatorSteps;

private:
    void refreshCoefficients (float sampleRate) noexcept;
    double resonanceDamping() const noexcept;
    float p (int index) const noexcept;
    void prepareSteps (int pairs, float frequencyScale) noexcept;
    float stepBank (int channel, int pairs, float level) noexcept;

    juce::AudioBuffer<float> output { 2, maxBlock };
    bool busy = false;
    ParamValue* slotParameters;
    // Phases in fixed point, 2^22 per table step: the table index is the
    // top ten bits, so every lookup is inside the table and the phases wrap
    // by themselves.
    std::uint32_t carrierPhase[2][numPairs] {};
    std::uint32_t modulatorPhase[2][numPairs] {};
    float carrierStep[numPairs] {};
    std::uint32_t modulatorStep[numPairs] {};
    std::array<float, kMetallicWavetableSize> wavetable {};
    float resonanceFrequency = 0.0f;
    ResonantFilter resonance[2];
    OnePoleFilter noiseBand[2];
    OnePoleFilter noiseHighPass[2];
    juce::AudioBuffer<float> noise { 2, maxBlock };
    float heldSample[2] {};
    float stepAccumulator = 0.0f;
    bool cymbalMode = false;
    std::atomic<bool> resetPending { false };
    Random15 random;
};
