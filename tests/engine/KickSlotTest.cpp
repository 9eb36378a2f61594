#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoBufferVoice.h"
#include "engine/KalvoVoice.h"
#include "tests/engine/KickMeasure.h"
#include "tests/engine/TestVoices.h"
#include "tests/engine/WaitUntil.h"
#include "tests/engine/WavFixtures.h"

#include "tests/engine/DrumSlotTestAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
    constexpr int kSlot = 1;

    // A kick slot set up the way the synthesiser sets up slot 1.
    struct KickSlot
    {
        KickSlot()
        {
            setCurrentSampleRate (44100.0);
            buildNoteFrequencyTable();
            setDefaultParameterValues (parameters);
            slot.setIndex (kSlot);
            slot.setParameters (parameters);
            slot.setAggregator (aggregator);
            slot.makeEmpty();
            slot.setType (kKick);
        }

        ~KickSlot() { folder.deleteRecursively(); }

        ParamValue& param (int n) { return parameters[kSlot * kParametersPerSlot + n]; }

        KalvoVoice& renderVoice() { return *dynamic_cast<KalvoVoice*> (DrumSlotTestAccess::renderVoice (slot)); }

        // Starts a pass of the kick render as the audio thread starts it.
        bool startPass()
        {
            const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (slot));

            if (! slot.shouldStartKickBufferRender())
                return false;

            starter.start (DrumSlotTestAccess::renderVoice (slot));
            slot.startKickBufferRender();
            return true;
        }

        // One pass; waits (bounded) for it to finish.
        bool renderOnce()
        {
            return startPass() && waitUntil ([&] { return ! DrumSlotTestAccess::renderThread (slot).isRendering(); });
        }

        // A kick time set as a knob sets it, then its pass; the rendered
        // length, or 0 when no pass ran.
        int renderedLengthFor (double time)
        {
            param (kTime) = time;
            slot.requestKickRender();
            slot.applyPendingRequests();
            return renderOnce() ? slot.getKickBuffer()->length.load() : 0;
        }

        ParamValue parameters[kNumParameters];
        std::shared_ptr<EventAggregator> aggregator = std::make_shared<EventAggregator> ("kick slot test");
        DrumSlot slot;
        testvoices::VoiceStarter starter;
        // Every test process has a home folder of its own, so parallel runs never share this.
        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("kickslot", "");
    };
}

TEST (KickSlot, BuildsKickVoicesThatFollowTheSlotsThump)
{
    KickSlot k;
    const auto& voices = k.slot.getVoices();
    ASSERT_EQ (voices.size(), 3u);

    const auto master = k.slot.getThumpPlayer();
    ASSERT_NE (master, nullptr);
    EXPECT_EQ (master->getThumpData().name, "kick_16");
    EXPECT_EQ (k.renderVoice().getThumpPlayer(), master);
    EXPECT_EQ (k.renderVoice().name, "bufferVoiceMaker");

    for (const auto& voice : voices)
    {
        auto* kick = dynamic_cast<KalvoVoice*> (voice.get());
        ASSERT_NE (kick, nullptr);
        EXPECT_NE (kick->getThumpPlayer(), master);
        EXPECT_EQ (kick->getThumpPlayer()->getThumpData().name, "kick_16");
    }

    ASSERT_EQ (k.slot.getBufferVoices().size(), 3u);
    EXPECT_NE (dynamic_cast<KalvoBufferVoice*> (k.slot.getBufferVoices().front().get()), nullptr);

    // The kick page and the state document load through the slot's player.
    ASSERT_TRUE (master->setThumpByName ("snare_2"));

    for (const auto& voice : voices)
        EXPECT_EQ (dynamic_cast<KalvoVoice*> (voice.get())->getThumpPlayer()->getThumpData().name, "snare_2");

    EXPECT_NEAR (k.param (kStartPitch).load(), 0.35, 1e-12) << "the kick's defaults are written";
}

TEST (KickSlot, APassRendersTheKickIntoTheKickBuffer)
{
    KickSlot k;
    auto kickBuffer = k.slot.getKickBuffer();
    ASSERT_TRUE (k.renderOnce());

    const juce::ScopedLock kl (kickBufferLock);
    const int length = kickBuffer->length.load();
    EXPECT_GT (length, 1000);
    EXPECT_EQ (length % 128, 0);
    EXPECT_EQ (kickBuffer->sampleRate.load(), 44100.0f);
    EXPECT_TRUE (KickMeasure::allFinite (kickBuffer->buffer.getReadPointer (0), length));
    EXPECT_GT (KickMeasure::peak (kickBuffer->buffer.getReadPointer (0), 0, length), 0.3f);
    EXPECT_LE (KickMeasure::peak (kickBuffer->buffer.getReadPointer (0), 0, length), 1.0f + 1e-6f);
    EXPECT_EQ (std::memcmp (kickBuffer->buffer.getReadPointer (0), kickBuffer->buffer.getReadPointer (1), sizeof (float) * (size_t) length), 0);

    // The rendered kick glides down like a played one.
    const double early = KickMeasure::frequency (kickBuffer->buffer.getReadPointer (0), 0, 400, 44100.0);
    const double late = KickMeasure::frequency (kickBuffer->buffer.getReadPointer (0), length / 2, length, 44100.0);
    EXPECT_GT (early, 2.0 * late);
}

TEST (KickSlot, ALongerKickGivesALongerRendering)
{
    KickSlot k;
    const int shortLength = k.renderedLengthFor (0.1);
    ASSERT_GT (shortLength, 0);
    EXPECT_GT (k.renderedLengthFor (0.8), 3 * shortLength);
}

TEST (KickSlot, AColourChangeIsFilteredOffTheAudioThreadAtTheNextRender)
{
    KickSlot k;
    const auto& voices = k.slot.getVoices();
    auto* voice = dynamic_cast<KalvoVoice*> (voices.front().get());
    const auto before = voice->getThumpPlayer()->getPreparedThump();
    ASSERT_EQ (before->colour, 0.5);

    k.param (kThumpColor) = 0.9;
    k.slot.requestKickRender();
    EXPECT_EQ (voice->getThumpPlayer()->getPreparedThump(), before) << "nothing is rebuilt on the writer's thread";

    ASSERT_TRUE (k.renderOnce());

    for (const auto& v : voices)
        EXPECT_EQ (dynamic_cast<KalvoVoice*> (v.get())->getThumpPlayer()->getPreparedThump()->colour, 0.9);

    EXPECT_EQ (k.slot.getThumpPlayer()->getPreparedThump()->colour, 0.9);
    EXPECT_EQ (voice->getThumpPlayer()->getPreparedThump()->raw, before->raw);
}

TEST (KickSlot, TooLongAKickKeepsThePreviousRendering)
{
    KickSlot k;
    auto kickBuffer = k.slot.getKickBuffer();
    ASSERT_TRUE (k.renderOnce());
    const int length = kickBuffer->length.load();
    const float sample = kickBuffer->buffer.getSample (0, 500);

    // A kick of time 1 lasts about 1.5 s: 66000 samples at 44.1 kHz fit the
    // 192000, at 192 kHz they do not.
    setCurrentSampleRate (192000.0);
    k.param (kTime) = 1.0;
    k.slot.requestKickRender();
    k.slot.applyPendingRequests();
    const bool rendered = k.renderOnce();
    setCurrentSampleRate (44100.0);

    ASSERT_TRUE (rendered);
    EXPECT_EQ (kickBuffer->length.load(), length);
    EXPECT_EQ (kickBuffer->buffer.getSample (0, 500), sample);
    EXPECT_EQ (kickBuffer->sampleRate.load(), 44100.0f);
}

TEST (KickSlot, LoadingAThumpWhileTheSlotPlaysAndRenders)
{
    // The message thread loads user files into the slot's player while the
    // audio thread plays notes and the render thread renders: none of them
    // waits for another's file read, and no thump is freed while it plays.
    KickSlot k;
    std::vector<std::string> files;

    for (int i = 0; i < 3; ++i)
    {
        const auto file = writeFileIn (k.folder, "thump" + std::to_string (i) + ".wav",
                                       makeWav (makeDc (20000 + 5000 * i, 0.2f + 0.2f * (float) i), 44100.0));
        files.push_back (file.getFullPathName().toStdString());
    }

    std::atomic<bool> stop { false };
    std::thread loader ([&]
    {
        for (int i = 0; i < 60 && ! stop.load(); ++i)
        {
            if (i % 2 == 0)
                k.slot.getThumpPlayer()->setThumpFromFile (files[(size_t) (i / 2) % files.size()]);
            else
                k.slot.getThumpPlayer()->setThumpByName (i % 4 == 1 ? "kick_2" : "misc_3");

            k.param (kThumpColor) = (i % 5) * 0.25;
            k.slot.requestKickRender();
        }
    });

    juce::AudioBuffer<float> buffer (2, 256);
    bool finite = true;

    for (int block = 0; block < 600; ++block)
    {
        const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (k.slot));
        k.slot.applyPendingRequests();

        if (block % 20 == 0)
            if (auto* voice = k.slot.findFreeVoice())
                k.starter.start (voice);

        if (k.slot.kickRenderWanted() && k.slot.shouldStartKickBufferRender())
        {
            k.starter.start (DrumSlotTestAccess::renderVoice (k.slot));
            k.slot.startKickBufferRender();
        }

        if (k.slot.renderVoices (buffer, 0, 256))
            finite = finite && KickMeasure::allFinite (buffer.getReadPointer (0), 256)
                     && buffer.getMagnitude (0, 0, 256) <= 1.0f + 1e-6f;
    }

    stop = true;
    loader.join();
    EXPECT_TRUE (finite);
    EXPECT_TRUE (waitUntil ([&] { return ! DrumSlotTestAccess::renderThread (k.slot).isRendering(); }));
}

TEST (KickSlot, ClearingTheSlotReleasesItsThumpPlayers)
{
    KickSlot k;
    std::weak_ptr<ThumpPlayer> master = k.slot.getThumpPlayer();
    std::vector<std::weak_ptr<ThumpPlayer>> players;

    for (const auto& voice : k.slot.getVoices())
        players.push_back (dynamic_cast<KalvoVoice*> (voice.get())->getThumpPlayer());

    // Cleared while a render runs: the slot signals the thread and waits.
    {
        const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (k.slot));
        ASSERT_TRUE (k.slot.shouldStartKickBufferRender());
        k.starter.start (DrumSlotTestAccess::renderVoice (k.slot));
        k.slot.startKickBufferRender();
    }

    k.slot.setType (kTom);
    EXPECT_FALSE (DrumSlotTestAccess::renderThread (k.slot).isThreadRunning());
    EXPECT_EQ (k.slot.getThumpPlayer(), nullptr);
    EXPECT_TRUE (master.expired());

    for (const auto& player : players)
        EXPECT_TRUE (player.expired());
}

//==============================================================================
TEST (KalvoBufferVoice, PlaysTheRenderedKickAndReleasesInTwoStages)
{
    ParamValue parameters[kNumParameters];
    setDefaultParameterValues (parameters);
    parameters[kVelocitySensitivityIndex] = 0.5;

    auto kickBuffer = std::make_shared<KickBuffer> (2, 4096, nullptr);
    juce::AudioBuffer<float> rendered (2, 2048);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2048; ++i)
            rendered.setSample (ch, i, 0.5f);
    kickBuffer->append (rendered, 2048);

    KalvoBufferVoice voice (0, parameters, kickBuffer);
    testvoices::VoiceStarter starter;

    // A velocity of 0.2 at sensitivity 0.5 plays at 0.6; the note ends at the rendered length.
    starter.start (&voice, 0.2f);
    juce::AudioBuffer<float> out (2, 4096);
    out.clear();
    voice.renderNextBlock (out, 0, 4096);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 0.3f);
    EXPECT_FLOAT_EQ (out.getSample (1, 2047), 0.3f);
    EXPECT_EQ (out.getSample (0, 2048), 0.0f);
    EXPECT_FALSE (voice.isVoiceActive());

    // A stop with tail-off fades smoothly from the note's level.
    starter.start (&voice, 0.2f);
    out.clear();
    voice.renderNextBlock (out, 0, 16);
    voice.stopNote (0.0f, true);
    EXPECT_TRUE (voice.isReleasing());
    voice.renderNextBlock (out, 16, 1024);
    EXPECT_NEAR (out.getSample (0, 16), 0.3f, 0.001f);
    EXPECT_LT (out.getSample (0, 1000), out.getSample (0, 100));
    EXPECT_LT (KickMeasure::largestStep (out.getReadPointer (0), 0, 1040), 0.002f);

    voice.stopNote (0.0f, true);
    EXPECT_TRUE (voice.isVoiceActive());
    voice.stopNote (0.0f, true);
    EXPECT_FALSE (voice.isVoiceActive()) << "a third stop ends the note";

    starter.start (&voice, 1.0f);
    voice.stopNote (0.0f, false);
    EXPECT_FALSE (voice.isVoiceActive());
}

namespace
{
    // Starts a pass as the audio thread does, with the render voice's lock
    // held so that the pass cannot get past its first block, and waits
    // (bounded) until the pass has begun to render: the change made inside
    // `during` arrives while the kick renders. Returns the millisecond counter
    // at the change, once the pass has finished (bounded).
    juce::uint32 changeDuringAPass (KickSlot& k, const std::function<void()>& during)
    {
        juce::uint32 changedAt = 0;
        auto& thread = DrumSlotTestAccess::renderThread (k.slot);
        const int passes = thread.getPassesRendered();

        {
            // In the slot's lock order, the render voice's own lock last.
            const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (k.slot));
            const juce::ScopedLock sl (DrumSlotTestAccess::slotLock (k.slot));
            const juce::ScopedLock vl (DrumSlotTestAccess::voiceLock (k.slot));
            const juce::ScopedLock held (k.renderVoice().lock);
            EXPECT_TRUE (k.startPass());
            EXPECT_TRUE (waitUntil ([&] { return thread.getPassesRendered() > passes; }));
            during();
            changedAt = juce::Time::getMillisecondCounter();
        }

        EXPECT_TRUE (waitUntil ([&] { return ! DrumSlotTestAccess::renderThread (k.slot).isRendering(); }));
        return changedAt;
    }
}

TEST (KickSlot, AChangeDuringAPassIsRenderedAboutTwoSecondsAfterIt)
{
    KickSlot k;
    auto kickBuffer = k.slot.getKickBuffer();
    const int shortLength = k.renderedLengthFor (0.1);
    ASSERT_GT (shortLength, 0);

    // Passes of both kinds: one for a pending change (the build's first
    // render), one that a due request started.
    for (const bool pendingPass : { true, false })
    {
        SCOPED_TRACE (pendingPass ? "pending pass" : "requested pass");

        if (pendingPass)
        {
            k.slot.requestKickRender();
            k.slot.applyPendingRequests();
        }
        else
        {
            // A change, one more while it waits, its pass, then the delayed one.
            k.slot.requestKickRender();
            k.slot.requestKickRender();
            k.slot.applyPendingRequests();
            ASSERT_TRUE (k.renderOnce());
            ASSERT_TRUE (DrumSlotTestAccess::renderThread (k.slot).isRequested());
            ASSERT_TRUE (waitUntil ([&] { return DrumSlotTestAccess::renderThread (k.slot).isRenderDue(); }, 5000));
            ASSERT_FALSE (DrumSlotTestAccess::renderThread (k.slot).isPending());
        }

        ASSERT_TRUE (k.slot.kickRenderWanted());
        const double newTime = pendingPass ? 0.8 : 0.1;

        const auto changedAt = changeDuringAPass (k, [&]
        {
            k.param (kTime) = newTime;
            k.slot.requestKickRender();
        });

        // Gathered into one delayed render, not lost and not rendered at once.
        auto& thread = DrumSlotTestAccess::renderThread (k.slot);
        EXPECT_FALSE (thread.isPending());
        ASSERT_TRUE (thread.isRequested());
        const auto delay = (juce::int32) (thread.dueTime.load() - changedAt);
        EXPECT_GE (delay, 2150);
        EXPECT_LE (delay, 2350);
        EXPECT_FALSE (thread.isRenderDue());

        ASSERT_TRUE (waitUntil ([&] { return thread.isRenderDue(); }, 5000));
        k.slot.applyPendingRequests();
        ASSERT_TRUE (k.renderOnce());

        if (pendingPass)
            EXPECT_GT (kickBuffer->length.load(), 3 * shortLength) << "the change is in the buffer";
        else
            EXPECT_EQ (kickBuffer->length.load(), shortLength) << "the change is in the buffer";

        EXPECT_FALSE (k.slot.kickRenderWanted()) << "and nothing more is asked for";
    }
}
