#pragma once

#include "core/Random15.h"
#include "engine/BaseVoice.h"
#include "engine/Distortion.h"
#include "engine/ThreeBandEq.h"
#include "engine/ThumpPlayer.h"

#include <memory>
#include <string>

// Indices within a kick slot's block of 50 parameters.
enum KickParameter
{
    kStartPitch = 0,
    kEndPitch = 1,
    kPitchSpeed = 2,
    kTime = 3,
    kDist = 4,
    kNoiseVolume = 5,
    kNoiseLength = 6,
    kNoiseColor = 7,
    kClick = 8,
    kThumpVolume = 9,
    kThumpLength = 10,
    kThumpColor = 11,
    kInvertPhase = 13,
    kLockToNote = 14,
    kEqLow = 15,
    kEqMid = 16,
    kEqHigh = 17,
    kSubMix = 18,
    kPhaseMod = 19,
    kSubTune = 20,
    kSubEnvelope = 21,
    kKickVelocity = 23,
    kDistType = 24,
    kPitchShape = 25,
    kBodyType = 26,
    kKickSpare = 27
};

// The synthesised kick: a sine body gliding from a start pitch down to an end
// pitch, a sub oscillator that can also modulate the body's phase, a click
// from the start phase, a filtered noise burst and the thump, during which the
// body is ducked; then EQ, a peak limiter, distortion, a second peak limiter
// and the velocity gain. Renders mono into channel 0 and copies it to channel 1.
// Threads: startNote, stopNote and renderNextBlock come from the audio thread,
// or for a slot's render voice from the audio thread (start) and the kick
// render thread (blocks); setDefaults and detach from the thread that builds
// or clears the slot. Each holds `lock`.
class KalvoVoice : public BaseVoice
{
public:
    static constexpr int maxPiece = 4096;

    KalvoVoice (ParamValue* parameters, std::shared_ptr<ThumpPlayer> thumpPlayer, int slot);

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using BaseVoice::renderNextBlock;

    void setDefaults() override;

    // The kick's defaults for a slot's block (they differ a little by slot).
    static void writeDefaultParameters (ParamValue* block, int slotIndex);
    void detach() override;
    void sampleRateChanged() override;

    std::shared_ptr<ThumpPlayer> getThumpPlayer() const;

    // For the render voice just before an offline render: brings the slot's
    // thump filters up to the current colour and rate and lets the note that
    // was started take the result. Kick render thread only.
    void refreshThumpForOfflineRender();

    juce::CriticalSection lock;

    // Inspection for tests and the kick display.
    float getEnvelope() const noexcept { return envelope; }
    float getEnvelopeCoefficient() const noexcept { return envelopeCoefficient; }
    float getEndPitch() const noexcept { return endPitch; }
    float getVelocityGain() const noexcept { return velocityGain; }

private:
    float p (int index) const noexcept;
    void renderPiece (float* samples, int count);
    void applyLimiter1 (float* samples, int count) noexcept;
    void applyLimiter2 (float* samples, int count) noexcept;

    float sampleRate = 44100.0f;
    ThreeBandEq eq;
    float bodyPhase = 0.0f, subPhase = 0.0f;
    float pitchIncrement = 0.0f;
    float glideOnePole = 0.0f, glide1 = 0.0f, glide2 = 0.0f, glide3 = 0.0f;
    float envelope = 0.0f, envelopeTarget = 0.0f, envelopeCoefficient = 0.01f;
    int holdSamples = 0;
    float decayStep = 0.0f;
    float endPitch = 0.0f;
    float glideCoefficient = 0.0f, glideCoefficient3 = 0.0f;
    float subEnvelope = 1.0f, subEnvelopeStep = 0.0f, subEnvelopeFloor = 0.0f;
    bool subActive = false;
    float noiseLevel1 = 0.0f, noiseLevel2 = 0.0f;
    float noiseCoefficient = 0.0f, noiseLow1 = 0.0f, noiseLow2 = 0.0f;
    float noiseDecay = 0.0f;
    float limiter1Gain = 1.0f, limiter1Smoothed = 1.0f;
    int limiter1Hold = 0;
    float limiter2Gain = 1.0f;
    int limiter2Hold = 0;
    float thumpFadePhase = 0.0f;
    std::shared_ptr<ThumpPlayer> thumpPlayer;
    float eqCompensation = 1.0f;
    float velocityGain = 1.0f;
    Distortion distortion;
    Random15 noise;
};
