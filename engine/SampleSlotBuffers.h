#pragma once

#include "engine/CurveArea.h"
#include "engine/SplineEnvelope.h"
#include "engine/ThumpData.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// What a sample slot's notes play: the loaded sample with or without its
// amplitude curve applied, one or two channels. Never changed once built.
struct PreparedSample
{
    std::shared_ptr<const juce::AudioBuffer<float>> audio;
    int frames = 0;
    int channels = 1;
};

// How a request to load a sample ended. Every refusal keeps the previous
// sample, its name and its sound.
enum class SampleLoadResult
{
    loaded,
    unchanged,        // the same sample, not forced
    noSource,         // neither data nor a path
    missingFile,      // the path names no existing regular file
    notWav,
    unsupportedRate,  // outside 1000 to 768000 Hz
    truncated,        // the header claims more data than the source holds
    damaged,          // the data could not be read
    empty             // no frames
};

// A sample slot's shared sound: the loaded sample converted to the host
// rate, its amplitude curve and envelope, and the buffer its voices play.
// Loading, converting and applying the curve all happen off the audio
// thread; the finished buffer is handed over and the audio thread takes it at
// a note start, without waiting.
//
// Threads: setSample, loadSampleFile, setEnvelopeEnabled, curveChanged and
// the getters on the message thread or the host's thread that loads a state;
// the envelope's thread applies a background bake; the timer (message thread)
// reloads the sample after a rate change that the audio thread flagged with
// requestRateReload; takeHandedOver and current on the audio thread. Locks:
// stateLock (the sample, the loaded buffer, the latest curve table) before
// handoverLock (held for a few pointer moves; the audio thread only tries it).
class SampleSlotBuffers : private juce::Timer
{
public:
    static constexpr int maxFrames = 960000;
    static constexpr double lowestRate = 1000.0;
    static constexpr double highestRate = 768000.0;

    SampleSlotBuffers();
    ~SampleSlotBuffers() override;

    // Loads the sample unless it is the one loaded (same name, path and bytes) and
    // force is false. Bytes in the record must outlive it (embedded ones do,
    // and those a record owns through ThumpData::copyTo).
    SampleLoadResult setSample (const ThumpData& sample, bool force);
    SampleLoadResult loadSampleFile (const std::string& path);

    void setEnvelopeEnabled (bool on);
    bool isEnvelopeEnabled() const;

    // The curve area changed: bakes it for the loaded sample, in the
    // background, or at once for a state that is being loaded. False when no
    // sample is loaded.
    bool curveChanged (bool now);

    // Waits, bounded, until a background bake of the curve has been applied.
    bool waitForCurve (int timeoutMs) const { return envelope.waitForBackgroundBakes (timeoutMs); }
    double* getCurveArea() noexcept { return curveArea.data(); }

    ThumpData getSample() const;
    bool isLoaded() const;
    int getFrameCount() const;
    int getChannelCount() const;
    std::shared_ptr<const juce::AudioBuffer<float>> getLoadedBuffer() const;

    // Any thread, without a lock: the sample is converted again for the
    // current rate at the next tick (applyPendingReload).
    void requestRateReload() noexcept { reloadPending = true; }
    void applyPendingReload();

    // Audio thread. At a note start: takes over a buffer handed over since,
    // when the handover is free. Then, and between note starts, the buffer
    // that plays (null before the first sample).
    void takeHandedOver() noexcept;
    const PreparedSample* current() const noexcept { return live.load(); }

    // Pure conversion to a rate by the nearest earlier frame: frame i of the
    // result is frame floor (i x sourceRate / targetRate) of the source. The
    // length is floor (frames x targetRate / sourceRate), at most maxFrames;
    // equal rates (within 0.01 Hz) copy. Computed in double.
    static int convertedLength (juce::int64 sourceFrames, double sourceRate, double targetRate) noexcept;

private:
    struct Converted
    {
        std::shared_ptr<const juce::AudioBuffer<float>> audio;
        int frames = 0;
        int channels = 1;
    };

    static SampleLoadResult readSample (const ThumpData& source, double targetRate, Converted& out);

    void timerCallback() override;
    void onBaked (const float* table, int length, juce::uint64 generation);
    std::shared_ptr<const PreparedSample> buildPlaybackLocked() const;
    void publish (std::shared_ptr<const PreparedSample> next);

    mutable juce::CriticalSection stateLock;
    ThumpData sample;
    Converted loaded;
    bool hasSample = false;
    bool envelopeEnabled = true;
    std::shared_ptr<const std::vector<float>> curveTable;
    juce::uint64 curveGeneration = 0;
    CurveArea curveArea {};

    juce::CriticalSection handoverLock;
    std::shared_ptr<const PreparedSample> pending, playing, retired;
    std::atomic<const PreparedSample*> live { nullptr };

    std::atomic<bool> reloadPending { false };

    // Held by a tick, so that buffers released on another thread wait for it.
    juce::CriticalSection tickLock;
    bool ticking = true;

    // Declared last: its thread stops first, while what it calls still exists.
    SplineEnvelope envelope;
};
