#pragma once

#include "engine/BaseVoice.h"
#include "engine/Distortion.h"
#include "engine/ReleaseEnvelope.h"
#include "engine/SampleSlotBuffers.h"
#include "engine/ThreeBandEq.h"
#include "engine/VoiceParameterTable.h"

#include <memory>
#include <string>

// Indices within a sample slot's block of 50 parameters.
struct SamplePlayerParameter
{
    enum : int
    {
        kEqLow = 0,
        kEqMid = 1,
        kEqHigh = 2,
        kDist = 3,
        kDistType = 4
    };
};

// Names, defaults and automation of the sample player's parameters.
const VoiceParameterTable& samplePlayerParameterTable();

// Plays the slot's sample from its start, shaped by the amplitude curve drawn
// over its length, through a three-band EQ and the slot's distortion. The
// voices of a slot share one SampleSlotBuffers, so that loading a sample into
// one loads it for all.
//
// Threads: startNote, stopNote, renderNextBlock and sampleRateChanged on the
// audio thread, which takes no lock (it only tries the hand-over lock of the
// shared buffers at a note start); setSample, loadSampleFile,
// setEnvelopeEnabled and the getters on the message thread or the host's
// thread that loads a state; setDefaults and detach on the thread that
// rebuilds the slot while the audio thread keeps off it.
class SamplePlayerVoice : public BaseVoice
{
public:
    SamplePlayerVoice (ParamValue* parameters, int slot, std::string name, std::shared_ptr<SampleSlotBuffers> buffers);

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using BaseVoice::renderNextBlock;

    void setDefaults() override;
    void detach() override;
    void sampleRateChanged() override;

    // Loads the sample for the whole slot, unless it is the loaded one (same
    // name and path) and force is false. A refusal keeps the previous sample.
    SampleLoadResult setSample (const ThumpData& sample, bool force = false);
    SampleLoadResult loadSampleFile (const std::string& path);

    void setEnvelopeEnabled (bool on);
    bool isEnvelopeEnabled() const;

    bool isLoaded() const;
    ThumpData getSample() const;
    std::shared_ptr<SampleSlotBuffers> getBuffers() const { return buffers; }

    // position / frames of the sounding note, -1 without a sample.
    float getPlayPosition() const noexcept;

    // The folder the sample page lists; not saved in the state.
    std::string sourceFolder;

private:
    float p (int index) const noexcept;
    void renderChunk (const PreparedSample& prepared, float* const* outputs, int outputChannels, int start, int count, bool& ends);

    std::shared_ptr<SampleSlotBuffers> buffers;
    ReleaseEnvelope release;
    Distortion distortion[2];
    ThreeBandEq eq[2];
    std::atomic<int> position { 0 };
    std::atomic<int> playingFrames { 0 };
    juce::AudioBuffer<float> workBuffer;
    float velocityGain = 1.0f;
};
