/*
 * Checks ThumpPlayer from loading to sound: a source is decoded, normalised, padded or cut, and
 * filtered into a prepared thump, which notes then render with a fade. The fixture supplies the
 * parameter block that players read their knobs from, plus helpers that load generated WAV data
 * and render one note. Pointers to prepared thumps are compared to tell a rebuild from a thump
 * that was kept or shared. Later tests cover a master that passes its thump to followers, the
 * order of eventLock and kickBufferLock, and loading while another thread plays.
 */
#include "core/ProcessWide.h"
#include "engine/ThumpLibrary.h"
#include "engine/ThumpPlayer.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <list>
#include <thread>

//==============================================================================
class ThumpPlayerTest : public ::testing::Test
{
protected:
    // Not zero, so a player that ignored its slot would read parameters that these tests do not
    // set.
    static constexpr int slot = 1;

    void SetUp() override
    {
        // The rate and the knobs are set before a test makes its player, because loading already
        // prepares a thump with the colour of that moment.
        setCurrentSampleRate (44100.0);
        param (9) = 1.0;   // volume
        param (10) = 1.0;  // longest fade
        param (11) = 0.5;  // no colour
    }

    void TearDown() override
    {
        // The sample rate is shared by the whole process, and some tests change it, so it is put
        // back for whatever runs next.
        setCurrentSampleRate (44100.0);
        folder.deleteRecursively();
    }

    // Maps a knob number to its place in the flat array: each slot takes kParametersPerSlot
    // entries, and this slot's begin after those of slot 0.
    ParamValue& param (int n) { return parameters[slot * kParametersPerSlot + n]; }

    std::shared_ptr<ThumpPlayer> makePlayer (const std::string& suffix = {})
    {
        // Players are held by shared_ptr because setMaster() and addFollower() take them that way.
        // No event aggregator is passed; the lock order test builds its own players with one.
        return std::make_shared<ThumpPlayer> (parameters, nullptr, suffix, slot);
    }

    // One note's thump into silence, rendered in spans of the given length.
    static std::vector<float> playNote (ThumpPlayer& player, int samples = 8000, int span = 512)
    {
        std::vector<float> out ((size_t) samples, 0.0f);
        player.startNote();

        // The last span is cut to what is left: 8000 samples in spans of 512 give 15 full ones and
        // a last one of 320.
        for (int done = 0; done < samples; done += span)
            player.render (out.data() + done, juce::jmin (span, samples - done));

        return out;
    }

    static int coveredLength (const std::vector<float>& out)
    {
        // Searches from the end for the last sample that is not zero and returns its index plus
        // one, so zeros inside the sound do not shorten the result. Silence gives 0.
        for (int i = (int) out.size(); --i >= 0;)
            if (out[(size_t) i] != 0.0f)
                return i + 1;

        return 0;
    }

    // Loads audio as WAV bytes that live as long as the test, as embedded ones do.
    void load (ThumpPlayer& player, const juce::AudioBuffer<float>& audio, const std::string& name)
    {
        // A std::list does not move its elements when it grows, so a record that points into an
        // earlier block stays good when another sound is loaded.
        const auto& bytes = sources.emplace_back (makeWav (audio, 44100.0));
        // A failed ASSERT leaves this helper but not the test that called it, so the test would go
        // on with the previous thump.
        ASSERT_TRUE (player.setThump (ThumpData (bytes.getData(), (int) bytes.getSize(), name, "")));
    }

    // Players hold on to this array. They are locals of the test bodies, so they are gone before
    // the fixture and its parameters are destroyed.
    ParamValue parameters[kNumParameters];
    std::list<juce::MemoryBlock> sources;
    // Every test process has a home folder of its own, so parallel runs never share this.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("thumps", "");
};

TEST_F (ThumpPlayerTest, StartsWithTheFirstKickThump)
{
    auto player = makePlayer();
    // hihat_1 is the first entry of the kick list, which starts with the hihat group.
    EXPECT_EQ (player->getThumpData().name, "hihat_1");
    EXPECT_TRUE (player->isLoaded());
    EXPECT_GE (player->getPreparedThump()->getLength(), ThumpPlayer::minimumFrames);
}

TEST_F (ThumpPlayerTest, LoadsByName)
{
    auto player = makePlayer();
    EXPECT_TRUE (player->setThumpByName ("kick_16"));
    EXPECT_EQ (player->getThumpData().name, "kick_16");

    // Keeping the pointer lets the test tell a thump that was left alone from one that was rebuilt
    // with equal contents.
    const auto before = player->getPreparedThump();
    EXPECT_FALSE (player->setThumpByName ("no such thump"));
    EXPECT_EQ (player->getThumpData().name, "kick_16");
    EXPECT_EQ (player->getPreparedThump(), before);
}

TEST_F (ThumpPlayerTest, NonWavSourcesKeepThePreviousThump)
{
    auto player = makePlayer();
    ASSERT_TRUE (player->setThumpByName ("kick_16"));
    const auto before = player->getPreparedThump();
    // The sound itself is kept as well, since name and pointer could stay right while the playing
    // side had already lost its data.
    const auto heardBefore = playNote (*player);

    // 30 is the length of the text without its terminating zero.
    const juce::MemoryBlock text ("this is not a wave file at all", 30);
    // The file ends in .wav although it holds text, so the extension cannot be what decides.
    const auto textFile = writeFileIn (folder, "fake.wav", text);
    const auto wavFile = writeFileIn (folder, "real.wav", makeWav (makeDc (5000, 0.5f), 44100.0));

    struct Case { ThumpData source; const char* why; };
    // The rows cover both ways in, bytes and path, and failures at different stages: nothing to
    // open, something that cannot be a file, and contents that do not decode.
    const Case cases[] = {
        { ThumpData (text.getData(), (int) text.getSize(), "fake", ""), "bytes that are not WAV" },
        { ThumpLibrary::makeResourceThump ("files_txt", ""), "the embedded text" },
        { ThumpData (nullptr, 0, "", textFile.getFullPathName().toStdString()), "a file that is not WAV" },
        { ThumpData (nullptr, 0, "", folder.getChildFile ("missing.wav").getFullPathName().toStdString()), "a missing file" },
        { ThumpData (nullptr, 0, "", "relative/real.wav"), "a path that is not absolute" },
        { ThumpData (nullptr, 0, "", folder.getFullPathName().toStdString()), "a folder" },
        { ThumpData(), "an empty record" },
    };

    for (const auto& c : cases)
    {
        // A refused source has to leave everything as it was: name, path, prepared thump and
        // sound. Taking over the name before decoding succeeds would label the old sound with the
        // new name.
        EXPECT_FALSE (player->setThump (c.source)) << c.why;
        EXPECT_EQ (player->getThumpData().name, "kick_16") << c.why << ": the old sound keeps its own name";
        EXPECT_TRUE (player->getThumpData().path.empty()) << c.why;
        EXPECT_EQ (player->getPreparedThump(), before) << c.why;
        EXPECT_EQ (playNote (*player), heardBefore) << c.why << ": the old sound still plays";
    }

    // Loading by path string follows the same rule, and the good file afterwards shows that
    // earlier refusals do not block a later load.
    EXPECT_FALSE (player->setThumpFromFile (textFile.getFullPathName().toStdString()));
    EXPECT_EQ (player->getThumpData().name, "kick_16");

    EXPECT_TRUE (player->setThumpFromFile (wavFile.getFullPathName().toStdString()));
    EXPECT_EQ (player->getThumpData().name, "real");
    EXPECT_EQ (player->getThumpData().path, wavFile.getFullPathName().toStdString());
    EXPECT_NE (playNote (*player), heardBefore);
}

TEST_F (ThumpPlayerTest, AHeaderClaimingMoreThanTheFileHoldsIsNotBelieved)
{
    // A WAV whose data chunk claims a gigabyte but carries 2000 frames.
    auto bytes = makeWav (makeDc (2000, 0.5f), 44100.0);
    auto* raw = static_cast<char*> (bytes.getData());

    // The search starts after the 12 bytes of the RIFF header. The bound of i + 8 keeps both the
    // four letters of the chunk name and the four bytes of its size inside the block.
    for (size_t i = 12; i + 8 <= bytes.getSize(); ++i)
    {
        if (std::memcmp (raw + i, "data", 4) == 0)
        {
            // 0x40000000 is 1073741824 bytes. It is written with memcpy because the size field
            // need not be aligned for a 32-bit write.
            const juce::uint32 huge = 0x40000000u;
            std::memcpy (raw + i + 4, &huge, 4);
            break;
        }
    }

    auto player = makePlayer();
    ASSERT_TRUE (player->setThump (ThumpData (bytes.getData(), (int) bytes.getSize(), "liar", "")));
    // The thump loads with the frames that are really there, padded to the minimum. Had the
    // claimed size been used, the length would be far greater.
    EXPECT_EQ (player->getPreparedThump()->getLength(), ThumpPlayer::minimumFrames);
}

TEST_F (ThumpPlayerTest, AHugeFileIsReadOnlyAsFarAsAThumpCanUse)
{
    // The file is 5000 frames longer than the limit, so a load without a cut would show up in the
    // length.
    const auto file = writeFileIn (folder, "long.wav", makeWav (makeDc (ThumpPlayer::maximumFrames + 5000, 0.5f), 44100.0, 16));

    auto player = makePlayer();
    ASSERT_TRUE (player->setThumpFromFile (file.getFullPathName().toStdString()));
    EXPECT_EQ (player->getPreparedThump()->getLength(), ThumpPlayer::maximumFrames);
}

TEST_F (ThumpPlayerTest, APipeNamedAsAThumpIsRefusedWithoutBeingRead)
{
    // mkfifo() does not create missing folders, so the folder has to exist first.
    folder.createDirectory();
    const auto pipe = folder.getChildFile ("pipe.wav").getFullPathName().toStdString();
    ASSERT_EQ (::mkfifo (pipe.c_str(), 0600), 0);

    // Opening a pipe for reading would wait for a writer that never comes.
    auto player = makePlayer();
    // Both ways to load by path are tried, since each has to turn the pipe away before opening it.
    EXPECT_FALSE (player->setThumpFromFile (pipe));
    EXPECT_FALSE (player->setThump (ThumpData (nullptr, 0, "", pipe)));
}

TEST_F (ThumpPlayerTest, ThumpLengthKnobSetsTheFade)
{
    auto player = makePlayer();
    // 20000 frames last about 0.45 s, far more than the longest fade of 0.071 s, so the fade
    // decides where the sound ends and not the sample.
    load (*player, makeDc (20000, 0.5f), "dc");

    struct Case { double knob; double rate; double expectedSamples; };
    // The fade lasts 0.07 * knob + 0.001 seconds, which at 44100 Hz is about 44 samples for knob 0
    // and 3131 for knob 1. At 44800 Hz a resampled note would last about 3181 samples, so the
    // tolerance of 3 tells the two ways of playing apart.
    const Case cases[] = {
        { 0.0, 44100.0, 0.001 * 44100.0 },
        { 1.0, 44100.0, 0.071 * 44100.0 },
        { 1.0, 44800.0, 0.071 * 44100.0 },  // close enough to 44100 to play sample by sample
        { 1.0, 48000.0, 0.071 * 48000.0 },  // read at 44100 Hz speed
    };

    for (const auto& c : cases)
    {
        setCurrentSampleRate (c.rate);
        param (10) = c.knob;
        player->updateFilter();
        const auto out = playNote (*player);
        EXPECT_NEAR (coveredLength (out), c.expectedSamples, 3.0) << c.knob << " at " << c.rate;
        // The sample of 0.5 is doubled by normalisation, and the fade begins at exactly 1, so the
        // first output sample is 1.
        EXPECT_FLOAT_EQ (out[0], 1.0f) << "the DC sample is normalised to full scale";
        EXPECT_FLOAT_EQ (player->getFadeLength(), 0.07f * (float) c.knob + 0.001f);
    }
}

TEST_F (ThumpPlayerTest, StoredSettingsOutsideTheKnobRangeKeepTheThumpShortAndFinite)
{
    // A state document may carry any finite value. -1/70 used to make the
    // fade 0 s long, and a NaN followed; below 0 the fade never ended and the
    // whole sample played, above 1 it outlasted the longest thump.
    auto player = makePlayer();
    load (*player, makeDc (20000, 0.5f), "dc");

    // Put straight into the fade formula, these would give 0 s, -0.209 s and 0.526 s. The last is
    // longer than the 20000 frames loaded.
    for (const double length : { -1.0 / 70.0, -3.0, 7.5 })
    {
        for (const double volume : { -3.0, 1.0, 7.5 })
        {
            param (10) = length;
            param (9) = volume;
            // The render is as long as the sample, so a fade that does not end in time is seen in
            // full.
            const auto out = playNote (*player, 20000);
            ASSERT_TRUE (dsptest::allFinite (out.data(), (int) out.size())) << length << " " << volume;
            // However far out the stored length is, the note may not outlast knob position 1,
            // which is about 3131 samples.
            EXPECT_LE (coveredLength (out), 0.071 * 44100.0 + 3.0) << length << " " << volume;
            // The sample is already at full scale after normalisation, so a volume of 7.5 used as
            // it stands would go far beyond 1.
            EXPECT_LE (dsptest::peak (out.data(), (int) out.size()), 1.0f) << length << " " << volume;
        }
    }
}

TEST_F (ThumpPlayerTest, ResamplingReadsAtTheSampleSpeed)
{
    setCurrentSampleRate (48000.0);
    auto player = makePlayer();
    // A ramp has a different value at each position, so reading from the wrong place changes the
    // output. A constant signal would hide it.
    load (*player, makeRamp (20000), "ramp");

    const auto prepared = player->getPreparedThump();
    const auto out = playNote (*player, 2000);
    const float ratio = 48000.0f / 44100.0f;

    for (const int i : { 1, 100, 480, 1000 })
    {
        // The read position is cut to a whole frame, without interpolation: output sample 1000
        // divided by 1.0884 is 918.75 and reads frame 918.
        const float source = prepared->filtered.getSample (0, (int) ((float) i / ratio));
        // The fade is a half cosine from 1 down to 0, and it too advances at the sample's speed.
        // Dividing by the ratio keeps it at 0.071 s when the host runs at 48000 Hz.
        const float fade = 0.5f * std::cos ((float) i * juce::MathConstants<float>::pi / (0.071f * 44100.0f) / ratio) + 0.5f;
        EXPECT_NEAR (out[(size_t) i], source * fade, 1e-3f) << i;
    }

    // However the host cuts its blocks and MIDI cuts the spans.
    for (const int span : { 1, 7, 300, 2000 })
        EXPECT_EQ (playNote (*player, 2000, span), out) << span;
}

TEST_F (ThumpPlayerTest, NormalisationRaisesQuietSamplesAtMostTwofold)
{
    auto player = makePlayer();

    struct Case { float peak; float expected; };
    // The gain is 1 / peak but at most 2: a peak of 0.25 reaches just 0.5, 0.5 reaches 1, and 0.8
    // is raised by 1.25.
    const Case cases[] = { { 0.25f, 0.5f }, { 0.5f, 1.0f }, { 0.8f, 1.0f } };

    for (const auto& c : cases)
    {
        // Each case gets a name of its own, because records with the same name compare equal even
        // when their bytes differ.
        load (*player, makeDc (100, c.peak), "dc" + std::to_string (c.peak));
        const auto prepared = player->getPreparedThump();
        EXPECT_NEAR (prepared->filtered.getSample (0, 0), c.expected, 1e-3f) << c.peak;
        EXPECT_EQ (prepared->getLength(), ThumpPlayer::minimumFrames);
        // Frame 5000 lies far behind the 100 frames loaded, in the part added to reach the minimum
        // length.
        EXPECT_EQ (prepared->filtered.getSample (0, 5000), 0.0f) << "padded with silence";
    }
}

TEST_F (ThumpPlayerTest, ColourFilter)
{
    auto player = makePlayer();
    load (*player, makeDc (20000, 0.5f), "dc");

    // First filtered sample of a unit step: e for the low-pass, 1 - e for the high-pass.
    struct Case { double colour; float first; float late; };
    // After normalisation the constant sample is a step from 0 to 1. Colour 0 starts at about
    // 0.007 and climbs to 1, as a low-pass does; colour 1 starts at about 0.24 and falls to 0, as
    // a high-pass does; 0.5 leaves the step unchanged.
    const Case cases[] = {
        { 0.5, 1.0f, 1.0f },
        { 0.0, 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 50.0f / 44100.0f), 1.0f },
        { 1.0, std::exp (-2.0f * juce::MathConstants<float>::pi * 10000.0f / 44100.0f), 0.0f },
    };

    for (const auto& c : cases)
    {
        param (11) = c.colour;
        const auto before = player->getPreparedThump();
        // Changing the parameter does nothing to the prepared thump by itself; updateFilter() is
        // what compares the colour and rebuilds.
        player->updateFilter();
        const auto after = player->getPreparedThump();

        EXPECT_EQ (after->colour, c.colour);
        EXPECT_NEAR (after->filtered.getSample (0, 0), c.first, 1e-5f) << c.colour;
        EXPECT_NEAR (after->filtered.getSample (0, 19000), c.late, 1e-3f) << c.colour;
        // Old and new thump share the same raw audio, so a colour change costs a new filter pass
        // but no decoding. Filtering starts from raw each time, so colours do not pile up.
        EXPECT_EQ (after->raw, before->raw) << "the sample is not read again";

        // A second call with the same colour has to keep the very same object.
        player->updateFilter();
        EXPECT_EQ (player->getPreparedThump(), after) << "nothing to rebuild";
    }
}

TEST_F (ThumpPlayerTest, ANoteKeepsTheThumpItStartedWith)
{
    auto player = makePlayer();
    load (*player, makeDc (20000, 0.5f), "dc");

    std::vector<float> out (4000, 0.0f);
    player->startNote();
    // The note is under way when the colour changes, so the swap falls between two spans of one
    // note.
    player->render (out.data(), 100);

    param (11) = 0.0;
    player->updateFilter();
    player->render (out.data() + 100, 100);
    // out[150] lies in the span rendered after the change. It still has to follow the unfiltered
    // thump and its fade, about 0.994, with no jump at the border.
    EXPECT_NEAR (out[150], 0.5f * std::cos (150.0f * juce::MathConstants<float>::pi / (0.071f * 44100.0f)) + 0.5f, 1e-4f);

    const auto next = playNote (*player);
    // With colour 0 the first sample is about 0.007, while the old thump would start at 1.
    EXPECT_LT (next[0], 0.01f) << "the next note plays the new colour";
}

TEST_F (ThumpPlayerTest, FollowersTakeTheMastersThump)
{
    auto master = makePlayer ("_master");
    std::vector<std::shared_ptr<ThumpPlayer>> followers { makePlayer ("_0"), makePlayer ("_1") };

    ASSERT_TRUE (master->setThumpByName ("kick_5"));

    for (auto& follower : followers)
    {
        // The two calls do different jobs: setMaster() hands over the current thump at once, and
        // addFollower() makes later changes reach this player.
        follower->setMaster (master);
        master->addFollower (follower);
        EXPECT_EQ (follower->getThumpData().name, "kick_5") << "setMaster takes the master's thump";
    }

    // The master is offered to itself as a follower. The load on the next line still has to finish
    // and reach the real followers.
    master->addFollower (master);
    ASSERT_TRUE (master->setThumpByName ("kick_9"));

    for (auto& follower : followers)
    {
        EXPECT_EQ (follower->getThumpData().name, "kick_9");
        // Equal pointers mean that the followers use the master's prepared thump and have not
        // decoded their own.
        EXPECT_EQ (follower->getPreparedThump(), master->getPreparedThump()) << "loaded once, shared";
    }

    const auto file = writeFileIn (folder, "user kick.wav", makeWav (makeDc (3000, 0.3f), 44100.0));
    ASSERT_TRUE (master->setThumpFromFile (file.getFullPathName().toStdString()));

    // Sounds from a file are passed on with their path, not just with a name.
    for (auto& follower : followers)
        EXPECT_EQ (follower->getThumpData().path, file.getFullPathName().toStdString());

    // A colour change rebuilds every player of the slot.
    param (11) = 0.2;
    // The call goes to the master alone; the followers have to show the new colour without being
    // asked.
    master->updateFilter();

    for (auto& follower : followers)
        EXPECT_EQ (follower->getPreparedThump()->colour, 0.2);

    // Clearing also unloads the thump from the master and from each follower, not just the list
    // that links them.
    master->clearFollowers();
    EXPECT_FALSE (master->isLoaded());

    for (auto& follower : followers)
    {
        EXPECT_FALSE (follower->isLoaded());
        // The loop variable is a reference and adds no count, so the vector holds the one pointer
        // left.
        EXPECT_EQ (follower.use_count(), 1) << "the master let go of it";

        auto silent = playNote (*follower);
        EXPECT_EQ (coveredLength (silent), 0);
        // With nothing loaded a note adds no sound and has to count as finished, or the voice
        // waiting for it would not be freed.
        EXPECT_TRUE (follower->isFinished()) << "a player without a thump never holds a note open";
    }
}

TEST_F (ThumpPlayerTest, ReleasingFollowersKeepsTheLockOrder)
{
    // A slot rebuild holds eventLock while its players load under
    // kickBufferLock; a follower let go for the last time leaves its event
    // bus under eventLock, so that must not happen inside kickBufferLock.
    // The thread sanitizer reports the two orders even on one thread.
    auto aggregator = std::make_shared<EventAggregator> ("thump order test");
    auto master = std::make_shared<ThumpPlayer> (parameters, aggregator, "_master", slot);

    {
        // The follower's local pointer ends with this block, so afterwards the master's reference
        // is what keeps it alive.
        auto follower = std::make_shared<ThumpPlayer> (parameters, aggregator, "_follower", slot);
        follower->setMaster (master);
        master->addFollower (follower);
    }

    {
        // This takes the locks in the order of a slot rebuild: eventLock first, then
        // kickBufferLock inside the load.
        const juce::ScopedLock rebuilding (eventLock);
        ASSERT_TRUE (master->setThumpByName ("kick_8"));
    }

    // The follower is destroyed during this call and takes eventLock on the way out. If
    // kickBufferLock were still held, the order would be reversed, and two threads could each wait
    // for the other's lock.
    master->clearFollowers();
    EXPECT_FALSE (master->isLoaded());
}

TEST_F (ThumpPlayerTest, PlayingNeverWaitsForTheKickBufferLock)
{
    auto player = makePlayer();
    // The player is made before the lock is taken, so its own loading is done by now.
    const juce::ScopedLock heldByALoader (kickBufferLock);

    // Playing has to run on another thread, because a JUCE critical section lets the thread that
    // holds it enter again and the test would then prove nothing.
    auto playing = std::async (std::launch::async, [&]
    {
        const auto out = playNote (*player);
        return coveredLength (out);
    });

    // The time limit turns a wait for the lock into a failed check. It is far longer than one
    // short note needs.
    ASSERT_EQ (playing.wait_for (std::chrono::seconds (20)), std::future_status::ready);
    EXPECT_GT (playing.get(), 0);
}

TEST_F (ThumpPlayerTest, LoadingWhilePlayingFromAnotherThread)
{
    // The playing side keeps its thump alive across swaps: under the address
    // sanitizer a thump freed while it plays would show up here.
    auto player = makePlayer();
    std::atomic<bool> stop { false };

    std::thread loader ([&]
    {
        // Four names and three colours (0, 0.4 and 0.8) go round at different lengths, so the
        // pairs repeat after 12 rounds and nearly every round has something new to build.
        const char* names[] = { "kick_1", "kick_2", "snare_3", "misc_4" };

        for (int i = 0; i < 200 && ! stop.load(); ++i)
        {
            player->setThumpByName (names[i % 4]);
            param (11) = (i % 3) * 0.4;
            player->updateFilter();
        }
    });

    std::vector<float> out (512);
    bool finite = true;

    for (int note = 0; note < 400; ++note)
    {
        // The buffer is cleared before each note so that nothing left from the note before can
        // count towards the limit of 1.
        std::fill (out.begin(), out.end(), 0.0f);
        player->startNote();
        player->render (out.data(), (int) out.size());

        for (const float sample : out)
            finite = finite && std::isfinite (sample) && std::abs (sample) <= 1.0f;
    }

    // The loader uses locals of this test by reference, so it has to be joined before they go. The
    // flag lets it stop early once all 400 notes are played.
    stop = true;
    loader.join();
    EXPECT_TRUE (finite);
}
