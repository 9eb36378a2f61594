/*
 * Tests how GranularBuffer turns a short recording into a texture, a longer run of samples that
 * notes play from. Setting a thump builds a new texture and passes the change on to followers; a
 * source that cannot be used returns false and leaves the old texture in place. Readers take a
 * texture with acquire and hold it until their next acquire, so builds and playback can run on
 * different threads. Build and change counters show whether work was done, shared or skipped.
 */
#include "engine/GranularBuffer.h"
#include "engine/ThumpLibrary.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/WaitUntil.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace
{
    constexpr int kGrain = 383;

    // A small buffer that builds quickly: no composite at construction.
    std::shared_ptr<GranularBuffer> smallBuffer (int length = 20000)
    {
        return std::make_shared<GranularBuffer> (nullptr, ThumpData(), kGrain, 0.25f, true, length, 0.4f);
    }

    struct Source
    {
        // bytes is declared before thump because members are initialised in that order and thump
        // is made from the address and size of bytes.
        Source (juce::AudioBuffer<float> audio, std::string name) : bytes (makeWav (audio, 44100.0, 16)),
            thump (bytes.getData(), (int) bytes.getSize(), std::move (name), {})
        {
        }

        juce::MemoryBlock bytes;
        ThumpData thump;
    };

    juce::AudioBuffer<float> noise (int frames, float level, int channels = 1)
    {
        juce::AudioBuffer<float> audio (channels, frames);
        // The fixed seed gives the same samples on every run. The channels draw from one generator
        // in turn, so they differ from each other.
        juce::Random random (42);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));

        return audio;
    }

    float texturePeak (const GranularBuffer::Texture& texture)
    {
        return dsptest::peak (texture.samples.data(), texture.length());
    }

    double textureRms (const GranularBuffer::Texture& texture)
    {
        return dsptest::rms (texture.samples.data(), texture.length());
    }
}

TEST (GranularBuffer, ABufferWithoutAThumpBuildsFromTheDefaultHatWithinFullScale)
{
    for (const bool single : { true, false })
    {
        GranularBuffer buffer (nullptr, ThumpData(), kGrain, 0.25f, single, 192000, 0.4f);
        const auto texture = buffer.getTexture();

        ASSERT_NE (texture, nullptr);
        EXPECT_TRUE (buffer.isReady());
        EXPECT_EQ (buffer.getThump().name, "DD_Hat45");
        EXPECT_EQ (texture->length(), 192000);
        EXPECT_LE (texturePeak (*texture), 1.0f);
        // The lower bound matters as much as the upper: a silent texture would pass the full-scale
        // and finite checks.
        EXPECT_GT (textureRms (*texture), 0.05);
        EXPECT_TRUE (dsptest::allFinite (texture->samples.data(), texture->length()));
    }
}

TEST (GranularBuffer, EveryFactoryGrainSourceBuildsATextureWithinFullScale)
{
    const auto all = ThumpLibrary::getAllThumps();

    for (const auto* word : { "hihatthump", "snarethump", "cymbalthump" })
    {
        for (const auto& thump : *all)
        {
            if (thump.name.find (word) == std::string::npos)
                continue;

            auto buffer = smallBuffer();
            ASSERT_TRUE (buffer->setThump (thump)) << thump.name;

            const auto texture = buffer->getTexture();
            EXPECT_LE (texturePeak (*texture), 1.0f) << thump.name;
            EXPECT_GT (textureRms (*texture), 0.02) << thump.name;
        }
    }
}

TEST (GranularBuffer, SettingTheThumpAlreadySetIsANoOpThatStopsAtTheBuffer)
{
    auto buffer = smallBuffer();
    auto follower = smallBuffer();
    buffer->addFollower (follower);

    ASSERT_TRUE (buffer->setThumpByName ("hat3"));
    // Counted after the first load, which is a real one; from here on both numbers must stand
    // still.
    const int builds = buffer->getBuildCount(), followerBuilds = follower->getBuildCount();
    const auto texture = buffer->getTexture();

    EXPECT_TRUE (buffer->setThumpByName ("hat3"));
    EXPECT_EQ (buffer->getBuildCount(), builds);
    EXPECT_EQ (follower->getBuildCount(), followerBuilds);
    EXPECT_EQ (buffer->getTexture(), texture);
}

TEST (GranularBuffer, ThreeLinkedBuffersEachRebuildExactlyOnce)
{
    std::vector<std::shared_ptr<GranularBuffer>> linked { smallBuffer(), smallBuffer(), smallBuffer() };

    // Each buffer follows the other two, so a change could travel in circles. The single texture
    // change counted for each one below shows that it does not come round again.
    for (auto& buffer : linked)
        for (auto& other : linked)
            if (other != buffer)
                buffer->addFollower (other);

    std::vector<int> before;
    int builds = 0;

    for (auto& buffer : linked)
    {
        before.push_back (buffer->getTextureChanges());
        builds += buffer->getBuildCount();
    }

    ASSERT_TRUE (linked[1]->setThumpByName ("snare2"));

    for (size_t i = 0; i < linked.size(); ++i)
    {
        EXPECT_EQ (linked[i]->getTextureChanges(), before[i] + 1) << i;
        EXPECT_EQ (linked[i]->getThump().name, linked[1]->getThump().name) << i;
        EXPECT_EQ (linked[i]->getTexture(), linked[1]->getTexture()) << "one texture serves the same source " << i;
        // builds began as the sum of all counts before the change, so it ends as minus the number
        // of new builds: -1 if the three share one build, -3 if each made its own.
        builds -= linked[i]->getBuildCount();
    }

    EXPECT_GE (builds, -1) << "built at most once";
}

// A source the buffer cannot use leaves the texture and the thump's name as
// they were, so that the state saves what plays and a retry is not mistaken
// for the thump already set.
TEST (GranularBuffer, AnUnusableSourceKeepsTheOldTextureAndTheOldName)
{
    // 29 is the length of the text without its terminating zero.
    const juce::MemoryBlock notWav ("this is not a wav file at all", 29);

    struct Case { const char* name; std::function<ThumpData (std::vector<std::unique_ptr<Source>>&)> make; };

    // Holding each Source through a unique_ptr keeps the object at one address while the vector
    // grows, and the vector in the loop keeps it until the checks are done.
    const auto keep = [] (std::vector<std::unique_ptr<Source>>& keepAlive, juce::AudioBuffer<float> audio, std::string name)
    {
        keepAlive.push_back (std::make_unique<Source> (std::move (audio), std::move (name)));
        return keepAlive.back()->thump;
    };

    // The two length cases sit right at the limits: exactly 383 frames is refused, and so is one
    // frame above maximumSourceFrames.
    const Case cases[] = {
        { "silent", [&] (auto& k) { return keep (k, makeDc (20000, 0.0f), "silent"); } },
        { "too quiet", [&] (auto& k) { return keep (k, noise (20000, 0.0005f), "quiet"); } },
        { "one grain long", [&] (auto& k) { return keep (k, noise (kGrain, 0.5f), "short"); } },
        { "too long", [&] (auto& k) { return keep (k, noise (GranularBuffer::maximumSourceFrames + 1, 0.5f), "long"); } },
        { "not wav", [&] (auto&) { return ThumpData (notWav.getData(), (int) notWav.getSize(), "text", {}); } },
        { "missing file", [&] (auto&) { return ThumpData (nullptr, 0, "missing", "/nonexistent/folder/x.wav"); } },
        { "relative path", [&] (auto&) { return ThumpData (nullptr, 0, "relative", "folder/x.wav"); } },
    };

    for (const auto& c : cases)
    {
        auto buffer = smallBuffer();
        ASSERT_TRUE (buffer->setThumpByName ("hat3"));
        const auto texture = buffer->getTexture();
        const auto name = buffer->getThump().name;

        std::vector<std::unique_ptr<Source>> keepAlive;
        EXPECT_FALSE (buffer->setThump (c.make (keepAlive))) << c.name;
        EXPECT_EQ (buffer->getTexture(), texture) << c.name;
        EXPECT_EQ (buffer->getThump().name, name) << c.name;
        // After a refusal the buffer reports not ready although the old texture is still there to
        // play; the next good load clears that.
        EXPECT_FALSE (buffer->isReady()) << c.name;

        // The same good thump again is a real load now, not a no-op.
        EXPECT_TRUE (buffer->setThumpByName ("hat4")) << c.name;
        EXPECT_TRUE (buffer->isReady()) << c.name;
    }
}

TEST (GranularBuffer, AStereoSourceIsReadFromItsFirstChannel)
{
    auto audio = noise (30000, 0.5f, 2);
    // Only the right channel has sound left. Mixing the channels would still give usable noise, so
    // the refusal shows that the right one is not read.
    audio.clear (0, 0, audio.getNumSamples());
    Source silentLeft (std::move (audio), "right only");

    auto buffer = smallBuffer();
    EXPECT_FALSE (buffer->setThump (silentLeft.thump));
}

// Only the first samples carry energy, so no windowed grain can be cut
// anywhere: the build gives up instead of searching for ever.
TEST (GranularBuffer, ASourceWithoutUsableGrainsIsRefusedInBoundedTime)
{
    juce::AudioBuffer<float> audio (1, 50000);
    audio.clear();
    audio.setSample (0, 0, 1.0f);
    Source edges (std::move (audio), "edges");

    auto buffer = smallBuffer();
    // Runs on another thread so that the test can put a limit of 60 seconds on the wait.
    auto result = std::async (std::launch::async, [&] { return buffer->setThump (edges.thump); });

    ASSERT_EQ (result.wait_for (std::chrono::seconds (60)), std::future_status::ready);
    EXPECT_FALSE (result.get());
}

// A note keeps the texture it took at its start; a rebuild swaps in another
// for the next note and frees the old one only once no reader holds it.
TEST (GranularBuffer, AReaderKeepsItsTextureAcrossRebuildsUntilItTakesTheNext)
{
    auto buffer = smallBuffer();
    const int reader = buffer->openReader();
    ASSERT_GE (reader, 0);

    // The raw pointer stays valid because the buffer keeps the texture alive for this reader until
    // its next acquire. The weak_ptr below watches the texture without keeping it.
    const auto* held = buffer->acquire (reader);
    const std::vector<float> copy = held->samples;
    std::weak_ptr<const GranularBuffer::Texture> first = buffer->getTexture();

    ASSERT_TRUE (buffer->setThumpByName ("hat5"));
    ASSERT_TRUE (buffer->setThumpByName ("hat6"));

    EXPECT_FALSE (first.expired());
    EXPECT_EQ (held->samples, copy);

    // Taking the next texture lets go of the first, but whether that one was freed is checked only
    // after one more rebuild, by which time it has to be gone.
    const auto* next = buffer->acquire (reader);
    EXPECT_EQ (next, buffer->getTexture().get());

    ASSERT_TRUE (buffer->setThumpByName ("hat7"));
    EXPECT_TRUE (first.expired());

    buffer->closeReader (reader);
}

TEST (GranularBuffer, ReadersPlayWhileAnotherThreadRebuilds)
{
    auto buffer = smallBuffer();
    const int reader = buffer->openReader();
    std::atomic<bool> stop { false };
    std::atomic<int> notes { 0 };
    std::atomic<bool> outside { false };

    std::thread audio ([&]
    {
        while (! stop.load())
        {
            const auto* texture = buffer->acquire (reader);

            // Reads one sample in 97, about 200 of the 20000, so the thread comes back to acquire
            // often while builds are running.
            for (int i = 0; i < texture->length(); i += 97)
                if (std::abs (texture->samples[(size_t) i]) > 1.0f)
                    outside = true;

            ++notes;
        }
    });

    for (const auto* name : { "hat1", "hat2", "hat3", "snare1", "snare2", "hat4" })
        buffer->setThumpByName (name);

    // EXPECT rather than ASSERT: an early return here would destroy a thread that is still
    // joinable, which ends the whole program. The flag is read after the join, when the thread can
    // no longer set it.
    EXPECT_TRUE (waitUntil ([&] { return notes.load() > 10; }));
    stop = true;
    audio.join();
    EXPECT_FALSE (outside.load());
}

TEST (GranularBuffer, FollowersAreHeldWeakly)
{
    auto buffer = smallBuffer();
    std::weak_ptr<GranularBuffer> gone;

    {
        auto follower = smallBuffer();
        // The two follow each other. With owning pointers this ring would keep both alive after
        // the block.
        follower->addFollower (buffer);
        buffer->addFollower (follower);
        gone = follower;
        EXPECT_EQ (buffer->getNumFollowers(), 1);
    }

    EXPECT_TRUE (gone.expired());
    EXPECT_EQ (buffer->getNumFollowers(), 0);
    EXPECT_TRUE (buffer->setThumpByName ("hat2"));
}

// A slot that picks its thump right after building its buffer skips the
// first texture, and ends up with what an eager build would give.
TEST (GranularBuffer, ADeferredFirstTextureIsBuiltOnlyWhenNoThumpReplacedIt)
{
    // The last argument puts off the first texture. A thump set before finishBuild takes its
    // place, so finishBuild has nothing left to build and the count stays at 1 or less.
    GranularBuffer replaced (nullptr, ThumpData(), kGrain, 0.25f, false, 40000, 0.4f, true);
    ASSERT_TRUE (replaced.setThumpByName ("hat3"));
    replaced.finishBuild();
    EXPECT_LE (replaced.getBuildCount(), 1);
    EXPECT_EQ (replaced.getTextureChanges(), 2) << "the silent start, then the hat";
    EXPECT_NE (replaced.getThump().name.find ("hat3"), std::string::npos);

    GranularBuffer kept (nullptr, ThumpData(), kGrain, 0.25f, false, 40000, 0.4f, true);
    // The default name is there before anything is built. With the fifth argument false,
    // finishBuild then brings the count from 0 to 5.
    EXPECT_EQ (kept.getBuildCount(), 0);
    EXPECT_EQ (kept.getThump().name, "DD_Hat45");
    kept.finishBuild();
    EXPECT_EQ (kept.getBuildCount(), 5);
    EXPECT_TRUE (kept.isReady());
    EXPECT_GT (textureRms (*kept.getTexture()), 0.05);
}
