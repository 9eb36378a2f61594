#pragma once

#include "core/EventBus.h"
#include "core/Random15.h"
#include "engine/ThumpData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A long noisy texture made of many short windowed slices (grains) of a
// thump sample, for the grain layers of the snare, hi-hat and cymbal.
//
// The texture is a signal at 44.1 kHz whatever the host rate; voices read it
// with a step of 44100 / rate. A finished texture is never changed: a new
// thump is built into a new texture on the caller's thread and swapped in,
// and a voice takes the current one at its note start and keeps it for the
// note, so that notes in flight never hear a half-built texture. A texture
// that was replaced is freed by a later build, on the building thread, once
// no voice holds it. Textures of embedded sources are shared: buffers with
// the same source and grain settings (the two hi-hats of a kit, the three
// voices of a snare, a slot built anew) take one texture, and the last few
// built are kept process-wide for that, under their own lock.
//
// Threads: construction, setThump, setThumpByName, the followers, openReader
// and closeReader on the message or host thread (builds of one buffer are
// serialised by buildLock, which is never held while followers are told);
// acquire on the audio thread, wait-free; the getters on any thread.
class GranularBuffer
{
public:
    static constexpr double textureRate = 44100.0;
    static constexpr int maximumSourceFrames = 960000;
    static constexpr int maxReaders = 8;

    struct Texture
    {
        std::vector<float> samples;
        int length() const noexcept { return (int) samples.size(); }
    };

    // A buffer that is not single lays four further grain sizes over its
    // first texture. Deferred, that first texture waits for finishBuild: a
    // slot that sets its own thump right after building the buffer never
    // builds one that would be replaced at once.
    GranularBuffer (std::shared_ptr<EventAggregator> eventBus, ThumpData thump, int grainLength, float spacing,
                    bool single, int length, float advance, bool deferFirstTexture = false);
    ~GranularBuffer();

    // Builds the deferred first texture unless a thump has replaced it.
    void finishBuild();

    // Builds a texture from a WAV source and swaps it in, then hands the
    // thump to every follower. The thump already set (same name and path) is
    // a no-op. A source that cannot be read as WAV, is silent or very quiet,
    // is not longer than one grain or is longer than maximumSourceFrames keeps
    // the old texture and the old thump, and returns false with isReady false.
    bool setThump (const ThumpData& thump);

    // The first thump of the library with that name, else the first whose
    // name contains it; false when none matches.
    bool setThumpByName (const std::string& name);

    ThumpData getThump() const;
    bool isReady() const noexcept { return ready.load(); }
    int getLength() const noexcept { return length; }
    int getGrainLength() const noexcept { return grainLength; }

    // The texture as it plays now, for displays.
    std::shared_ptr<const Texture> getTexture() const;

    // Linked buffers receive every thump set on this one. They are held
    // weakly, so that buffers linked to one another never keep each other.
    void addFollower (const std::shared_ptr<GranularBuffer>& follower);
    void clearFollowers();
    int getNumFollowers() const;

    // A voice's place among the readers, or -1 when all are taken (the voice
    // then reads no texture).
    int openReader();
    void closeReader (int reader);

    // Audio thread: the current texture, which stays valid until the same
    // reader acquires again or closes; null for reader -1.
    const Texture* acquire (int reader) noexcept;

    // How many textures this buffer has built since construction, and how
    // many it has taken in all (built, or shared with another buffer).
    int getBuildCount() const noexcept { return builds.load(); }
    int getTextureChanges() const noexcept { return textureChanges.load(); }

private:
    using Source = std::vector<float>;

    std::unique_ptr<Source> readSource (const ThumpData& thump) const;
    std::unique_ptr<Texture> buildTexture (const Source& source, int grainSize, float grainSpacing,
                                           float extraHighPass);
    void publish (std::shared_ptr<const Texture> texture);
    std::string cacheKey (const ThumpData& source) const;
    bool buildComposite (const ThumpData& thump);
    void buildFirstTexture();

    const int grainLength;
    const float spacing;
    const int length;
    const float advance;
    std::shared_ptr<EventAggregator> eventBus;
    ThumpData requestedThump;
    const bool single;
    bool firstTexturePending = false;  // under buildLock

    juce::CriticalSection buildLock;
    mutable juce::CriticalSection stateLock;  // thump, current, retired, followers
    ThumpData thump;
    std::shared_ptr<const Texture> current;
    std::vector<std::shared_ptr<const Texture>> retired;
    std::vector<std::weak_ptr<GranularBuffer>> followers;
    std::atomic<bool> ready { false };
    std::atomic<int> builds { 0 };
    std::atomic<int> textureChanges { 0 };
    Random15 spacingRandom;

    std::atomic<const Texture*> latest { nullptr };
    std::array<std::atomic<const Texture*>, maxReaders> held {};
    std::array<std::atomic<bool>, maxReaders> readerTaken {};

    JUCE_DECLARE_NON_COPYABLE (GranularBuffer)
};
