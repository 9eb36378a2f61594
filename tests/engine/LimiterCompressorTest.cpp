#include "engine/BusCompressor.h"
#include "engine/PeakLimiter.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <random>

using namespace dsptest;

namespace
{
    // As the buses set theirs up at 44.1 kHz: a 10 ms hold and an 8 Hz release.
    PeakLimiter busLimiter()
    {
        PeakLimiter limiter;
        limiter.holdLength = 441;
        limiter.release = 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 8.0f / 44100.0f);
        return limiter;
    }

    std::vector<float> compress (std::vector<float> samples, float amount)
    {
        BusCompressor compressor;
        compressor.process (amount, samples.data(), (int) samples.size());
        return samples;
    }
}

TEST (PeakLimiter, PeakSetsTheGainAndHoldsItForHalfTheHold)
{
    auto limiter = busLimiter();
    float peakSample = 2.0f;
    limiter.process (1.0f, &peakSample, 1, 1.0f);

    EXPECT_EQ (peakSample, 1.0f);
    EXPECT_EQ (limiter.gain, 0.5f);
    EXPECT_EQ (limiter.holdCounter, 441.0f);

    // The counter runs down from 441; while it is at least 220 the gain stays.
    std::vector<float> quiet (2000, 0.1f);
    limiter.process (1.0f, quiet.data(), (int) quiet.size(), 1.0f);

    for (int i = 0; i < 221; ++i)
        ASSERT_EQ (quiet[(size_t) i], 0.05f) << i;

    // Second half: the gain creeps up at a sixteenth of the release speed,
    // then recovers at full speed once the hold is over.
    EXPECT_GT (quiet[221], 0.05f);
    const float endOfHold = quiet[439] / 0.1f;
    EXPECT_LT (endOfHold, 0.52f);
    EXPECT_GT (quiet[1999] / 0.1f, 0.9f);

    // In single precision the last step below 1 is too small to take, so the
    // gain rests a hair below unity.
    std::vector<float> more (44100, 0.1f);
    limiter.process (1.0f, more.data(), (int) more.size(), 1.0f);
    EXPECT_NEAR (limiter.gain, 1.0f, 1.0e-4f);
}

TEST (PeakLimiter, CeilingRampsAcrossTheBlock)
{
    struct Case { float start, end; int sample; float ceiling; };
    const Case cases[] = {
        { 0.8f, 0.6f, 0, 0.8f }, { 0.8f, 0.6f, 50, 0.7f }, { 0.8f, 0.6f, 99, 0.602f },
        { 0.6f, 0.8f, 50, 0.7f }, { 0.7f, 0.7f, 50, 0.7f },
        // a block that starts at exactly 1 stays at 1
        { 1.0f, 0.6f, 0, 1.0f }, { 1.0f, 0.6f, 99, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Each sample a new, louder peak, so that every one sits on the ceiling.
        auto limiter = busLimiter();
        std::vector<float> loud (100);

        for (size_t i = 0; i < loud.size(); ++i)
            loud[i] = 10.0f + (float) i;

        limiter.process (c.start, loud.data(), (int) loud.size(), c.end);
        EXPECT_NEAR (loud[(size_t) c.sample], c.ceiling, 1.0e-5f) << c.start << " to " << c.end << " at " << c.sample;
    }
}

TEST (PeakLimiter, NeverPassesTheCeiling)
{
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> noise (-3.0f, 3.0f);
    std::vector<float> signal (44100);

    for (auto& s : signal)
        s = noise (generator);

    for (const float ceiling : { 1.0f, 0.8f, 0.6f })
    {
        auto output = signal;
        auto limiter = busLimiter();
        limiter.process (ceiling, output.data(), (int) output.size(), ceiling);
        EXPECT_LE (peak (output.data(), (int) output.size()), ceiling * (1.0f + 1.0e-6f)) << ceiling;
    }

    // Below the ceiling a limiter at rest is transparent.
    auto soft = sine (100.0, 0.5f, 4096);
    auto output = soft;
    auto limiter = busLimiter();
    limiter.process (1.0f, output.data(), (int) output.size(), 1.0f);
    EXPECT_EQ (output, soft);

    float untouched = 5.0f;
    limiter.process (0.8f, &untouched, 0, 0.6f);
    EXPECT_EQ (untouched, 5.0f);
}

TEST (BusCompressor, AmountZeroKeepsUnityGainAndAThresholdOfOne)
{
    const auto belowThreshold = sine (100.0, 0.9f, 8192);
    EXPECT_EQ (compress (belowThreshold, 0.0f), belowThreshold);

    const auto loud = compress (std::vector<float> (88200, 2.0f), 0.0f);
    EXPECT_NEAR (loud.back(), 1.0f, 1.0e-3f);
    EXPECT_GT (loud.front(), 1.99f);
}

TEST (BusCompressor, AmountOneDoublesTheInputAndPullsItTowardsATenth)
{
    // Below the threshold of 0.1 the input is only doubled.
    const auto quiet = compress (std::vector<float> (8192, 0.02f), 1.0f);
    EXPECT_NEAR (quiet.back(), 0.04f, 1.0e-6f);

    const auto loud = compress (std::vector<float> (88200, 0.5f), 1.0f);
    EXPECT_NEAR (loud.front(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (loud.back(), 0.1f, 1.0e-3f);
}

TEST (BusCompressor, GainRecoversWhenTheSignalFalls)
{
    BusCompressor compressor;
    std::vector<float> loud (44100, 0.8f);
    compressor.process (0.5f, loud.data(), (int) loud.size());
    const float squeezed = compressor.smoothed;
    EXPECT_LT (squeezed, 0.6f);

    std::vector<float> quiet (88200, 0.01f);
    compressor.process (0.5f, quiet.data(), (int) quiet.size());
    EXPECT_NEAR (compressor.smoothed, 1.0f, 1.0e-3f);
    EXPECT_EQ (compressor.target, 1.0f);
    EXPECT_FLOAT_EQ (compressor.inputGain, 1.5f);
}

TEST (BusCompressor, OutputStaysFinite)
{
    const std::vector<float> signals[] = { std::vector<float> (4096, 0.0f), std::vector<float> (4096, 1.0f),
                                           std::vector<float> (4096, -1.0f), sine (60.0, 1.0f, 4096) };

    for (const auto& signal : signals)
        for (const float amount : { 0.0f, 0.1f, 0.5f, 1.0f })
        {
            const auto output = compress (signal, amount);
            EXPECT_TRUE (allFinite (output.data(), (int) output.size())) << amount;
            EXPECT_LE (peak (output.data(), (int) output.size()), 2.0f) << amount;
        }
}
