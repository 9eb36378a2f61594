/*
 * Drives the step player block by block, without the audio engine, and checks at which sample each
 * step plays. Sequencer owns the step store, the chances and the settings, and its run method cuts
 * a length into blocks and passes the recorder as target. The recorder turns the player's calls
 * into positions counted from the first run, which the tests compare with a computed grid. Time
 * carries on between runs, so a test can change a setting in the middle of a pattern. Where rate
 * and tempo are left alone, the expected step of 5512.5 samples is that of 44100 Hz and 120 bpm.
 */
#include "engine/StepPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    struct Played
    {
        long long at;
        int slot;
        bool open;
    };

    // Records what the step player asks for, in samples from the start of the run.
    struct Recorder : StepPlayer::Target
    {
        // The call carries no time of its own. The step's sample is the sum of the spans rendered
        // so far in the block, so the player has to render up to a step before it plays it.
        void playStep (int slot, bool open) override { played.push_back ({ blockStart + position, slot, open }); }

        void renderSpan (int start, int count) override
        {
            // Together with the check in run that position ends at the block length, this proves
            // that the spans cover each block exactly once, without gaps, overlaps or empty spans.
            EXPECT_EQ (start, position) << "spans must follow each other";
            EXPECT_GT (count, 0);
            position = start + count;
        }

        void sequencerStopped (int channel) override { stops.push_back (channel); }

        std::vector<Played> played;
        std::vector<int> stops;
        long long blockStart = 0;
        int position = 0;
    };

    // The store and the per-slot settings the processor keeps.
    struct Sequencer
    {
        // The settings point into this object, so a copy would still refer to the members of the
        // one it was copied from. The fixed seed makes the tests with chances give the same result
        // on each run.
        Sequencer()
        {
            steps.clear();
            settings.steps = &steps;
            settings.extraChance = extra;
            settings.skipChance = skip;
            settings.autoplay = &autoplay;
            player.seedRandom (12345);
        }

        // Step s of the pattern plays slot s mod 10, open from step 10 on: every
        // step is told apart by what it plays.
        void everyStepDistinct (int pattern)
        {
            // Sixteen steps share ten slots, so steps 3 and 13 both play slot 3 and only the open
            // flag separates them.
            for (int s = 0; s < kStepsPerPattern; ++s)
            {
                steps.at (pattern, s, s % kNumPlayableSlots).trigger = 1;
                steps.at (pattern, s, s % kNumPlayableSlots).open = s >= kNumPlayableSlots ? 1 : 0;
            }
        }

        // Renders length samples in blocks; MIDI at positions counted from the
        // start of the first run.
        void run (long long length, int blockSize, const std::vector<std::pair<long long, juce::MidiMessage>>& midi = {})
        {
            // The last block is shorter when length is no multiple of blockSize: 30000 samples in
            // blocks of 512 end with one of 304.
            for (long long start = 0; start < length; start += blockSize)
            {
                const int count = (int) std::min<long long> (blockSize, length - start);
                juce::MidiBuffer buffer;

                // Event times count from the first run, start from this one, and the buffer wants
                // an offset into the block. With elapsed at 512, an event at 1512 falls in the
                // block that begins at 1024 and gets offset 488. Events outside this run are
                // dropped without notice.
                for (const auto& [at, message] : midi)
                    if (at >= start + elapsed && at < start + elapsed + count)
                        buffer.addEvent (message, (int) (at - start - elapsed));

                recorder.blockStart = start + elapsed;
                recorder.position = 0;
                player.renderBlock (buffer, count, settings, recorder);
                EXPECT_EQ (recorder.position, count);
            }

            // Moved on only after the loop, because start + elapsed must keep the same base for
            // all blocks of the run. Tests also read it to place an event relative to the next
            // run.
            elapsed += length;
        }

        SequencerSteps steps;
        Relaxed<float> extra[kNumSlots];
        Relaxed<float> skip[kNumSlots];
        Relaxed<bool> autoplay { false };
        StepPlayer::Settings settings;
        StepPlayer player;
        Recorder recorder;
        long long elapsed = 0;
    };

    juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, 1.0f); }

    // Where step k of a pattern started at sample 0 begins: on the sixteenth
    // grid, odd steps late by the shuffle offset.
    long long expectedStart (int k, double samplesPerStep, int shuffleOffset)
    {
        // A step plays on the first whole sample that is not before its due time. At 5512.5
        // samples per step, step 1 is due at 5512.5 and plays at 5513; with an offset of 4033 it
        // plays at 9546.
        return (long long) std::ceil (k * samplesPerStep + (k % 2 == 1 ? shuffleOffset : 0));
    }
}

TEST (StepPlayer, StepsPlayOnceInOrderOnTheGridAtEveryRateTempoShuffleAndBlockSize)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const double tempo : { 60.0, 100.0, 120.0, 180.0 })
            for (const float shuffle : { 0.0f, 0.5f, 1.0f })
                for (const int blockSize : { 1, 37, 512, 4096 })
                {
                    if (blockSize == 1 && (rate != 48000.0 || tempo != 120.0))
                        continue;  // single samples are slow; one case shows them

                    SCOPED_TRACE (testing::Message() << rate << " Hz, " << tempo << " bpm, shuffle " << shuffle
                                                     << ", blocks of " << blockSize);
                    Sequencer sequencer;
                    sequencer.everyStepDistinct (0);
                    sequencer.settings.sampleRate = rate;
                    sequencer.settings.tempo = tempo;
                    sequencer.settings.shuffle = shuffle;
                    sequencer.settings.loopMode = 1;

                    const double samplesPerStep = StepPlayer::samplesPerStep (rate, tempo);
                    // A shuffle of up to 0.005 is expected to leave the grid straight, so the
                    // helper is not asked for an offset there.
                    const int offset = shuffle > 0.005f ? StepPlayer::shuffleOffsetFor (shuffle, samplesPerStep) : 0;
                    // 35 steps wrap round the pattern twice, so a drift or a lost sample at the
                    // wrap would show in the later steps.
                    const int steps = 2 * kStepsPerPattern + 3;

                    // Ends just before step 35 is due, so exactly 35 steps fit. At 5512.5 samples
                    // per step the run has 192937 samples: step 34 plays at 187425, and step 35
                    // would come at 192938 at the earliest.
                    sequencer.run ((long long) std::ceil (samplesPerStep * steps) - 1, blockSize, { { 0, noteOn (0) } });

                    const auto& played = sequencer.recorder.played;
                    // Has to stop the test on failure, since the loop below indexes played up to
                    // steps.
                    ASSERT_EQ ((int) played.size(), steps);

                    for (int k = 0; k < steps; ++k)
                    {
                        const int step = k % kStepsPerPattern;
                        // Each start is computed from k afresh and not from the step before, so
                        // rounding errors that add up in the player cannot hide.
                        ASSERT_EQ (played[(size_t) k].at, expectedStart (k, samplesPerStep, offset)) << "step " << k;
                        ASSERT_EQ (played[(size_t) k].slot, step % kNumPlayableSlots) << "step " << k;
                        ASSERT_EQ (played[(size_t) k].open, step >= kNumPlayableSlots) << "step " << k;
                    }
                }
}

TEST (StepPlayer, StepLengthAndShuffleOffset)
{
    struct Case
    {
        double rate, tempo;
        float shuffle;
        double samplesPerStep;
        int offset;
    };

    // A step is a quarter of a beat: 44100 * 60 / 120 / 4 = 5512.5 samples. The offset does not
    // grow in proportion to the shuffle: 1 gives 4033 of 5512.5 samples, but 0.5 only 6654 of
    // 24000. In the last row an offset of 1 would leave 0.5625 samples for the short step, so 0 is
    // expected.
    for (const auto& c : { Case { 44100.0, 120.0, 1.0f, 5512.5, 4033 },
                           Case { 48000.0, 120.0, 1.0f, 6000.0, 4390 },
                           Case { 44100.0, 120.0, 0.0f, 5512.5, 0 },
                           Case { 96000.0, 60.0, 0.5f, 24000.0, 6654 },
                           Case { 44100.0, 180.0, 0.25f, 3675.0, 386 },
                           Case { 400.0, 960.0, 1.0f, 6.25, 4 },
                           Case { 160.0, 960.0, 1.0f, 2.5, 1 },   // no interval falls below one sample
                           Case { 100.0, 960.0, 1.0f, 1.5625, 0 } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.tempo << " bpm, shuffle " << c.shuffle);
        const double samplesPerStep = StepPlayer::samplesPerStep (c.rate, c.tempo);
        EXPECT_DOUBLE_EQ (samplesPerStep, c.samplesPerStep);
        EXPECT_EQ (StepPlayer::shuffleOffsetFor (c.shuffle, samplesPerStep), c.offset);
    }
}

TEST (StepPlayer, TempoChangeDuringAPatternKeepsTheStepsOnTheNewGrid)
{
    // 120 bpm, then 180 (with shuffle 1 the odd steps would have no length
    // left if the offset stayed that of 120 bpm), then 60.
    for (const float shuffle : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (shuffle);
        Sequencer sequencer;
        sequencer.everyStepDistinct (2);
        sequencer.settings.loopMode = 1;
        sequencer.settings.shuffle = shuffle;

        sequencer.settings.tempo = 120.0;
        sequencer.run (30000, 512, { { 0, noteOn (2) } });
        // The sizes taken after each run mark which entries of played belong to which tempo.
        const size_t before = sequencer.recorder.played.size();
        // At shuffle 1 the old offset of 4033 samples is longer than a whole step at the new
        // tempo, 3675 samples, so the offset has to be worked out again along with the step
        // length.
        sequencer.settings.tempo = 180.0;
        sequencer.run (40000, 512);
        const size_t during = sequencer.recorder.played.size();
        sequencer.settings.tempo = 60.0;
        sequencer.run (80000, 512);

        const auto& played = sequencer.recorder.played;
        // Takes the entries from one tempo, from up to but not including to. The first two are
        // left out, because the spacing around a change can mix both tempi. Pairs are measured
        // since shuffle moves only the odd steps: the long and the short step differ, but their
        // sum does not.
        const auto checkPairs = [&] (size_t from, size_t to, double samplesPerStep)
        {
            // Whole pairs of steps (one long, one short) last two steps.
            for (size_t k = from + 2; k + 2 < to; ++k)
            {
                const long long pair = played[k + 2].at - played[k].at;
                // Both ends are rounded up to whole samples, so a pair can be off by less than one
                // sample in either direction.
                EXPECT_NEAR ((double) pair, 2.0 * samplesPerStep, 1.0) << "step " << k;
                EXPECT_GE (played[k + 1].at - played[k].at, 1);
            }
        };

        checkPairs (0, before, 5512.5);
        checkPairs (before, during, 3675.0);
        checkPairs (during, played.size(), 11025.0);

        // Every step once, in order, across the changes.
        for (size_t k = 0; k < played.size(); ++k)
            ASSERT_EQ (played[k].slot, (int) (k % kStepsPerPattern) % kNumPlayableSlots) << k;
    }
}

TEST (StepPlayer, NotesStartPatternsAndControllersStopThem)
{
    Sequencer sequencer;
    // The three slots differ, so the slot alone tells which pattern and which step has played.
    sequencer.steps.at (1, 0, 4).trigger = 1;
    sequencer.steps.at (5, 0, 7).trigger = 1;
    sequencer.steps.at (5, 1, 8).trigger = 1;
    sequencer.settings.loopMode = 1;
    sequencer.autoplay = true;

    // Note 13 starts pattern 1 half-way through a block, at its own sample;
    // a note-off between two pattern notes does not stop the second one.
    sequencer.run (512, 512, { { 300, noteOn (13) } });
    ASSERT_EQ (sequencer.recorder.played.size(), 1u);
    EXPECT_EQ (sequencer.recorder.played[0].at, 300);
    EXPECT_EQ (sequencer.recorder.played[0].slot, 4);
    EXPECT_EQ (sequencer.player.activePattern.load(), 1);

    // Note 41 is 3 * 12 + 5 and so picks pattern 5. It comes at 1712, long before step 1 of
    // pattern 1 would be due at 5813.
    sequencer.run (20000, 512, { { 512 + 1000, juce::MidiMessage::noteOff (1, 13) }, { 512 + 1200, noteOn (41) } });
    EXPECT_EQ (sequencer.player.activePattern.load(), 5);
    ASSERT_GE (sequencer.recorder.played.size(), 3u);
    EXPECT_EQ (sequencer.recorder.played[1].at, 512 + 1200);
    EXPECT_EQ (sequencer.recorder.played[1].slot, 7);
    // Counted from the second note, which shows that the grid starts again with the new pattern:
    // 5512.5 is rounded up to 5513.
    EXPECT_EQ (sequencer.recorder.played[2].at, 512 + 1200 + 5513);
    EXPECT_EQ (sequencer.recorder.played[2].slot, 8);

    // Both stop controllers stop it and switch autoplay off.
    for (const int controller : { 123, 120 })
    {
        SCOPED_TRACE (controller);
        sequencer.autoplay = true;
        // Plays step 0 of pattern 5 and ends well before step 1, so the count taken below is
        // settled when the controller arrives.
        sequencer.run (100, 100, { { sequencer.elapsed, noteOn (5) } });
        ASSERT_TRUE (sequencer.player.sequencerPlaying.load());
        const size_t count = sequencer.recorder.played.size();
        const size_t stops = sequencer.recorder.stops.size();

        // The controller comes 10 samples into a run that would hold some eighteen more steps, so
        // any step played after the stop changes the count.
        sequencer.run (100000, 512, { { sequencer.elapsed + 10, juce::MidiMessage::controllerEvent (3, controller, 0) } });
        EXPECT_FALSE (sequencer.player.sequencerPlaying.load());
        EXPECT_EQ (sequencer.player.stepPosition.load(), 0.0);
        EXPECT_FALSE (sequencer.autoplay.load());
        EXPECT_EQ (sequencer.recorder.played.size(), count);
        ASSERT_EQ (sequencer.recorder.stops.size(), stops + 1);
        // The pattern was started on channel 1 and stopped on channel 3: the channel reported is
        // that of the controller message.
        EXPECT_EQ (sequencer.recorder.stops.back(), 3);
    }
}

TEST (StepPlayer, OneShotStopsAtStepSixteenLoopAndAutoplayRepeat)
{
    struct Case
    {
        const char* name;
        int loopMode;
        bool autoplay, hostPlaying, repeats;
    };

    // A pattern repeats when the loop mode is on, whatever the host does, or when autoplay is on
    // and the host is not playing.
    for (const auto& c : { Case { "one shot", 0, false, false, false },
                           Case { "loop", 1, false, true, true },
                           Case { "autoplay, host stopped", 0, true, false, true },
                           Case { "autoplay, host playing", 0, true, true, false } })
    {
        SCOPED_TRACE (c.name);
        Sequencer sequencer;
        sequencer.everyStepDistinct (0);
        sequencer.settings.loopMode = c.loopMode;
        sequencer.settings.hostPlaying = c.hostPlaying;
        sequencer.autoplay = c.autoplay;

        // Up to one sample before step 16 is due: all sixteen have played.
        const long long sixteen = (long long) std::ceil (16 * 5512.5);
        // 16 * 5512.5 is 88200, so this run covers samples 0 to 88199. Even a one shot still
        // counts as playing here, as it ends only when step 16 comes due.
        sequencer.run (sixteen, 333, { { 0, noteOn (0) } });
        EXPECT_EQ (sequencer.recorder.played.size(), 16u);
        EXPECT_TRUE (sequencer.player.sequencerPlaying.load());

        // Where the pattern repeats, 16536 samples hold steps 16, 17 and 18, at offsets 0, 5513
        // and 11025. Step 19 would be due at 16538, which gives the 19 entries below.
        sequencer.run (3 * 5512, 333);

        if (c.repeats)
        {
            ASSERT_EQ (sequencer.recorder.played.size(), 19u);
            // The wrap adds no gap: step 0 comes back exactly where a seventeenth step would lie
            // on the grid.
            EXPECT_EQ (sequencer.recorder.played[16].at, sixteen);
            EXPECT_EQ (sequencer.recorder.played[16].slot, 0);
            EXPECT_TRUE (sequencer.player.sequencerPlaying.load());
        }
        else
        {
            EXPECT_EQ (sequencer.recorder.played.size(), 16u);
            EXPECT_FALSE (sequencer.player.sequencerPlaying.load());
        }
    }
}

TEST (StepPlayer, StepsDueBeforeAPendingPatternStartAreLeftOut)
{
    Sequencer sequencer;
    sequencer.everyStepDistinct (0);
    sequencer.settings.loopMode = 1;
    // A block as long as the run puts everything into one renderBlock call. Only step 0 is due in
    // it.
    sequencer.run (5000, 5000, { { 0, noteOn (0) } });
    ASSERT_EQ (sequencer.recorder.played.size(), 1u);

    // Steps 1 and 2 fall in a block that ends with a new pattern note: they
    // are left out, and the new pattern starts at the note.
    sequencer.run (8000, 8000, { { 5000 + 7000, noteOn (0) } });
    // The second block covers samples 5000 to 12999. Steps 1 and 2 would be due at 5513 and 11025,
    // both before the note at 12000, so the only new entry is step 0 of the restart.
    ASSERT_EQ (sequencer.recorder.played.size(), 2u);
    EXPECT_EQ (sequencer.recorder.played[1].at, 12000);
    EXPECT_EQ (sequencer.recorder.played[1].slot, 0);
}

TEST (StepPlayer, ChancesBehaveAsChances)
{
    struct Case
    {
        const char* name;
        float extra, skip;
        bool written;
        double share, tolerance;
    };

    // The extra chance acts on steps without a trigger and the skip chance on steps with one. The
    // row with both at 1 shows that they are not applied one after the other, or nothing would be
    // left. A tolerance of 0 asks for the exact share, while 0.04 around 0.5 accepts 736 to 864 of
    // 1600 steps.
    for (const auto& c : { Case { "extra 0.5 on empty steps", 0.5f, 0.0f, false, 0.5, 0.04 },
                           Case { "extra 0.1 on empty steps", 0.1f, 0.0f, false, 0.1, 0.02 },
                           Case { "extra 1", 1.0f, 0.0f, false, 1.0, 0.0 },
                           Case { "skip 1", 0.0f, 1.0f, true, 0.0, 0.0 },
                           Case { "skip 0.5 on written steps", 0.0f, 0.5f, true, 0.5, 0.04 },
                           Case { "an extra trigger is never skipped", 1.0f, 1.0f, false, 1.0, 0.0 },
                           Case { "no chances", 0.0f, 0.0f, true, 1.0, 0.0 } })
    {
        SCOPED_TRACE (c.name);
        Sequencer sequencer;
        sequencer.settings.loopMode = 1;
        // Only slot 3 gets chances, so an entry from another slot, caught at the end, would mean
        // that a chance reached the wrong slot.
        sequencer.extra[3] = c.extra;
        sequencer.skip[3] = c.skip;

        for (int s = 0; s < kStepsPerPattern && c.written; ++s)
            sequencer.steps.at (0, s, 3).trigger = 1;

        constexpr int steps = 1600;
        // Step 1600 would be due at 8820000, one sample past the end, so exactly 1600 steps are
        // decided and the share has the right divisor.
        sequencer.run ((long long) (steps * 5512.5) - 1, 4096, { { 0, noteOn (0) } });

        const double share = (double) sequencer.recorder.played.size() / steps;
        EXPECT_NEAR (share, c.share, c.tolerance);

        for (const auto& p : sequencer.recorder.played)
            ASSERT_EQ (p.slot, 3);
    }
}

TEST (StepPlayer, RequestsFromTheMessageThreadAreTakenOverAtTheNextBlock)
{
    Sequencer sequencer;
    sequencer.steps.at (3, 0, 2).trigger = 1;
    sequencer.steps.at (7, 1, 6).trigger = 1;
    sequencer.settings.loopMode = 1;

    sequencer.player.requestPattern (1000 * 12 + 3);  // any number, mod 12
    // A request carries no sample position, so the pattern starts at the first sample of the next
    // block.
    sequencer.run (512, 512);
    ASSERT_EQ (sequencer.recorder.played.size(), 1u);
    EXPECT_EQ (sequencer.recorder.played[0].at, 0);
    EXPECT_EQ (sequencer.recorder.played[0].slot, 2);

    // Without autoplay the pattern being played stays.
    sequencer.player.requestActivePattern (7);
    sequencer.run (512, 512);
    EXPECT_EQ (sequencer.player.activePattern.load(), 3);

    // With autoplay it switches without going back to step 0.
    sequencer.autoplay = true;
    sequencer.player.requestActivePattern (7);
    // Covers samples 1024 to 7023. Step 1 is due at 5513 on the grid already running; had the
    // switch gone back to step 0, slot 6 would have played only at 6537.
    sequencer.run (6000, 512);
    EXPECT_EQ (sequencer.player.activePattern.load(), 7);
    ASSERT_EQ (sequencer.recorder.played.size(), 2u);
    EXPECT_EQ (sequencer.recorder.played[1].slot, 6);
    EXPECT_EQ (sequencer.recorder.played[1].at, 5513);

    // A page asking again and again while blocks render.
    std::atomic<bool> done { false };
    // Autoplay is still on, so both kinds of request can take effect while the blocks render. The
    // two ask for different patterns each time round.
    std::thread page ([&]
    {
        for (int i = 0; ! done.load(); ++i)
        {
            sequencer.player.requestPattern (i % 12);
            sequencer.player.requestActivePattern ((i + 5) % 12);
            (void) sequencer.player.stepPosition.load();
            std::this_thread::yield();
        }
    });

    sequencer.run (200000, 256);
    // Must come before the join, or the page thread would never leave its loop. The join must come
    // before sequencer and done go out of scope, as the thread uses both by reference.
    done = true;
    page.join();
    // Which pattern is active depends on how the threads interleave, so only the playing flag is
    // checked here. The recorder still checks the spans of each block.
    EXPECT_TRUE (sequencer.player.sequencerPlaying.load());
}
