#include "plugin/PluginProcessor.h"
#include "core/ProcessWide.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/KalvoVoice.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/KickMeasure.h"
#include "tests/engine/WaitUntil.h"
#include "tests/engine/WavFixtures.h"

#include "tests/engine/DrumSlotTestAccess.h"

#include <gtest/gtest.h>

// Kicks played through the host stand-in: the default kit's slots 0-2 are
// kicks, and slot 0 leaves on channels 6-7 before any bus processing.
namespace
{
    constexpr int kKickSlot = 0;
    constexpr int kSlotChannel = 6;

    struct KickHost : enginetest::Engine
    {
        explicit KickHost (int blockSize = 512) : Engine (true, blockSize) {}

        // Writes straight into the flat parameter array, where slot s and parameter n sit at s *
        // kParametersPerSlot + n. The write by itself asks for no kick render, so the tests use it
        // before the first block; setKnob is the way to make a change that must trigger one.
        ParamValue& kick (int n) { return parameters()[kKickSlot * kParametersPerSlot + n]; }
        DrumSlot& slot() { return synth->getDrumSlot (kKickSlot); }

        // A plain body: no noise, no thump, no distortion.
        void plainBody()
        {
            kick (kNoiseVolume) = 0.0;
            kick (kThumpVolume) = 0.0;
            kick (kDist) = 0.0;
        }

        // A parameter written the way a knob or the host writes it.
        void setKnob (int n, double value)
        {
            host.tymba().setParameter (kKickSlot * kParametersPerSlot + n, (float) value);
        }

        // Bounded wait for the render thread's pass; the audio thread only
        // starts a pass, it never waits for one.
        bool renderFinishes()
        {
            // False means the wait ran out with the pass still going, so callers assert on it
            // before they read the buffer.
            return waitUntil ([this] { return ! DrumSlotTestAccess::renderThread (slot()).isRendering(); });
        }

        // A slot loads its thump players under its own locks, so those come
        // before kickBufferLock.
        int renderedLength()
        {
            const auto kickBuffer = slot().getKickBuffer();
            const juce::ScopedLock kl (kickBufferLock);
            return kickBuffer->length.load();
        }
    };
}

// The pitch is measured early and late, the level in three windows, and the end of the note as
// exact silence.
TEST (KickThroughTheHost, APlayedKickGlidesDownAndDecaysToSilence)
{
    KickHost k;
    k.plainBody();
    k.kick (kStartPitch) = 0.5;  // 700 Hz
    k.kick (kEndPitch) = 0.5;    // 47 Hz
    k.kick (kPitchSpeed) = 0.3;
    k.kick (kTime) = 1.0;        // about 1.4 s

    const auto out = k.host.render (3 * 44100, { { 0, TestHost::noteOn (kKickSlot) } });
    const float* slotOut = out.getReadPointer (kSlotChannel);

    // At 700 Hz a period is 63 samples, so these 200 samples hold about three. The measurement
    // needs at least two rising zero crossings and returns 0 without them, so a much shorter
    // window would fail even on a correct kick.
    const double early = KickMeasure::frequency (slotOut, 0, 200, 44100.0);
    // At 47 Hz a period is about 938 samples. The 15000 samples hold some sixteen of them, enough
    // for a mean within 1.5 Hz, and they start 0.34 s in, once the glide has settled.
    const double late = KickMeasure::frequency (slotOut, 15000, 30000, 44100.0);
    EXPECT_GT (early, 400.0);
    EXPECT_NEAR (late, 47.0, 1.5);
    EXPECT_NEAR (KickMeasure::frequency (out.getReadPointer (0), 15000, 30000, 44100.0), 47.0, 1.5) << "main mix";

    // Each window of 4000 samples spans about four periods at 47 Hz, so the level hardly depends
    // on where in a cycle it starts. The last one ends at 1.11 s, before the note's end at about
    // 1.4 s, and so must still hold sound.
    const double first = KickMeasure::rms (slotOut, 0, 4000);
    const double middle = KickMeasure::rms (slotOut, 20000, 24000);
    const double last = KickMeasure::rms (slotOut, 45000, 49000);
    EXPECT_GT (first, middle);
    EXPECT_GT (middle, last);
    EXPECT_GT (last, 0.0);

    // The note is over near sample 62000 and this window starts at 88200. The comparison is with
    // exact zero, so even a very faint tail would fail.
    EXPECT_EQ (KickMeasure::peak (slotOut, 2 * 44100, 3 * 44100), 0.0f) << "the note has ended";
    EXPECT_EQ (KickMeasure::peak (out.getReadPointer (0), 2 * 44100, 3 * 44100), 0.0f);

    for (const auto& voice : k.slot().getVoices())
        EXPECT_FALSE (voice->isVoiceActive());
}

TEST (KickThroughTheHost, HostBlocksLongerThanOnePieceSound)
{
    KickHost k (8096);
    k.plainBody();
    k.kick (kTime) = 0.6;

    const auto& out = k.host.process (8096, { { 0, TestHost::noteOn (kKickSlot) } });
    // Only the samples from 4096 on are measured: a block in which just the first part was
    // rendered would be silent here. The kick time of 0.6 keeps the note sounding that long.
    EXPECT_GT (KickMeasure::peak (out.getReadPointer (kSlotChannel), 4096, 8096), 0.1f);
    EXPECT_GT (KickMeasure::peak (out.getReadPointer (0), 4096, 8096), 0.05f);
}

TEST (KickThroughTheHost, RapidNotesStayFiniteAndBounded)
{
    // All three kicks loud, hit every 10 ms for a second.
    KickHost k;

    for (int slot = 0; slot < 3; ++slot)
    {
        // kick() reaches slot 0 only, so each slot's parameters are addressed from the start of
        // its own block in the array.
        auto* block = k.parameters() + slot * kParametersPerSlot;
        block[kNoiseVolume] = 1.0;
        block[kThumpVolume] = 1.0;
        block[kDist] = 1.0;
        block[kEqLow] = 1.0;
        block[kSubMix] = 1.0;
        block[kPhaseMod] = 1.0;
        block[kBodyType] = 0.01;
    }

    std::vector<TestHost::Midi> midi;

    // 441 samples are 10 ms at 44.1 kHz. The last hit falls at 99 * 441 = 43659, inside the first
    // second, and the second one leaves room for the tails.
    for (int note = 0; note < 100; ++note)
        for (int slot = 0; slot < 3; ++slot)
            midi.push_back ({ note * 441, TestHost::noteOn (slot) });

    const auto out = k.host.render (2 * 44100, midi);
    // Checked before the peaks, because a magnitude taken over samples that are not finite says
    // nothing about the ceiling.
    ASSERT_TRUE (dsptest::allFinite (out));

    EXPECT_LE (out.getMagnitude (0, 0, out.getNumSamples()), 1.0f + 1e-6f) << "the output limiter's ceiling";
    EXPECT_LE (out.getMagnitude (1, 0, out.getNumSamples()), 1.0f + 1e-6f);

    for (int slot = 0; slot < 3; ++slot)
    {
        // Each slot has a stereo pair of its own: slots 0, 1 and 2 start at channels 6, 8 and 10.
        const int channel = kSlotChannel + 2 * slot;
        EXPECT_LE (out.getMagnitude (channel, 0, out.getNumSamples()), 1.0f + 1e-6f) << "the kick's own ceiling, slot " << slot;
        // The lower bound keeps a silent slot from passing the ceiling check. It covers only the
        // second in which notes are struck.
        EXPECT_GT (out.getMagnitude (channel, 0, 44100), 0.3f) << slot;
    }
}

TEST (KickThroughTheHost, TheKickBufferIsRenderedOffTheAudioThreadAfterEachChange)
{
    KickHost k;
    k.kick (kTime) = 1.0;

    // The first block after building starts the first render.
    k.host.process (512);
    ASSERT_TRUE (k.renderFinishes());
    // Time 1.0 gives about 1.4 s, some 62000 samples, so more than 44100 shows that the whole kick
    // was rendered.
    const int first = k.renderedLength();
    EXPECT_GT (first, 44100);
    EXPECT_EQ (k.slot().getKickBuffer()->sampleRate.load(), 44100.0f);
    EXPECT_FALSE (DrumSlotTestAccess::renderThread (k.slot()).isPending());
    EXPECT_TRUE (DrumSlotTestAccess::renderThread (k.slot()).isRequested()) << "a second render follows once due";

    // A knob change renders at the next block.
    k.setKnob (kTime, 0.2);
    // Has to be read before the next block, which takes up the pending change and starts its pass.
    EXPECT_TRUE (DrumSlotTestAccess::renderThread (k.slot()).isPending());
    k.host.process (512);
    ASSERT_TRUE (k.renderFinishes());
    const int second = k.renderedLength();
    EXPECT_LT (second, first / 2);

    // Changes that follow at once are gathered into one render after the
    // delay; the delay is driven here by moving the due time, not by waiting.
    k.setKnob (kTime, 0.5);
    k.setKnob (kTime, 0.9);
    EXPECT_TRUE (DrumSlotTestAccess::renderThread (k.slot()).isRequested());
    EXPECT_FALSE (DrumSlotTestAccess::renderThread (k.slot()).isRenderDue());
    k.host.process (512);
    ASSERT_TRUE (k.renderFinishes());
    // The buffer has already grown although the delayed render is not yet due, so this block ran a
    // pass of its own. The gathered request is still to come.
    EXPECT_GT (k.renderedLength(), second);

    // One millisecond in the past is enough to make the request due, which spares the test the
    // delay of about two seconds.
    DrumSlotTestAccess::renderThread (k.slot()).dueTime = juce::Time::getMillisecondCounter() - 1;
    EXPECT_TRUE (DrumSlotTestAccess::renderThread (k.slot()).isRenderDue());
    k.host.process (512);
    ASSERT_TRUE (k.renderFinishes());
    EXPECT_FALSE (DrumSlotTestAccess::renderThread (k.slot()).isRequested());
    EXPECT_FALSE (k.slot().kickRenderWanted());

    // Nothing left to render: blocks start no pass.
    k.host.process (512);
    // Read straight after the block, without a wait, so that a pass started by it would not be
    // given time to finish first.
    EXPECT_FALSE (DrumSlotTestAccess::renderThread (k.slot()).isRendering());
}

TEST (KickThroughTheHost, TheThumpFollowsTheStateDocument)
{
    KickHost k;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("state thumps");
    const auto userThump = writeFileIn (folder, "my thump.wav", makeWav (makeDc (12000, 0.4f), 44100.0));

    ASSERT_TRUE (k.synth->getDrumSlot (0).getThumpPlayer()->setThumpByName ("snare_3"));
    ASSERT_TRUE (k.synth->getDrumSlot (1).getThumpPlayer()->setThumpFromFile (userThump.getFullPathName().toStdString()));
    const auto state = k.host.getState();

    // A fresh host, never told about these thumps, so the names and paths found below can only
    // come from the document.
    TestHost other;
    other.prepare (44100.0, 512);
    other.setState (state);
    auto& synth = *other.tymba().getSynthesizer();

    EXPECT_EQ (synth.getDrumSlot (0).getThumpPlayer()->getThumpData().name, "snare_3");
    EXPECT_EQ (synth.getDrumSlot (1).getThumpPlayer()->getThumpData().path, userThump.getFullPathName().toStdString());
    // A thump loaded from a file is named after the file without its extension, while the path
    // keeps the full name.
    EXPECT_EQ (synth.getDrumSlot (1).getThumpPlayer()->getThumpData().name, "my thump");
    // Slot 2 was not touched and shows that loading leaves the default thump where nothing else
    // was chosen.
    EXPECT_EQ (synth.getDrumSlot (2).getThumpPlayer()->getThumpData().name, "kick_16");

    // The voices play what the slot's player holds.
    auto* voice = dynamic_cast<KalvoVoice*> (synth.getDrumSlot (0).getVoices().front().get());
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->getThumpPlayer()->getThumpData().name, "snare_3");

    folder.deleteRecursively();
}

TEST (KickThroughTheHost, ThumpsOfAStateLoadedBeforePreparingAreKept)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("early thumps");
    const auto userThump = writeFileIn (folder, "early.wav", makeWav (makeDc (12000, 0.4f), 44100.0));

    juce::MemoryBlock state;

    {
        KickHost k;
        ASSERT_TRUE (k.synth->getDrumSlot (0).getThumpPlayer()->setThumpByName ("misc_5"));
        ASSERT_TRUE (k.synth->getDrumSlot (2).getThumpPlayer()->setThumpFromFile (userThump.getFullPathName().toStdString()));
        state = k.host.getState();
    }

    // Many hosts restore a project before they prepare the plug-in, and may
    // save it again before ever preparing it.
    TestHost host;
    host.setState (state);
    // Compares the whole document, so a thump or parameter dropped while the host is still
    // unprepared shows up as a difference.
    EXPECT_EQ (host.getState().toString(), state.toString());

    host.prepare (44100.0, 512);
    auto& synth = *host.tymba().getSynthesizer();
    EXPECT_EQ (synth.getDrumSlot (0).getThumpPlayer()->getThumpData().name, "misc_5");
    EXPECT_EQ (synth.getDrumSlot (1).getThumpPlayer()->getThumpData().name, "kick_16");
    EXPECT_EQ (synth.getDrumSlot (2).getThumpPlayer()->getThumpData().path, userThump.getFullPathName().toStdString());

    // Slot 2 is the one with the user file, so this also proves that the file reached the voices
    // once the host was prepared.
    auto* voice = dynamic_cast<KalvoVoice*> (synth.getDrumSlot (2).getVoices().front().get());
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->getThumpPlayer()->getThumpData().name, "early");

    folder.deleteRecursively();
}

TEST (KickThroughTheHost, AThumpThatIsNotWavIsNeitherPlayedNorSavedUnderItsName)
{
    KickHost k;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("bad thumps");
    folder.createDirectory();
    const auto fake = folder.getChildFile ("fake.wav");
    // The extension is right and only the content is wrong, so the refusal has to come from
    // reading the file.
    fake.replaceWithText ("not a wave file");

    auto player = k.slot().getThumpPlayer();
    // A known thump is loaded first, so that the failed load has something to leave in place: the
    // saved document must still name kick_7.
    ASSERT_TRUE (player->setThumpByName ("kick_7"));
    EXPECT_FALSE (player->setThumpFromFile (fake.getFullPathName().toStdString()));

    const auto document = k.host.getState().toString();
    EXPECT_TRUE (document.contains ("param_thump_name_0=\"kick_7\"")) << document;
    // The bare word covers both the name and the path, as either would contain it.
    EXPECT_FALSE (document.contains ("fake")) << document;

    // A document naming that file leaves the thump the slot had before that
    // line was read (loading rebuilds the slot with its default thump).
    auto edited = document.replace ("param_thump_name_0=\"kick_7\"", "param_thump_name_0=\"\"")
                          .replace ("param_thump_path_0=\"\"", "param_thump_path_0=\"" + fake.getFullPathName() + "\"");
    // The size is counted in UTF-8 bytes, not characters, so a path with accented letters is still
    // passed whole.
    k.host.setState (edited.toRawUTF8(), (int) edited.getNumBytesAsUTF8());
    // Fetched anew, because the player taken earlier belongs to the slot as it was before loading.
    // The expected thump is therefore the default kick_16, not kick_7.
    const auto after = k.slot().getThumpPlayer();
    EXPECT_EQ (after->getThumpData().name, "kick_16");
    EXPECT_TRUE (after->getThumpData().path.empty());
    EXPECT_TRUE (after->isLoaded());
    EXPECT_FALSE (k.host.getState().toString().contains ("fake"));

    folder.deleteRecursively();
}
