#pragma once

#include "core/Random15.h"
#include "engine/BaseVoice.h"
#include "engine/Distortion.h"
#include "engine/VoiceHelpers.h"
#include "engine/VoiceParameterTable.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

struct ThreeBandEq;

// Indices within a tom slot's block of 50 parameters.
enum TomParameter
{
    kTomDecay = 1,
    kTomDecayRandom = 2,
    kTomFm = 3,
    kTomFmRandom = 4,
    kTomTune = 5,
    kTomTuneRandom = 6,
    kTomDist = 7,
    kTomDistType = 8,
    kTomNoise = 9,
    kTomPitch = 10,
    kTomStereo = kSlotStereoParameter
};

// The tom's parameter names, defaults and automation flags.
const VoiceParameterTable& tomParameterTable();

// A tom: three phase accumulators gliding down from a start pitch, two of
// them modulating the third, with a soft saturation and a band-limited noise
// burst under a two-stage decay; then an output high-pass, distortion and a
// peak limiter per channel, so that its output stays within [-1, 1]. The
// pitch comes from the parameters, not from the note. The snare builds on it.
//
// Threads: startNote, stopNote, renderNextBlock and sampleRateChanged on the
// audio thread under the slot's voice lock; setDefaults on the thread that
// builds the slot, while the audio thread keeps off it.
class TomVoice : public BaseVoice
{
public:
    static constexpr int maxBlock = 8096;

    TomVoice (ParamValue* parameters, int slot, std::string name);

    using BaseVoice::renderNextBlock;

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    void setDefaults() override;
    void sampleRateChanged() override;

    // The start frequencies of the current note, per channel.
    float getStartFrequency (int channel) const noexcept { return startFrequency[channel & 1]; }
    float getDecayFactor() const noexcept { return decayFactor; }
    float getReleaseFactor() const noexcept { return releaseFactor; }
    bool isReleased() const noexcept { return released; }

    std::string voiceName;

protected:
    // Draws the note's decay with a fresh random spread.
    virtual void updateDecayCoefficient();
    // Clears and tunes the output and noise filters for a frequency.
    virtual void setFilterFrequency (float hz);

    // A parameter of the slot's block, held to the knob range: stored
    // documents may carry anything, and the curves take powers of them.
    float p (int index) const noexcept;
    float k (float hz) const noexcept { return frequencyCoefficient (hz, sampleRate); }

    // The per-sample body update shared with the snare: envelopes,
    // modulation depth, glides and phases of channel c.
    void advanceBody (int c) noexcept;

    // Output high-pass, the equalisers when given (one per channel, with
    // the low, mid and high knobs), distortion and limiter over channels
    // [0, channels).
    void finishChannels (int channels, int numSamples, ThreeBandEq* equalisers = nullptr, const float* eqKnobs = nullptr);
    void writeOutput (juce::AudioBuffer<float>& output, int startSample, int numSamples);

    float uniform() noexcept { return (float) noise.next(); }

    float sampleRate = 44100.0f;
    bool stereoNote = false;
    bool released = false, fastReleased = false;
    float envelope[2] { 1.0f, 1.0f }, smoothedEnvelope[2] { 1.0f, 1.0f };
    float fmIndex[2] {};
    float baseIncrement[2] {};
    float startFrequency[2] {};
    float glideCoefficient[3] { 0.5f, 0.5f, 0.5f };
    float decayFactor = 0.0f, releaseFactor = 0.0f, fastReleaseFactor = 0.0f, fmDecayFactor = 0.0f;
    OnePoleFilter outputFilter[2], noiseFilter[2];
    Distortion distortion[2];
    juce::AudioBuffer<float> workBuffer { 2, maxBlock };
    juce::AudioBuffer<float> noiseBuffer { 2, maxBlock };
    float phase[2][3] {}, increment[2][3] {};
    HoldingLimiter limiter[2];
    float velocityGainForNote = 1.0f;
    Random15 noise;
};
