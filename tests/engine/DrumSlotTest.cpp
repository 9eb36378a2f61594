/*
 * Drives a drum slot by hand, taking the part of the threads that start notes, render and destroy
 * it, and checks its voices, grain textures and kick rendering. The slot tests usually begin with
 * an empty slot 2, then build a type with setType or hand test voices to installVoices, whose
 * counters and constant levels make the slot's calls visible. findFreeVoice,
 * shouldStartKickBufferRender and startKickBufferRender are called with the render lock held. A
 * kick pass runs on the slot's own thread, so its tests poll with waitUntil before they read the
 * results.
 */
#include "engine/DrumSlot.h"

#include "DspTestSignals.h"
#include "TestVoices.h"
#include "WaitUntil.h"
#include "core/ProcessWide.h"
#include "testhost/LockHeldElsewhere.h"

#include "tests/engine/DrumSlotTestAccess.h"

#include <gtest/gtest.h>

#include <thread>

using namespace testvoices;

namespace
{
    using Parameters = dsptest::ParameterArray;

    // A slot set up the way the synthesiser sets up slot 2.
    struct SlotFixture
    {
        SlotFixture()
        {
            slot = std::make_unique<DrumSlot>();
            slot->setIndex (2);
            slot->setParameters (parameters.data());
            slot->setAggregator (aggregator);
            slot->makeEmpty();
        }

        // Declared before the slot and so destroyed after it: the slot holds a bare pointer into
        // this array.
        Parameters parameters;
        std::shared_ptr<EventAggregator> aggregator = std::make_shared<EventAggregator> ("slot test");
        std::unique_ptr<DrumSlot> slot;
        VoiceStarter starter;
    };

    // A render voice that stays inside its render until the test lets it go.
    class GateVoice : public BaseVoice
    {
    public:
        GateVoice (ParamValue* parametersToUse) : BaseVoice (2, parametersToUse) {}

        using BaseVoice::renderNextBlock;
        void startNote (int, float, juce::SynthesiserSound*, int) override {}
        void stopNote (float, bool) override { clearCurrentNote(); }
        void setDefaults() override {}

        void renderNextBlock (juce::AudioBuffer<float>&, int, int) override
        {
            // Set before blocking, so the test thread can tell that the render thread is inside
            // the render. The flags are atomic because both threads use them.
            entered = true;
            // A timeout of -1 waits without limit, so the render lasts until the gate is
            // signalled.
            gate.wait (-1);
            clearCurrentNote();
            returned = true;
        }

        juce::WaitableEvent gate;
        std::atomic<bool> entered { false }, returned { false };
    };
}

TEST (BaseVoice, ReadsItsOwnParameterBlockAndIsNamedAfterItsSlot)
{
    Parameters parameters;
    // Entry 157 has to appear as entry 7 of slot 3, so that slot's block begins at entry 150,
    // while parameters still points at the start of the whole array.
    parameters.data()[150 + 7] = 0.125;
    const DummyDrum voice (3, parameters.data());

    EXPECT_EQ (voice.slot, 3);
    EXPECT_EQ (voice.name, "sectionNr 3");
    EXPECT_EQ (voice.slotParameters[7].load(), 0.125);
    EXPECT_EQ (voice.parameters, parameters.data());
}

TEST (BaseVoice, VelocityGainFollowsTheSensitivity)
{
    struct Case { double sensitivity; float velocity; float gain; };
    // The gains follow 1 - sensitivity * (1 - velocity): sensitivity 0.5 at velocity 0.2 gives 1 -
    // 0.5 * 0.8 = 0.6.
    const Case cases[] = { { 0.5, 0.2f, 0.6f }, { 0.0, 0.2f, 1.0f }, { 1.0, 0.2f, 0.2f },
                           { 1.0, 1.0f, 1.0f }, { 0.25, 0.0f, 0.75f } };

    for (const auto& c : cases)
    {
        Parameters parameters;
        parameters.data()[kVelocitySensitivityIndex] = c.sensitivity;
        EXPECT_NEAR (BaseVoice::velocityGain (c.velocity, parameters.data()), c.gain, 1.0e-6f)
            << "sensitivity " << c.sensitivity << " velocity " << c.velocity;
    }
}

TEST (BaseVoice, DummyDrumStaysActiveOnceStartedAndRendersNothing)
{
    Parameters parameters;
    DummyDrum voice (0, parameters.data());
    VoiceStarter starter;

    EXPECT_FALSE (voice.isVoiceActive());
    starter.start (&voice);
    // Even a stop without tail leaves this voice active, so it stays taken after its first note.
    voice.stopNote (0.0f, false);
    EXPECT_TRUE (voice.isVoiceActive());

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    voice.renderNextBlock (buffer, 0, 64);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (voice.canPlaySound (nullptr));
}

TEST (DrumSlot, BuildsTheVoicesOfEachType)
{
    struct Case { int type; size_t voices; };
    // Types 8 and -1 leave the slot without voices, yet it still counts as ready and built, so
    // neither flag promises a voice to play.
    const Case cases[] = { { kKick, 3 }, { kHiHat, 3 }, { kTom, 3 }, { kSnare, 3 }, { kCymbal, 3 },
                           { kSample, 3 }, { kMorvi, 3 }, { kDummy, 1 }, { 8, 0 }, { -1, 0 } };

    SlotFixture f;
    EXPECT_TRUE (f.slot->isReady());
    EXPECT_FALSE (f.slot->hasBeenBuilt());

    // One slot goes through the whole list, so a build also has to take down the one before: going
    // from kKick to kHiHat must drop the kick buffer and stop the render thread.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        f.slot->setType (c.type);

        EXPECT_TRUE (f.slot->isReady());
        EXPECT_TRUE (f.slot->hasBeenBuilt());
        EXPECT_EQ (f.slot->getType(), c.type);
        EXPECT_EQ (f.slot->getVoices().size(), c.voices);
        EXPECT_EQ (f.slot->getKickBuffer() != nullptr, c.type == kKick);
        EXPECT_EQ (DrumSlotTestAccess::renderThread (*f.slot).isThreadRunning(), c.type == kKick);
        EXPECT_EQ (f.slot->getPlayPosition(), -1.0f);

        for (const auto& voice : f.slot->getVoices())
            EXPECT_EQ (voice->slot, 2);
    }

    f.slot->setType (kDummy);
    EXPECT_NE (dynamic_cast<DummyDrum*> (f.slot->getVoices().front().get()), nullptr);
}

TEST (DrumSlot, InstalledVoicesGetTheirDefaultsAndAreDetachedWhenReplaced)
{
    SlotFixture f;
    // This list shares the voices with the slot, so their counters can still be read after the
    // slot has let go of them.
    auto voices = levelVoices (2, f.parameters.data(), 0.25f, 0.5f);
    f.slot->installVoices (kTom, voices);

    for (const auto& voice : voices)
        EXPECT_EQ (asLevel (voice).defaultsWritten.load(), 1);

    // One voice sounds during the replacement; detaching it must also end its note.
    f.starter.start (voices[0].get());
    f.slot->setType (kDummy);

    for (const auto& voice : voices)
    {
        EXPECT_EQ (asLevel (voice).detached.load(), 1);
        EXPECT_FALSE (voice->isVoiceActive());
    }
}

TEST (DrumSlot, EachNoteEndsTheSoundingVoicesWithTailAndTakesTheFirstIdleOne)
{
    SlotFixture f;
    auto voices = levelVoices (2, f.parameters.data(), 0.25f, 0.25f);
    f.slot->installVoices (kTom, voices);

    const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (*f.slot));

    for (size_t note = 0; note < 3; ++note)
    {
        // The voices already sounding are asked to stop but play on through their tails, so three
        // calls hand out voices 0, 1 and 2 in turn.
        auto* voice = f.slot->findFreeVoice();
        ASSERT_EQ (voice, voices[note].get());
        f.starter.start (voice);
    }

    // All three still sound (their tails play on): the fourth note is dropped.
    EXPECT_EQ (f.slot->findFreeVoice(), nullptr);
    // Voice 0 was sounding during the second, third and fourth calls, hence 3 stops; voice 2 was
    // sounding during the fourth alone. So a dropped note still ends the voices that sound.
    EXPECT_EQ (asLevel (voices[0]).stops.load(), 3);
    EXPECT_EQ (asLevel (voices[2]).stops.load(), 1);

    // A stop without tail frees voice 1 at once, so it is picked although voices 0 and 2 still
    // sound.
    voices[1]->stopNote (0.0f, false);
    EXPECT_EQ (f.slot->findFreeVoice(), voices[1].get());
}

TEST (DrumSlot, AnEmptySlotPlaysOneNoteIntoSilence)
{
    SlotFixture f;
    const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (*f.slot));

    // With nothing built the slot still offers one voice, so a note has somewhere to go. Once
    // started, that voice stays taken and the next call returns null.
    auto* voice = f.slot->findFreeVoice();
    ASSERT_NE (voice, nullptr);
    f.starter.start (voice);
    EXPECT_EQ (f.slot->findFreeVoice(), nullptr);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    f.slot->renderVoices (buffer, 0, 256);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (DrumSlot, RendersActiveVoicesIntoTheSpanOnly)
{
    SlotFixture f;
    auto voices = levelVoices (2, f.parameters.data(), 0.25f, -0.5f);
    f.slot->installVoices (kTom, voices);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    EXPECT_FALSE (f.slot->renderVoices (buffer, 0, 256));

    // Left-overs of an earlier span outside this one stay; the span is cleared first.
    buffer.setSample (0, 10, 9.0f);
    buffer.setSample (0, 100, 9.0f);
    f.starter.start (voices[0].get());
    f.starter.start (voices[1].get());

    // The span covers samples 64 to 191. At sample 100 the old 9.0 is cleared and two voices add
    // 0.25 each; on the right, -0.5 twice gives -1.0. Samples 10 and 192 lie outside and keep what
    // they had.
    EXPECT_TRUE (f.slot->renderVoices (buffer, 64, 128));
    EXPECT_EQ (buffer.getSample (0, 10), 9.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 100), 0.5f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 64), -1.0f);
    EXPECT_EQ (buffer.getSample (1, 192), 0.0f);
}

TEST (DrumSlot, SampleRateChangeReachesTheVoicesAtTheirNextRender)
{
    SlotFixture f;
    auto voices = levelVoices (2, f.parameters.data(), 0.25f, 0.25f);
    f.slot->installVoices (kTom, voices);

    // The request leaves a mark, and the voices hear of it when applyPendingRequests runs. The
    // second call finds the mark gone, so the count stays at 1.
    f.slot->requestSampleRateUpdate();
    EXPECT_EQ (asLevel (voices[0]).rateChanges.load(), 0);

    f.slot->applyPendingRequests();
    f.slot->applyPendingRequests();

    for (const auto& voice : voices)
        EXPECT_EQ (asLevel (voice).rateChanges.load(), 1);
}

TEST (DrumSlot, GivesItsGrainTextureOnlyToAskersOfItsType)
{
    SlotFixture f;

    for (const int type : { kSnare, kHiHat, kCymbal, kKick, kTom })
    {
        f.slot->setType (type);
        const bool hasGrains = type == kSnare || type == kHiHat || type == kCymbal;

        // Of the 25 pairs of built and asked type, three give a texture: snare, hi-hat and cymbal
        // asked as themselves.
        for (const int asked : { kSnare, kHiHat, kCymbal, kKick, kTom })
        {
            const auto grains = f.slot->getFirstGranularBufferOfType (asked);
            EXPECT_EQ (grains != nullptr, hasGrains && asked == type) << type << " asked as " << asked;

            if (grains != nullptr)
            {
                EXPECT_EQ (grains, f.slot->getFirstGranularBuffer());
            }
        }
    }
}

TEST (DrumSlotThreads, FindFreeVoiceDropsTheNoteWhileAnotherThreadHoldsTheSlot)
{
    SlotFixture f;
    f.slot->installVoices (kTom, levelVoices (2, f.parameters.data(), 0.25f, 0.25f));

    {
        // A juce::CriticalSection can be entered again by the thread that owns it, so the lock has
        // to be held by another thread to have an effect. findFreeVoice must give up rather than
        // wait, since the lock isn't released until this block ends.
        const LockHeldElsewhere held (DrumSlotTestAccess::slotLock (*f.slot));
        const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (*f.slot));
        EXPECT_EQ (f.slot->findFreeVoice(), nullptr);
    }

    const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (*f.slot));
    EXPECT_NE (f.slot->findFreeVoice(), nullptr);
}

TEST (DrumSlotKick, AKickSlotAsksForAFirstRenderAtOnceAndASecondOneLater)
{
    SlotFixture f;
    f.slot->setType (kKick);
    auto& thread = DrumSlotTestAccess::renderThread (*f.slot);

    // A new kick slot carries two marks: pending for the render that may start at once, and
    // requested for a later one that isn't due until its delay has passed.
    EXPECT_TRUE (thread.isPending());
    EXPECT_TRUE (thread.isRequested());
    EXPECT_FALSE (thread.isRenderDue());
    EXPECT_TRUE (f.slot->kickRenderWanted());

    const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (*f.slot));
    EXPECT_TRUE (f.slot->shouldStartKickBufferRender());
}

TEST (DrumSlotKick, ParameterChangesGatherIntoOneDelayedRender)
{
    SlotFixture f;
    f.slot->setType (kKick);
    auto& thread = DrumSlotTestAccess::renderThread (*f.slot);
    // setType (kKick) leaves both marks set; clearing them gives a kick with no change waiting.
    thread.pending = false;
    thread.requested = false;

    // The first change sets pending alone. The second finds it still set and raises requested,
    // which starts the delay.
    f.slot->requestKickRender();
    EXPECT_TRUE (thread.isPending());
    EXPECT_FALSE (thread.isRequested());

    f.slot->requestKickRender();
    EXPECT_TRUE (thread.isRequested());
    EXPECT_FALSE (thread.isRenderDue());

    // The buffer is marked by the audio thread.
    f.slot->getKickBuffer()->dirty = false;
    f.slot->applyPendingRequests();
    EXPECT_TRUE (f.slot->getKickBuffer()->isDirty());

    // Other slots ignore kick render requests.
    f.slot->setType (kTom);
    DrumSlotTestAccess::renderThread (*f.slot).pending = false;
    f.slot->requestKickRender();
    EXPECT_FALSE (DrumSlotTestAccess::renderThread (*f.slot).isPending());
}

TEST (DrumSlotKick, APassRendersTheRenderVoiceIntoTheKickBuffer)
{
    SlotFixture f;
    // The playing voices have level 0, so a signal in the kick buffer can come only from this
    // voice, which sounds for 1000 samples.
    auto renderVoice = std::make_shared<LevelVoice> (2, f.parameters.data(), 0.25f, -0.25f, 1000);
    f.slot->installVoices (kKick, levelVoices (2, f.parameters.data(), 0.0f, 0.0f), renderVoice);
    auto kickBuffer = f.slot->getKickBuffer();
    ASSERT_NE (kickBuffer, nullptr);

    f.starter.start (renderVoice.get());
    {
        const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (*f.slot));
        ASSERT_TRUE (f.slot->shouldStartKickBufferRender());
        f.slot->startKickBufferRender();

        // A pass this short may be over already.
        const auto& thread = DrumSlotTestAccess::renderThread (*f.slot);
        EXPECT_TRUE (thread.isRendering() || thread.getPassesRendered() > 0);
    }

    ASSERT_TRUE (waitUntil ([&] { return ! DrumSlotTestAccess::renderThread (*f.slot).isRendering(); }));

    const juce::ScopedLock kl (kickBufferLock);
    // 1000 samples need 8 chunks of 128, which makes 1024. Sample 999 is the last that sounds;
    // 1000 to 1023 are the silent rest of the last chunk.
    EXPECT_EQ (kickBuffer->length.load(), 1024);  // whole chunks of 128
    EXPECT_EQ (kickBuffer->sampleRate.load(), currentSampleRateFloat.load());
    EXPECT_FLOAT_EQ (kickBuffer->buffer.getSample (0, 999), 0.25f);
    EXPECT_FLOAT_EQ (kickBuffer->buffer.getSample (1, 0), -0.25f);
    EXPECT_EQ (kickBuffer->buffer.getSample (0, 1000), 0.0f);

    // The first render keeps the delayed request; the pending change is done.
    EXPECT_FALSE (DrumSlotTestAccess::renderThread (*f.slot).isPending());
    EXPECT_TRUE (DrumSlotTestAccess::renderThread (*f.slot).isRequested());
}

TEST (DrumSlotKick, DestroyingASlotWaitsForItsRenderWithoutKillingIt)
{
    Parameters parameters;
    auto slot = std::make_unique<DrumSlot>();
    slot->setIndex (2);
    slot->setParameters (parameters.data());
    auto renderVoice = std::make_shared<GateVoice> (parameters.data());
    slot->installVoices (kKick, levelVoices (2, parameters.data(), 0.0f, 0.0f), renderVoice);

    VoiceStarter starter;
    starter.start (renderVoice.get());
    {
        const juce::ScopedLock rl (DrumSlotTestAccess::renderLock (*slot));
        slot->startKickBufferRender();
    }
    // Destruction must not begin until the thread is inside the render, or there would be no
    // running render to wait for.
    ASSERT_TRUE (waitUntil ([&] { return renderVoice->entered.load(); }));

    // reset() empties the unique_ptr before it runs the destructor, so the test needs its own
    // pointer to watch the thread while the gate holds the destructor up.
    auto* raw = slot.get();
    std::atomic<bool> destroyed { false };
    std::thread destroyer ([&] { slot.reset(); destroyed = true; });

    ASSERT_TRUE (waitUntil ([&] { return DrumSlotTestAccess::renderThread (*raw).threadShouldExit(); }));

    // Longer than any stop timeout would allow before killing the thread.
    juce::Thread::sleep (1600);
    EXPECT_FALSE (destroyed.load());

    // The gate has to open before join, which would otherwise never return. The returned flag then
    // shows that the render ran to its end.
    renderVoice->gate.signal();
    destroyer.join();
    EXPECT_TRUE (destroyed.load());
    EXPECT_TRUE (renderVoice->returned.load());
}

TEST (KickBuffer, AppendKeepsWithinTheBufferAndClearingTheDirtyFlagRefreshes)
{
    struct Refreshes : EventListener
    {
        using EventListener::EventListener;
        void onEvent (int, int) override { ++count; }
        int count = 0;
    };

    auto aggregator = std::make_shared<EventAggregator> ("kick buffer test");
    Refreshes refreshes (aggregator);
    aggregator->subscribe (kEventRefreshGui, &refreshes);

    KickBuffer kick (2, 300, aggregator);
    EXPECT_TRUE (kick.isDirty());
    EXPECT_EQ (kick.sampleRate.load(), 0.0f);

    juce::AudioBuffer<float> source (2, 256);
    source.clear();
    source.setSample (0, 0, 1.0f);

    kick.append (source, 256);
    EXPECT_EQ (kick.length.load(), 256);
    EXPECT_EQ (kick.buffer.getSample (0, 0), 1.0f);

    // 300 - 256 leaves room for 44 samples, so the second append copies that many and drops the
    // rest. Its first sample lands at 256, right behind the first block.
    kick.append (source, 256);
    EXPECT_EQ (kick.length.load(), 300);
    EXPECT_EQ (kick.buffer.getSample (0, 256), 1.0f);

    // Setting the mark is silent; clearing it sends one refresh, which has reached the listener by
    // the time setDirty returns.
    kick.setDirty (true);
    EXPECT_EQ (refreshes.count, 0);
    kick.setDirty (false);
    EXPECT_FALSE (kick.isDirty());
    EXPECT_EQ (refreshes.count, 1);
    // Done while both objects exist, because the listener is destroyed before the aggregator.
    aggregator->unsubscribe (&refreshes);
}
