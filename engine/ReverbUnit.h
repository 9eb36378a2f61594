#pragma once

#include "core/Parameters.h"
#include "engine/PeakLimiter.h"
#include "engine/ReverbCore.h"
#include "engine/SendRest.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The reverb send: an input limiter, the lattice tank, a high-pass on the wet
// signal, a gate and a ducker that lowers the tail under the dry input, and
// output limiters. Its four controls are the reverb parameters of block 15.
//
// Threads: prepare on the host's thread while nothing renders; everything
// else on the thread that renders (the audio thread, under the synthesiser
// lock). Only prepare allocates.
//
// Once the input has been silent and the tail has died away the unit stops
// computing the tank and only keeps its smoothed gate and ducking levels
// moving; the first input above the silence level brings it back.
struct ReverbUnit
{
    // What counts as silence, for the input, the wet output and the tank.
    static constexpr double kSilenceLevel = SendRest::kSilenceLevel;

    // Allocates the tank once, takes the rate and clears every state.
    void prepare (double sampleRate, int maximumBlockSize);

    // The rate-dependent coefficients (limiters, high-pass, gate, ducker)
    // for a new rate; allocates nothing, so the audio thread may call it.
    void setSampleRate (double sampleRate) noexcept;

    // Clears the tank, the filters, the gate and the ducker.
    void reset() noexcept;

    // The processor's parameter array (kept, not owned), read by updateParameters.
    void setParameters (const ParamValue* parameters) noexcept { parameterArray = parameters; }

    // Re-reads parameters 750-753; nothing without a parameter array.
    void updateParameters() noexcept;

    // Size, colour, gate and ducking, each 0 to 1.
    void setControls (float size, float colour, float gate, float ducking) noexcept;

    // In place on channels 0 and 1 of the span. Silence before prepare.
    void process (juce::AudioBuffer<float>& buffer, int start, int count) noexcept;
    void process (float* left, float* right, int count) noexcept;

    // The tank is at rest: the input and the tail were silent.
    bool isResting() const noexcept { return rest.resting; }

    SendRest rest;

    const ParamValue* parameterArray = nullptr;
    ReverbCore core;
    float highPassCoefficientLeft = 0.0f;
    float highPassCoefficientRight = 0.0f;
    double highPassLeft = 0.0;
    double highPassRight = 0.0;
    float gateTarget = 1.0f;
    float gateLevel = 1.0f;
    int gateHold = 0;
    float duckLevel = 1.0f;
    float gateCoefficient = 0.001f;
    float gateThreshold = 0.0f;
    float duckCeiling = 0.6f;
    float duckAmount = 0.0f;
    PeakLimiter inputLimiter;
    PeakLimiter outputLimiterLeft;
    PeakLimiter outputLimiterRight;

private:
    void processTank (float* left, float* right, int count) noexcept;
    void restFor (int count) noexcept;

    float sampleRate = 44100.0f;
    float gateValue = 0.0f;
    float duckRecovery = 0.9998f;  // per sample; 0.9998 at 44.1 kHz
    int gateHoldLength = 1470;
};
