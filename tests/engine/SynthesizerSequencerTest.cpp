/*
 * Runs the sequencer inside the whole synthesiser, from notes, controllers and page requests to
 * the rendered audio. SequencerEngine switches the state to looping sequencer mode, empties the
 * steps and gives slot 0 short pulses, so a played step can be found as an onset in the output or
 * counted as a voice start. Steps are written into the state before a render, and the step
 * player's flags are read after it. The tests also follow the events sent to the pages and the
 * allocations made on the audio thread.
 */
#include "EngineFixture.h"
#include "testhost/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
    // Where slot 0's short level pulses begin in the main left channel.
    std::vector<int> onsets (const juce::AudioBuffer<float>& out)
    {
        std::vector<int> found;
        const float* left = out.getReadPointer (0);

        // An onset is a sample above the threshold after one that is not, so a pulse of 40 samples
        // counts once. The test for i == 0 finds a pulse that begins with the buffer and keeps
        // left[i - 1] inside it.
        for (int i = 0; i < out.getNumSamples(); ++i)
            if (std::abs (left[i]) > 1.0e-6f && (i == 0 || std::abs (left[i - 1]) <= 1.0e-6f))
                found.push_back (i);

        return found;
    }

    struct SequencerEngine : Engine
    {
        SequencerEngine()
        {
            auto& state = host.tymba().state();
            state.sequencerMode = true;
            state.sequencerLoopMode = 1;
            state.sequencerSteps.clear();
            // 40 samples are far shorter than the shortest step used here, 3675 samples, so the
            // pulses of two steps never run together into one onset.
            pulses = inject (0, 0.25f, 0.25f, 40);
        }

        void trigger (int pattern, int step, int slot, bool open = false)
        {
            host.tymba().state().sequencerSteps.at (pattern, step, slot).trigger = 1;
            host.tymba().state().sequencerSteps.at (pattern, step, slot).open = open ? 1 : 0;
        }

        std::vector<std::shared_ptr<BaseVoice>> pulses;
    };
}

TEST (SynthesizerSequencer, ANoteStartsItsPatternWhereItFallsInTimeWithTheHostTempo)
{
    // Here samplesPerStep is the expected value at 44100 Hz: 44100 * 60 / 100 / 4 = 6615 for 100
    // bpm.
    struct Case
    {
        double hostBpm, samplesPerStep;
    };

    // An absurd tempo from the host falls back to 120.
    for (const auto& c : { Case { 120.0, 5512.5 }, Case { 100.0, 6615.0 }, Case { 180.0, 3675.0 },
                           Case { 1.0e9, 5512.5 }, Case { 0.1, 5512.5 } })
    {
        SCOPED_TRACE (c.hostBpm);
        SequencerEngine engine;
        auto transport = engine.host.transport();
        transport.bpm = c.hostBpm;
        engine.host.setTransport (transport);

        // Pattern 1 plays slot 0 on every fourth step; note 13 starts it.
        for (const int step : { 0, 4, 8, 12 })
            engine.trigger (1, step, 0);

        constexpr int start = 700;
        // Twenty steps hold beats at steps 0, 4, 8, 12 and 16. Step 20 would fall on the first
        // sample after the render, so five onsets are expected, the fifth from the repeated
        // pattern.
        const auto out = engine.host.render ((int) (start + 20 * c.samplesPerStep), { noteAt (start, 13) });
        const auto found = onsets (out);

        ASSERT_EQ (found.size(), 5u);

        // Onsets are measured from the note: at 120 bpm the second one is at 700 + 22050 = 22750.
        for (size_t k = 0; k < found.size(); ++k)
            EXPECT_EQ (found[k], start + (int) std::ceil (4.0 * (double) k * c.samplesPerStep)) << "beat " << k;

        EXPECT_EQ (engine.synth->getStepPlayer().activePattern.load(), 1);
    }
}

TEST (SynthesizerSequencer, StopControllersEndThePatternAndThePagesAreRefreshedLater)
{
    for (const int controller : { 123, 120 })
    {
        SCOPED_TRACE (controller);
        SequencerEngine engine;
        EventRecorder recorder (engine.host.tymba().getEventAggregator(), { kEventRefreshGui });

        for (int step = 0; step < kStepsPerPattern; ++step)
            engine.trigger (0, step, 0);

        engine.host.tymba().state().sequencerAutoplay = true;
        // Steps 0 to 3 start at 0, 5513, 11025 and 16538, and step 4 would be due at 22050. Four
        // starts also show that the note-off at 5000 does not end the pattern.
        engine.host.render (20000, { noteAt (0, 0), { 5000, TestHost::noteOff (0) } });
        const int startsBefore = startsOf (engine.pulses);
        EXPECT_EQ (startsBefore, 4);

        // Taken before the render, so the time measured below includes the render as well as the
        // wait for the timer.
        const auto stopAt = juce::Time::getMillisecondCounter();
        // Step 4 would come 2050 samples into this render, after the controller at 100, so an
        // unchanged number of starts proves the stop.
        const auto out = engine.host.render (30000, { { 100, juce::MidiMessage::controllerEvent (1, controller, 0) } });
        EXPECT_EQ (startsOf (engine.pulses), startsBefore);
        EXPECT_FALSE (engine.synth->getStepPlayer().sequencerPlaying.load());
        EXPECT_FALSE (engine.host.tymba().state().sequencerAutoplay.load());

        // The audio thread left the refresh to the synthesiser's timer.
        ASSERT_TRUE (TestHost::pumpMessagesUntil ([&] { return ! recorder.valuesOf (kEventRefreshGui).empty(); }, 3000));
        // A refresh sent straight from the audio thread would arrive far sooner than 450 ms.
        EXPECT_GE (juce::Time::getMillisecondCounter() - stopAt, 450u);
        EXPECT_EQ (recorder.valuesOf (kEventRefreshGui).front(), 1);
    }
}

TEST (SynthesizerSequencer, OpenStepsPlayTheHiHatsOpenNoteOnlyOnAHiHatAndTellAnOpenEditor)
{
    SequencerEngine engine;
    // The notes expected below only make sense with a hi-hat in slot 3, so the test ends here if
    // the kit differs.
    ASSERT_EQ (engine.synth->getSlotType (3), kHiHat);
    EventRecorder recorder (engine.host.tymba().getEventAggregator(), { kEventNotePlayed });

    // Step 0: the hi-hat in slot 3 open (note 4), and an open mark on the
    // kick in slot 0, which plays its own note 0 rather than slot 1's.
    engine.trigger (2, 0, 3, true);
    engine.trigger (2, 0, 0, true);
    // Step 1 plays the same slot without the open mark, which gives its own note 3 in place of 4.
    engine.trigger (2, 1, 3, false);

    // Without an editor nobody is told.
    engine.host.render (8000, { noteAt (0, 2) });
    // 8000 samples hold steps 0 and 1, so three notes were played although no event was sent.
    EXPECT_TRUE (recorder.valuesOf (kEventNotePlayed).empty());
    EXPECT_EQ (startsOf (engine.pulses), 1);

    ASSERT_NE (engine.host.openEditor(), nullptr);
    engine.host.render (8000, { noteAt (0, 2) });
    // The slots of a step are reported in rising order: 0, then 4 for the open hi-hat, and 3 from
    // step 1. The note starts the pattern again from step 0, and the first render added nothing to
    // this list.
    EXPECT_EQ (recorder.valuesOf (kEventNotePlayed), (std::vector<int> { 0, 4, 3 }));
    engine.host.closeEditor();
}

TEST (SynthesizerSequencer, ABusyPatternRendersWithoutAllocating)
{
    SequencerEngine engine;
    auto& state = engine.host.tymba().state();

    for (int step = 0; step < kStepsPerPattern; ++step)
        for (int slot = 0; slot < kNumPlayableSlots; ++slot)
            engine.trigger (0, step, slot, step % 3 == 0);

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        // With both chances between 0 and 1, the random decisions are part of the render that is
        // measured.
        state.stepExtraChance[slot] = 0.5f;
        state.stepSkipChance[slot] = 0.3f;
    }

    state.sequencerShuffle = 0.7f;
    engine.parameters()[blockStart (kGroup1Block) + kBusReverbSend] = 0.3;
    engine.parameters()[blockStart (kGroup1Block) + kBusEchoSend] = 0.3;
    // Starts the pattern before counting begins, so allocations made during this first render are
    // not counted.
    engine.host.render (4096, { noteAt (0, 0) });

    engine.host.countAudioThreadAllocations (true);
    // The counted render includes a restart at 30000, as note 12 is pattern 0 again, a stop at
    // 60000 and a new start at 61000, and not just steady playing.
    engine.host.render (100000, { noteAt (30000, 12), { 60000, juce::MidiMessage::controllerEvent (1, 123, 0) },
                                  noteAt (61000, 0) });
    engine.host.countAudioThreadAllocations (false);

    EXPECT_EQ (engine.host.audioThreadAllocations(), 0);
    // Shows that the last note did start the pattern again after the stop, so that path was really
    // measured.
    EXPECT_TRUE (engine.synth->getStepPlayer().sequencerPlaying.load());
}

TEST (SynthesizerSequencer, PatternRequestsFromThePageNeedSequencerMode)
{
    SequencerEngine engine;
    engine.trigger (4, 0, 0);

    // The mode is off when the request is made and also while the block renders.
    engine.host.tymba().state().sequencerMode = false;
    engine.synth->playPattern (4);
    engine.host.render (1024);
    EXPECT_FALSE (engine.synth->getStepPlayer().sequencerPlaying.load());

    engine.host.tymba().state().sequencerMode = true;
    engine.synth->playPattern (4);
    engine.host.render (1024);
    EXPECT_TRUE (engine.synth->getStepPlayer().sequencerPlaying.load());
    EXPECT_EQ (engine.synth->getStepPlayer().activePattern.load(), 4);
    // One start, since 1024 samples end long before step 1, and pattern 4 has a trigger on step 0
    // only.
    EXPECT_EQ (startsOf (engine.pulses), 1);
}

TEST (SynthesizerSequencer, AStateDocumentInSequencerModeStillPlaysItsPatternsFromNotes)
{
    // Declared outside the inner scope, so the source engine is gone by the time the document is
    // loaded into the second one.
    juce::MemoryBlock document;

    {
        SequencerEngine source;
        for (const int step : { 0, 8 })
            source.trigger (6, step, 0);

        document = source.host.getState();
    }

    // A plain Engine, which is not put into sequencer mode here: the mode and the steps have to
    // come from the document.
    Engine engine;
    engine.host.setState (document);
    ASSERT_TRUE (engine.host.tymba().state().sequencerMode.load());
    auto pulses = engine.inject (0, 0.25f, 0.25f, 40);

    // Note 18 is 12 + 6 and so picks pattern 6.
    const auto out = engine.host.render (3 * 44100, { noteAt (256, 18) });
    const auto found = onsets (out);
    // Asks for at least two onsets, as a looping pattern comes round to step 0 again within these
    // three seconds, at 256 + 88200.
    ASSERT_GE (found.size(), 2u);
    EXPECT_EQ (found[0], 256);
    // Eight steps are 44100 samples, so the second onset is due at 44356.
    EXPECT_EQ (found[1], 256 + (int) std::ceil (8 * 5512.5));
    EXPECT_EQ (engine.synth->getStepPlayer().activePattern.load(), 6);
}
