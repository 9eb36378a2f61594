#pragma once

#include "engine/AnalogHiHatVoice.h"
#include "engine/BaseVoice.h"
#include "engine/GranularBuffer.h"
#include "engine/VoiceParameterTable.h"

#include <memory>
#include <string>

// Indices within a hi-hat slot's block of 50 parameters.
enum HiHatParameter
{
    kHiHatOpenDecay = 0,
    kHiHatOpenDecayRandom = 1,
    kHiHatClosedDecay = 2,
    kHiHatClosedDecayRandom = 3,
    kHiHatGrainMix = 4,
    kHiHatAnalogMix = 5,
    kHiHatNoiseMix = 6,
    kHiHatAnalogComplexity = 7,
    kHiHatNoise = 8,
    kHiHatNoiseColor = 9,
    kHiHatStereo = kSlotStereoParameter
};

const VoiceParameterTable& hiHatParameterTable();

// A hi-hat: a grain layer read from the slot's shared grain texture and the
// analog layer of the slot's shared oscillator bank. A hi-hat slot owns two
// notes; the second plays open (setOpen true), holding its level for a time
// before it decays, while a closed note decays at once. The voice ends when
// both layers have ended.
//
// Threads: startNote, setOpen, stopNote, renderNextBlock and
// sampleRateChanged on the audio thread under the slot's voice lock;
// setDefaults and detach on the thread that builds or clears the slot,
// while the audio thread keeps off it.
class HiHatVoice : public BaseVoice
{
public:
    HiHatVoice (ParamValue* parameters, int slot, std::string name, std::shared_ptr<GranularBuffer> grains,
                std::shared_ptr<AnalogHihatBuffer> bank);
    ~HiHatVoice() override;

    using BaseVoice::renderNextBlock;

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    void setDefaults() override;
    void detach() override;
    void sampleRateChanged() override;

    virtual void renderSampleLayer (juce::AudioBuffer<float>& output, int startSample, int numSamples);
    void setOpen (bool open) override;
    virtual void updateSmoothingCoefficients();
    std::shared_ptr<GranularBuffer> getGranularBuffer() const { return granularBuffer; }

    AnalogHiHatVoice& getAnalogLayer() noexcept { return analog; }
    int getHoldCounter() const noexcept { return holdCounter; }
    float getDecayFactor() const noexcept { return decayFactor; }
    double getGrainPosition (int channel) const noexcept { return grainPosition[channel & 1]; }
    bool isOpen() const noexcept { return open; }

    std::string voiceName;

protected:
    float p (int index) const noexcept;
    float k (float hz) const noexcept { return frequencyCoefficient (hz, sampleRate); }

    // What every note start does: the rate, the texture, the flags, the
    // envelopes, the velocity and the analog layer's note.
    void beginNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel);
    int textureLength() const noexcept { return texture != nullptr ? texture->length() : 0; }
    void hardStop();

    bool released = false, fastReleased = false;
    float envelope[2] { 1.0f, 1.0f }, smoothedEnvelope[2] { 1.0f, 1.0f };
    bool useSmoothedEnvelope = false;
    double grainPosition[2] {};
    double grainStep = 1.0;
    bool sampleLayerDone = true;
    std::shared_ptr<GranularBuffer> granularBuffer;
    int grainReader = -1;
    const GranularBuffer::Texture* texture = nullptr;
    float velocityGainForNote = 1.0f;
    int holdCounter = 0;
    bool open = true;
    float sampleRate = 44100.0f;
    float holdFactor = 0.0f, decayFactor = 0.0f, releaseFactor = 0.0f, fastReleaseFactor = 0.0f;
    AnalogHiHatVoice analog;
};
