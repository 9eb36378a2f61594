/*
 * Feeds impulses and short bursts to an echo effect and checks what process writes back into the
 * same arrays. makeEcho prepares an instance and sets its parameters, and run sends it padded
 * signals block by block. The output holds the echoes alone, without the dry input. Where sound
 * would show too little, the tests read the delay lengths, feedback, tail counter or resting state
 * directly. The two impulse tests that check levels call settleColour first, because a colour
 * still gliding would alter the repeats.
 */
#include "engine/EchoEffect.h"
#include "testhost/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    struct Settings
    {
        double stereo = 0.0;
        double colour = 1.0;
        // Two beats a second is 120 bpm; with time 0.5 the delay is one beat, or 22050 samples at
        // 44.1 kHz.
        double beatsPerSecond = 2.0;
        double level = 1.0;
        double feedback = 0.5;
        double time = 0.5;
    };

    std::unique_ptr<EchoEffect> makeEcho (double rate, const Settings& s)
    {
        auto echo = std::make_unique<EchoEffect>();
        // The delay in samples depends on the rate, so prepare comes before setParameters.
        echo->prepare (rate, 512);
        echo->setParameters (s.stereo, s.colour, s.beatsPerSecond, s.level, s.feedback, s.time);
        return echo;
    }

    struct Output
    {
        std::vector<float> left, right;
    };

    // Feeds the two signals (padded with silence to length) in blocks.
    Output run (EchoEffect& echo, std::vector<float> left, std::vector<float> right, int length, int blockSize = 512)
    {
        // Empty inputs are allowed and become pure silence, which settleColour relies on.
        left.resize ((size_t) length, 0.0f);
        right.resize ((size_t) length, 0.0f);

        for (int start = 0; start < length; start += blockSize)
            echo.process (left.data() + start, right.data() + start, std::min (blockSize, length - start));

        return { left, right };
    }

    // Lets the colour glide from its start of 0.5 to the target.
    void settleColour (EchoEffect& echo, double rate)
    {
        // Silence moves the glide along while leaving the delay lines empty.
        run (echo, {}, {}, (int) (2.0 * rate));
    }
}

TEST (EchoEffect, ImpulseReturnsAfterTheDelayAtLevelThenAtFeedbackPowers)
{
    struct Case
    {
        double level, feedback;
    };

    for (const auto& c : { Case { 1.0, 0.5 }, Case { 0.7, 0.8 }, Case { 1.0, 0.0 } })
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << " feedback " << c.feedback);
        Settings settings;
        settings.level = c.level;
        settings.feedback = c.feedback;
        auto echo = makeEcho (44100.0, settings);
        settleColour (*echo, 44100.0);

        constexpr int delay = 22050;  // 120 bpm, time 0.5, 44.1 kHz
        const auto out = run (*echo, { 1.0f }, { 1.0f }, 4 * delay + 10);

        for (int i = 0; i < (int) out.left.size(); ++i)
        {
            const int repeat = i / delay;
            // At level 0.7 and feedback 0.8 the repeats are 0.7 at sample 22050, 0.56 at 44100 and
            // 0.448 at 66150. With feedback 0, pow (0, 0) is 1, so the first repeat still comes at
            // full level and the later ones are 0.
            const double expected = (i % delay == 0 && repeat >= 1) ? c.level * std::pow (c.feedback, repeat - 1) : 0.0;
            ASSERT_NEAR (out.left[(size_t) i], expected, 1.0e-6) << "sample " << i;
            ASSERT_NEAR (out.right[(size_t) i], expected, 1.0e-6) << "sample " << i;
        }
    }
}

TEST (EchoEffect, DelayFollowsTempoTimeAndStereo)
{
    struct Case
    {
        double rate, bpm, time, stereo;
        int left, right;
    };

    const int longest = EchoEffect::kLineLength - 1;

    // Time 1.0 stands for two beats, so the delay is rate * 2 * time / beatsPerSecond, rounded. At
    // 180 bpm and time 0.25 that is 48000 * 0.5 / 3 = 8000 samples, and stereo 0.5 shifts the
    // sides by 2.5 per cent, to 7800 and 8200. At time 0 the minimum of 22050 / 64 = 344.5 gives
    // 345 on both sides, with no stereo spread.
    for (const auto& c : {
             Case { 44100.0, 120.0, 0.5, 0.0, 22050, 22050 },
             Case { 44100.0, 120.0, 0.5, 1.0, 20948, 23153 },   // plus and minus 5 per cent
             Case { 44100.0, 60.0, 1.0, 0.0, 88200, 88200 },
             Case { 48000.0, 180.0, 0.25, 0.5, 7800, 8200 },
             Case { 96000.0, 100.0, 0.5, 0.0, 57600, 57600 },
             Case { 44100.0, 120.0, 0.0, 1.0, 345, 345 },       // a sixty-fourth of a beat at least
             Case { 48000.0, 960.0, 0.001, 0.0, 47, 47 },
             Case { 96000.0, 30.0, 1.0, 0.0, longest, longest }, // beyond the line: as long as it holds
             Case { 44100.0, 0.6, 1.0, 1.0, longest, longest },
         })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.bpm << " bpm, time " << c.time << ", stereo " << c.stereo);
        Settings settings;
        settings.beatsPerSecond = c.bpm / 60.0;
        settings.time = c.time;
        settings.stereo = c.stereo;
        auto echo = makeEcho (c.rate, settings);

        EXPECT_EQ (echo->delayLeftSamples, c.left);
        EXPECT_EQ (echo->delayRightSamples, c.right);
    }
}

TEST (EchoEffect, ADelayLongerThanTheLineIsHeardAtTheLineLengthNotEarlier)
{
    Settings settings;
    settings.beatsPerSecond = 0.5;  // 30 bpm at 96 kHz: two beats are 384000 samples
    settings.time = 1.0;
    settings.feedback = 0.0;
    auto echo = makeEcho (96000.0, settings);
    settleColour (*echo, 96000.0);

    const auto out = run (*echo, { 1.0f }, { 1.0f }, EchoEffect::kLineLength + 10);

    // With feedback 0 the impulse returns once, at the longest delay the line can hold. A delay of
    // 384000 wrapped round the line would show up earlier.
    for (int i = 0; i < (int) out.left.size(); ++i)
        ASSERT_NEAR (out.left[(size_t) i], i == EchoEffect::kLineLength - 1 ? 1.0f : 0.0f, 1.0e-6f) << i;
}

TEST (EchoEffect, FeedbackIsKeptBelowOne)
{
    struct Case
    {
        double given, kept;
    };

    auto echo = makeEcho (44100.0, {});

    // A feedback of 1 is lowered to 0.99 so that the repeats die away, but values outside 0 to 1
    // become 0, not the nearest limit. NaN comes after 0.75, so its 0 can't be a left-over.
    for (const auto& c : { Case { 1.0, 0.99 }, Case { 1.2, 0.0 }, Case { -0.1, 0.0 }, Case { 0.75, 0.75 },
                           Case { std::nan (""), 0.0 } })
    {
        echo->setParameters (0.0, 1.0, 2.0, 1.0, c.given, 0.5);
        EXPECT_EQ (echo->feedback, c.kept) << c.given;
    }
}

TEST (EchoEffect, TailOutlastsTheInputAndEndsAtEveryBlockSize)
{
    // An impulse, then silence: the tail counter stays up while the repeats
    // are audible and for a while after, then reaches 0, whatever the block
    // size (blocks below ten samples included).
    for (const int blockSize : { 1, 7, 64, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        Settings settings;
        settings.feedback = 0.5;
        auto echo = makeEcho (44100.0, settings);

        std::vector<float> left ((size_t) blockSize, 0.0f), right ((size_t) blockSize, 0.0f);
        left[0] = right[0] = 1.0f;
        long long processed = 0;
        long long lastAudible = -1;
        long long ended = -1;

        while (processed < 60LL * 44100)
        {
            echo->process (left.data(), right.data(), blockSize);

            // The arrays now hold the output. lastAudible takes the start of the block, so it is
            // exact to one block.
            for (const float x : left)
                if (std::abs (x) > 0.005f)
                    lastAudible = processed;

            processed += blockSize;
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);

            // No end is accepted within the first second: the first repeat returns at sample
            // 22050, and a counter that is still low before then must not count.
            if (echo->tailCounter <= 0 && processed > 44100)
            {
                ended = processed;
                break;
            }
        }

        ASSERT_GT (ended, 0) << "the tail never ended";
        EXPECT_GT (lastAudible, 3 * 22050);
        EXPECT_GT (ended, lastAudible + 5 * 44100);
        EXPECT_LT (ended, lastAudible + 30 * 44100);
    }
}

TEST (EchoEffect, InstancesCountTheirTailsIndependently)
{
    // Two echoes driven alternately keep the tail of one alone: neither
    // advances the other's scanning turn.
    const auto tailEnd = [] (int instances)
    {
        std::vector<std::unique_ptr<EchoEffect>> echoes;

        for (int i = 0; i < instances; ++i)
            echoes.push_back (makeEcho (44100.0, {}));

        std::vector<float> left (256, 0.0f), right (256, 0.0f);

        for (int block = 0; block < 100000; ++block)
        {
            for (auto& echo : echoes)
            {
                std::fill (left.begin(), left.end(), 0.0f);
                std::fill (right.begin(), right.end(), 0.0f);
                left[0] = right[0] = block == 0 ? 1.0f : 0.0f;
                echo->process (left.data(), right.data(), 256);
            }

            // The result is a block number, so equal results mean that the tails end in the same
            // block of 256 samples.
            if (block > 0 && echoes[0]->tailCounter <= 0)
                return block;
        }

        return -1;
    };

    const int alone = tailEnd (1);
    // Rules out -1, on which the comparisons below would also agree if no tail ever ended.
    EXPECT_GT (alone, 0);
    EXPECT_EQ (tailEnd (2), alone);
    EXPECT_EQ (tailEnd (3), alone);
}

TEST (EchoEffect, RestsWhenSilentWithoutChangingTheSound)
{
    // Hits, a long silence, and hits again: an echo that rests once its
    // lines are silent plays what one that keeps running plays.
    constexpr int second = 44100;
    Settings settings;
    settings.colour = 0.3;
    settings.stereo = 0.7;
    settings.feedback = 0.6;
    auto resting = makeEcho (44100.0, settings);
    auto running = makeEcho (44100.0, settings);
    running->rest.neverRest = true;

    std::vector<float> left ((size_t) (50 * second), 0.0f);

    for (const int at : { 0, 1000, 40 * second, 40 * second + 3333 })
        for (int i = 0; i < 500; ++i)
            left[(size_t) (at + i)] = 0.5f * std::sin (0.05f * (float) i);

    auto right = left;
    // process overwrites its input, so both echoes need their own copies of the same signal.
    auto restingLeft = left, restingRight = right, runningLeft = left, runningRight = right;
    bool restedInTheGap = false;

    for (int start = 0; start < (int) left.size(); start += 512)
    {
        const int count = std::min (512, (int) left.size() - start);
        resting->process (restingLeft.data() + start, restingRight.data() + start, count);
        running->process (runningLeft.data() + start, runningRight.data() + start, count);

        // This window is the last ten seconds of the gap, long after the early hits and before
        // those at 40 seconds.
        if (start > 30 * second && start < 40 * second)
            restedInTheGap = restedInTheGap || resting->isResting();
    }

    EXPECT_TRUE (restedInTheGap);
    // The hits at 40 seconds must have woken the echo, and it must still be running ten seconds
    // later.
    EXPECT_FALSE (resting->isResting());

    float largestDifference = 0.0f, largestAfterGap = 0.0f;

    for (size_t i = 0; i < left.size(); ++i)
    {
        largestDifference = std::max ({ largestDifference, std::abs (restingLeft[i] - runningLeft[i]),
                                        std::abs (restingRight[i] - runningRight[i]) });

        // Two silent outputs would also match, so the sound after the gap has to be loud enough as
        // well.
        if (i > (size_t) (40 * second))
            largestAfterGap = std::max (largestAfterGap, std::abs (restingLeft[i]));
    }

    EXPECT_LT (largestDifference, 1.0e-6f);
    EXPECT_GT (largestAfterGap, 0.1f);
}

TEST (EchoEffect, LowLevelClearsTheLinesAndNothingAllocatesWhileProcessing)
{
    auto echo = makeEcho (44100.0, {});
    std::vector<float> left (512, 0.0f), right (512, 0.0f);
    left[0] = right[0] = 1.0f;
    long allocations = 0;

    {
        // The echo and the vectors are made before counting starts, so their allocations stay out.
        // The count is read inside the scope and checked after it.
        const allocationCounter::Scope counting;
        allocationCounter::resetThisThread();

        for (int block = 0; block < 100; ++block)
        {
            // Changing the rate at each block moves the delay between about 4410 and 9600 samples,
            // which has to work within the memory already held.
            echo->setSampleRate (block % 2 == 0 ? 44100.0 : 96000.0);
            echo->setParameters (0.5, 0.5, 2.0, 1.0, 0.9, 0.1);
            echo->process (left.data(), right.data(), 512);
        }

        allocations = allocationCounter::allocationsOnThisThread();
    }

    EXPECT_EQ (allocations, 0);

    // Level 0 empties the delay lines, and the next call turns the sound back on. The 44100 silent
    // samples that follow span more than four delays of about 9600, so anything left in the lines
    // would be heard.
    echo->setParameters (0.5, 0.5, 2.0, 0.0, 0.9, 0.1);
    echo->setParameters (0.5, 0.5, 2.0, 1.0, 0.9, 0.1);
    std::fill (left.begin(), left.end(), 0.0f);
    std::fill (right.begin(), right.end(), 0.0f);
    const auto out = run (*echo, left, right, 44100);

    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_EQ (out.left[i], 0.0f) << i;

    // Without prepare, process writes silence over the input instead of leaving it in place.
    EchoEffect unprepared;
    left[0] = 1.0f;
    unprepared.process (left.data(), right.data(), 512);
    EXPECT_EQ (left[0], 0.0f);
}
