#pragma once

#include "core/EventBus.h"
#include "core/Parameters.h"
#include "engine/ThumpData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A thump ready to play: the loaded sample, normalised, and its channel 0
// after the colour filter for one colour value and one sample rate. Never
// changed once built, so the thread that plays it needs no lock.
struct PreparedThump
{
    std::shared_ptr<const juce::AudioBuffer<float>> raw;
    juce::AudioBuffer<float> filtered;  // one channel: what plays and what the thump display draws
    double colour = 0.5;
    float sampleRate = 0.0f;

    int getLength() const noexcept { return filtered.getNumSamples(); }
};

// Plays the first milliseconds of a WAV sample, colour-filtered and faded
// out with a half cosine, at the start of a kick note.
// Threads: the message and host threads load thumps, link players and read
// the thump data; the kick render thread refreshes the colour filter; the
// thread that renders the owning voice (the audio thread, or the kick render
// thread for a slot's render voice) calls startNote, render, isFinished and
// getFadeLength. Loading and filtering happen outside every lock the audio
// thread could wait on: a finished PreparedThump is swapped in under
// kickBufferLock, and the playing side picks it up at its next note without
// a lock.
//
// It takes the slot's event bus for the signature the slots use but listens
// to no event.
class ThumpPlayer
{
public:
    static constexpr int minimumFrames = 9600;
    // What a thump reads of its source at most: the sample player's limit.
    static constexpr int maximumFrames = 960000;

    ThumpPlayer (ParamValue* parameters, std::shared_ptr<EventAggregator> aggregator, std::string nameSuffix, int slot);
    ~ThumpPlayer();

    // Each returns false and keeps the previous thump (sound and record) when
    // the source is not valid or cannot be read as WAV. Bytes in a record
    // must outlive it: embedded ones do, and so do bytes a record owns
    // through ThumpData::copyTo.
    bool setThump (const ThumpData& data);
    bool setThumpByName (const std::string& name);
    bool setThumpFromFile (const std::string& path);

    ThumpData getThumpData() const;
    bool isLoaded() const;

    // The thump as it plays now, for the thump display; null when none is loaded.
    std::shared_ptr<const PreparedThump> getPreparedThump() const;

    // Rebuilds the colour filter of this player and its followers when the
    // colour knob or the sample rate moved since it was built. Not for the
    // audio thread.
    void updateFilter();

    void setMaster (std::shared_ptr<ThumpPlayer> newMaster);
    void addFollower (std::shared_ptr<ThumpPlayer> follower);
    void clearFollowers();

    // The playing side.
    void startNote() noexcept;
    void render (float* samples, int count) noexcept;
    bool isFinished() const noexcept;
    float getFadeLength() const noexcept { return fadeLength.load(); }

    // Builds a PreparedThump from WAV bytes or a WAV file, or null when the
    // source cannot be read as WAV. Never called on the audio thread.
    static std::shared_ptr<const juce::AudioBuffer<float>> readWav (const ThumpData& source);
    static std::shared_ptr<const PreparedThump> prepare (std::shared_ptr<const juce::AudioBuffer<float>> raw,
                                                         double colour, float sampleRate);

    // For debugging: which player of which slot this is.
    std::string name;

private:
    double colourKnob() const noexcept;

    // Swaps a prepared thump in; the caller holds kickBufferLock.
    void publish (std::shared_ptr<const PreparedThump> thump, const ThumpData& data);
    void publishSound (std::shared_ptr<const PreparedThump> thump);
    void acquirePlayingThump() noexcept;

    ParamValue* slotParameters;

    // Writer side, under kickBufferLock.
    ThumpData thump;
    std::shared_ptr<const PreparedThump> current;
    std::vector<std::shared_ptr<const PreparedThump>> retired;
    std::vector<std::shared_ptr<ThumpPlayer>> followers;
    std::weak_ptr<ThumpPlayer> master;
    bool hasFollowers = false;

    // The handoff: the latest prepared thump, and the one the playing side
    // holds, which a writer never frees.
    std::atomic<const PreparedThump*> latest { nullptr };
    std::atomic<const PreparedThump*> inUse { nullptr };

    // The playing side's own state.
    const PreparedThump* playing = nullptr;
    int position = 0;
    float resamplePosition = 0.0f;
    float fadePhase = 0.0f;
    float volume = 0.5f;
    std::atomic<float> fadeLength { 0.01f };
    std::atomic<bool> done { false };

    JUCE_DECLARE_NON_COPYABLE (ThumpPlayer)
};
