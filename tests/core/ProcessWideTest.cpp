/*
 * Checks values that the whole process shares, such as the sample rate atomics, the hold lengths
 * and the note frequency table, and then the Random15 generator. Preparing a TestHost overwrites
 * the shared rate values and they outlive the test that did it, so the check of the starting
 * values depends on running before such a test. The generator tests use local objects with fixed
 * seeds and do not depend on order.
 */
#include "core/ProcessWide.h"
#include "core/Random15.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <set>

TEST (ProcessWide, EngineStartsAt44100WithRatioOne)
{
    // The starting rates cannot be seen again once a host has been prepared, so the test skips
    // instead of failing on the order of the run.
    if (TestHost::anyPreparedInThisProcess())
        GTEST_SKIP() << "an earlier test in this process prepared an instance";

    EXPECT_EQ (currentSampleRate.load(), 44100.0);
    EXPECT_EQ (currentSampleRateFloat.load(), 44100.0f);
    EXPECT_EQ (sampleRateRatio.load(), 1.0f);
    EXPECT_EQ (hostTempo.load(), 120.0);
}

TEST (ProcessWide, HoldConstantsIgnoreTheHostRate)
{
    TestHost host;
    host.prepare (96000.0, 512);

    EXPECT_EQ (currentSampleRate.load(), 96000.0);
    EXPECT_EQ (currentSampleRateFloat.load(), 96000.0f);
    // The ratio is the host rate over 44100: 96000 / 44100 = 2.17687.
    EXPECT_NEAR (sampleRateRatio.load(), 2.1769f, 1.0e-4f);
    // Compared after preparing at 96000, so a hold scaled by the ratio would show: 1102 would
    // become about 2399.
    EXPECT_EQ (voiceLimiterHold, 1102);
    EXPECT_EQ (kickLimiterHoldA, 1470);
    EXPECT_EQ (kickLimiterHoldB, 2205);
}

TEST (ProcessWide, NoteTableKeepsTheRoundingOfRepeatedMultiplication)
{
    TestHost host;

    EXPECT_EQ (noteFrequencies[0], 8.175798915643709);
    // Exact on purpose. Computing each note from 440 directly would give 440 here, while stepping
    // up from note 0 carries its rounding along.
    EXPECT_EQ (noteFrequencies[69], 440.00000000000114);
    EXPECT_NEAR (noteFrequencies[127], 12543.854, 1.0e-3);

    for (int i = 1; i < 128; ++i)
        EXPECT_EQ (noteFrequencies[i], noteFrequencies[i - 1] * 1.0594630943592953) << i;
}

TEST (ProcessWide, SelectableTypesLeaveOutTheEmptySlot)
{
    EXPECT_EQ (selectableInstrumentTypes, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 }));
}

TEST (Random15, CoversTheFifteenBitRangeAndIsNotConstant)
{
    Random15 generator (5);
    // Each bound starts at the opposite end of the range, so the draws themselves have to move it.
    int lowest = Random15::maxValue, highest = 0;
    std::set<int> seen;
    double sum = 0;

    for (int i = 0; i < 100000; ++i)
    {
        const int v = generator.next();
        ASSERT_GE (v, 0);
        ASSERT_LE (v, Random15::maxValue);
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
        seen.insert (v);
        sum += v;
    }

    EXPECT_LT (lowest, 100);
    EXPECT_GT (highest, 32667);
    EXPECT_GT (seen.size(), 30000u);
    // 16383.5 is the middle of 0 to 32767.
    EXPECT_NEAR (sum / 100000.0, 16383.5, 200.0);
}

TEST (Random15, FollowsTheClassicLinearCongruentialStep)
{
    // Three fixed outputs pin the seeding and the step: a generator with the same range and spread
    // but other constants would pass the test above and fail here.
    Random15 generator (1);
    EXPECT_EQ (generator.next(), 41);
    EXPECT_EQ (generator.next(), 18467);
    EXPECT_EQ (generator.next(), 6334);
}
