#pragma once

#include "core/ExtendedTimer.h"
#include "core/ParameterLayout.h"
#include "engine/BaseVoice.h"
#include "engine/Distortion.h"
#include "engine/ReleaseEnvelope.h"
#include "engine/SplineEnvelope.h"
#include "engine/ThreeBandEq.h"
#include "engine/VoiceParameterTable.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// Indices within a spline-drawn drum slot's block of 50 parameters.
struct MorviParameter
{
    enum : int
    {
        kEqLow = 0,
        kEqMid = 1,
        kEqHigh = 2,
        kDist = 3,
        kDistType = 4,
        kLength = 5,      // note length 0.01 + 1.99 x seconds
        kTopPitch = 6,    // top pitch 100 + 19900 x^3 Hz
        kLockToNote = 7,  // read by the page only
        kStereo = kSlotStereoParameter
    };
};

// Names, defaults and automation of the spline-drawn drum's parameters.
const VoiceParameterTable& morviParameterTable();

// The spline-drawn drum: one sine whose frequency follows the pitch curve
// (bottom 0 Hz, top the top pitch) and whose level follows the amplitude
// curve, both drawn over the note's length, then a three-band EQ and the
// slot's distortion. The slot's voices share its two curve areas and are
// linked, so that a length or curve change reaches all of them.
//
// Threads: startNote, stopNote, renderNextBlock and sampleRateChanged on the
// audio thread, which takes no lock of the voice (it only tries the curve
// envelopes' locks at a note start and keeps the tables it has when they are
// busy); setLength, setMaxPitch, followParameters, the re-bakes, the links
// and the timer's work on the message thread or the host's thread that loads
// a state, under voiceLock (never held while another voice is called);
// setDefaults and detach on the thread that rebuilds the slot while the audio
// thread keeps off it.
class MorviVoice : public BaseVoice, public ExtendedTimer
{
public:
    static constexpr int timerPeriodMs = 200;

    MorviVoice (ParamValue* parameters, int slot, std::string name);
    ~MorviVoice() override;

    // The slot's two curve areas; set before the first length.
    void setCurveAreas (double* amplitude, double* pitch);

    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;
    using BaseVoice::renderNextBlock;

    void setDefaults() override;
    void detach() override;
    void sampleRateChanged() override;

    // Seconds of a note; re-bakes both curves when it changes, then tells
    // every linked voice.
    void setLength (float seconds);

    // The top pitch from a knob value x: 100 + 19900 x^3 Hz.
    void setMaxPitch (float x);

    void addLinkedVoice (std::shared_ptr<MorviVoice> other);

    void reRenderAmplitude();
    void reRenderPitch();

    // A curve editor changed a curve: queues its re-bake, so that a burst of
    // edits within one tick bakes once.
    void curveEdited (bool pitchCurve);

    // Brings the length and top pitch up to the parameters and the current
    // rate (state loads and automation change them without any page) and
    // bakes the curves when they never were. The voice's timer calls it.
    void followParameters();

    void timerCallback() override;

    // position / length of the sounding note, -1 without a length.
    float getPlayPosition() const noexcept;

    int getLengthInSamples() const noexcept { return lengthInSamples.load(); }
    float getMaxPitch() const noexcept { return maxPitch.load(); }
    SplineEnvelope& getPitchEnvelope() noexcept { return pitchEnvelope; }

    // The slot's curve areas, for the page's curve editors (message thread).
    double* getAmplitudeArea() const noexcept { return amplitudeArea; }
    double* getPitchArea() const noexcept { return pitchArea; }
    SplineEnvelope& getAmplitudeEnvelope() noexcept { return amplitudeEnvelope; }

    static float lengthSecondsFromValue (double value) noexcept;
    static float topPitchFromValue (double value) noexcept;

private:
    enum class Curve { amplitude, pitch };

    float p (int index) const noexcept;
    void reRender (Curve curve);
    void propagate (Curve curve);
    void applyLength (float seconds, bool force);
    std::vector<std::shared_ptr<MorviVoice>> linkedCopy() const;
    void stopTicking();
    void renderChunk (float* const* outputs, int outputChannels, int start, int count, bool& ends);

    double* amplitudeArea = nullptr;
    double* pitchArea = nullptr;
    juce::CriticalSection voiceLock;
    std::vector<std::shared_ptr<MorviVoice>> linkedVoices;

    ReleaseEnvelope release;
    Distortion distortion;
    ThreeBandEq eq;
    std::atomic<int> position { 0 };
    std::atomic<int> lengthInSamples { 4410 };
    float lengthInSeconds = 0.1f;
    juce::AudioBuffer<float> workBuffer;
    float phase = 0.0f;
    float velocityGain = 1.0f;
    std::atomic<float> maxPitch { 1000.0f };
    float noteSampleRate = 44100.0f;

    // The tables the sounding note plays, taken at its start.
    const float* notePitchTable = nullptr;
    const float* noteAmplitudeTable = nullptr;
    int noteTableLength = 0;

    std::atomic<bool> rateChangePending { false };

    // Held by a tick, so that a voice released on another thread waits for it.
    juce::CriticalSection tickLock;
    bool ticking = true;

    // Declared last: destroyed first, so that their threads stop before the
    // rest of the voice goes.
    SplineEnvelope pitchEnvelope;
    SplineEnvelope amplitudeEnvelope;
};
