#pragma once

#include "engine/GranularBuffer.h"
#include "engine/ThreeBandEq.h"
#include "engine/TomVoice.h"

#include <memory>
#include <string>

// Indices within a snare slot's block beyond the tom's 1 to 9.
enum SnareParameter
{
    kSnareClapTone = 29,
    kSnareRattleNoise = 30,
    kSnareGrainLevel = 31,
    kSnareGrain = 32,
    kSnareGrainEnvelope = 33,
    kSnareBodyLevel = 34,
    kSnareEqLow = 35,
    kSnareEqMid = 36,
    kSnareEqHigh = 37,
    kSnareClapCount = 40,
    kSnareClapLength = 41,
    kSnareClapLengthRandom = 42,
    kSnareClapSpacing = 43,
    kSnareClapVolume = 44,
    kSnareClapSpacingRandom = 45
};

const VoiceParameterTable& snareParameterTable();

// A snare: the tom's body with its own decay and tuning, plus band-limited
// noise, a rattle that the body's peaks excite, a grain layer from the
// voice's own grain texture and a hand clap of repeated noise bursts, then a
// three-band EQ before the tom's distortion and limiter. The grain texture
// bounds the body's length; the note ends once the body and the claps have.
//
// Threads: as the tom. setDefaults builds the grain texture on the thread
// that builds the slot.
class SnareVoice : public TomVoice
{
public:
    SnareVoice (ParamValue* parameters, int slot, std::shared_ptr<GranularBuffer> grains, std::string name);
    ~SnareVoice() override;

    using TomVoice::renderNextBlock;

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    void setDefaults() override;
    void detach() override;

    std::shared_ptr<GranularBuffer> getGranularBuffer() const { return granularBuffer; }

    // Bursts started on a channel during the current note.
    int getClapsStarted (int channel) const noexcept { return clapsStarted[channel & 1]; }

protected:
    void updateDecayCoefficient() override;
    void setFilterFrequency (float hz) override;

    // Adds the clap layer to the work buffer.
    virtual void renderClap (int numSamples);

private:
    void triggerClap (int c);
    void setClapBand();
    bool clapsDone() const noexcept;
    float grainAt (int c, int j) const noexcept;

    int clapsLeft[2] {};
    float clapEnvelope[2] {};
    float clapCountdown[2] {};
    int clapSpacing = 1;
    float clapDecay[2] {};
    OnePoleFilter clapBand[2];
    ResonantFilter clapFilter[2];
    int clapsStarted[2] {};
    float rattleLevel[2] {};
    float rattleDecayFactor = 1.0f;
    std::shared_ptr<GranularBuffer> granularBuffer;
    int grainReader = -1;
    const GranularBuffer::Texture* texture = nullptr;
    double grainPosition[2] {};
    double grainStep = 1.0;
    ThreeBandEq eq[2];
};
