#include "EngineFixture.h"

#include "core/ProcessWide.h"
#include "core/Random15.h"
#include "testhost/LockHeldElsewhere.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

using namespace enginetest;
using namespace testvoices;

namespace
{
    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;

        return true;
    }

    // A deadlock cannot be joined: report it and end the process.
    void finishOrAbort (std::future<void>& done, const char* what)
    {
        if (done.wait_for (std::chrono::seconds (120)) != std::future_status::ready)
        {
            std::fprintf (stderr, "%s did not finish: deadlock\n", what);
            std::abort();
        }
    }

    // As finishOrAbort for a thread that counts its steps: a slow machine or a
    // sanitizer may make the whole run long, but a step that takes half a
    // minute is a deadlock.
    void finishOrAbortWhileStepping (std::future<void>& done, const std::atomic<int>& steps, const char* what)
    {
        int lastSteps = -1;

        while (done.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
        {
            const int now = steps.load();

            if (now == lastSteps)
            {
                std::fprintf (stderr, "%s made no progress for 30 s: deadlock\n", what);
                std::abort();
            }

            lastSteps = now;
        }
    }
}

// One thread renders blocks full of notes while another changes slot types
// (kick slots with their render threads among them), auditions slots, asks
// for kick renders and announces rate changes. The notes and the changes
// crowd onto the first slots so that the two threads meet on a slot's locks
// as often as possible.
TEST (SynthesizerThreads, TypeChangesAndNotesFromTwoThreadsNeitherDeadlockNorCrash)
{
    Engine engine (true, 64);
    auto& processor = engine.host.tymba();
    auto aggregator = processor.getEventAggregator();
    auto* parameters = engine.parameters();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
    {
        Random15 random (7);

        while (! stop.load())
        {
            std::vector<TestHost::Midi> midi;

            for (int offset = 0; offset < 64; offset += 8)
                midi.push_back (noteAt (offset, random.next() % 4));

            midi.push_back (noteAt (random.next() % 64, random.next() % 24));

            if (! allFinite (engine.host.process (64, midi)))
                finite = false;

            ++blocks;
        }
    });

    std::promise<void> controlDone;
    auto controlFinished = controlDone.get_future();
    std::atomic<int> controlSteps { 0 };

    std::thread control ([&]
    {
        Random15 random (11);
        const int types[] = { kKick, kTom, kDummy, kHiHat, kSnare, kKick };

        // Real instruments build their voices on every change, which the
        // sanitizer builds make slow: a thousand changes still meet the audio
        // thread on every lock many times over.
        for (int i = 0; i < 1000; ++i)
        {
            const int slot = i % 10 == 9 ? random.next() % kNumPlayableSlots : i % 3;
            auto& drumSlot = engine.synth->getDrumSlot (slot);

            if (i % 5 == 0)
            {
                drumSlot.installVoices (kTom, levelVoices (slot, parameters, 0.1f, 0.1f, 3, 300));
            }
            else if (i % 4 == 0)
            {
                auto renderVoice = std::make_shared<LevelVoice> (slot, parameters, 0.2f, 0.2f, 3000);
                drumSlot.installVoices (kKick, levelVoices (slot, parameters, 0.1f, 0.1f, 3, 300), renderVoice);
            }
            else
            {
                processor.state().slotLayout.types[slot] = types[random.next() % 6];
                aggregator->publishGuarded (kEventSlotTypeChanged, slot, false);
            }

            engine.synth->parametersChanged (slot);

            if (i % 7 == 0)
                engine.synth->parametersChanged (-1);

            if (i % 11 == 0)
                aggregator->publishGuarded (kEventAuditionSlot, slot, false);

            if (i % 13 == 0)
                aggregator->publishGuarded (kEventSampleRateChanged, 0, false);

            if (i % 17 == 0)
                engine.instrument (slot).group = 1 - engine.instrument (slot).group;

            ++controlSteps;
        }

        controlDone.set_value();
    });

    finishOrAbortWhileStepping (controlFinished, controlSteps, "the type-changing thread");
    control.join();

    // Let the audio thread go on past the last change before stopping it.
    const int seen = blocks.load();
    while (blocks.load() < seen + 4)
        std::this_thread::yield();

    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    EXPECT_GT (blocks.load(), 0);
}

// The audio thread never waits for eventLock: a block with a note and a rate
// change renders while another thread holds the lock, and the announcements
// it cannot make are dropped or left to the message thread.
TEST (SynthesizerThreads, ABlockRendersWhileAnotherThreadHoldsTheEventLock)
{
    Engine engine;
    auto voices = engine.inject (0, 0.1f, 0.1f);

    auto held = std::make_unique<LockHeldElsewhere> (eventLock);

    setCurrentSampleRate (48000.0);

    std::promise<void> rendered;
    auto renderedFuture = rendered.get_future();
    std::thread audio ([&]
    {
        engine.host.process (256, { noteAt (0, 0) });
        rendered.set_value();
    });

    finishOrAbort (renderedFuture, "a block while eventLock was held");
    audio.join();
    held.reset();

    EXPECT_EQ (startsOf (voices), 1);
    EXPECT_EQ (currentSampleRate.load(), 44100.0);
}
