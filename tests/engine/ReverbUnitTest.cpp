#include "engine/ReverbUnit.h"
#include "testhost/AllocationCounter.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <memory>

using namespace dsptest;

namespace
{
    struct Controls
    {
        float size = 0.2f;
        float colour = 0.4f;
        float gate = 0.0f;
        float ducking = 0.45f;
    };

    std::unique_ptr<ReverbUnit> makeReverb (double rate, const Controls& controls = {})
    {
        auto reverb = std::make_unique<ReverbUnit>();
        reverb->prepare (rate, 512);
        reverb->setControls (controls.size, controls.colour, controls.gate, controls.ducking);
        return reverb;
    }

    // Runs a stereo signal through in blocks and returns the output.
    juce::AudioBuffer<float> run (ReverbUnit& reverb, juce::AudioBuffer<float> signal, int blockSize = 512)
    {
        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
            reverb.process (signal, start, juce::jmin (blockSize, signal.getNumSamples() - start));

        return signal;
    }

    juce::AudioBuffer<float> impulse (int length, float left, float right, int at = 0)
    {
        juce::AudioBuffer<float> buffer (2, length);
        buffer.clear();
        buffer.setSample (0, at, left);
        buffer.setSample (1, at, right);
        return buffer;
    }

    double energy (const juce::AudioBuffer<float>& buffer, int start, int count)
    {
        double sum = 0.0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < start + count; ++i)
                sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);

        return sum;
    }

    int firstAbove (const juce::AudioBuffer<float>& buffer, int channel, float level)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (std::abs (buffer.getSample (channel, i)) > level)
                return i;

        return -1;
    }
}

TEST (ReverbUnit, ImpulseGivesAFiniteDecayingTailThatGrowsWithSize)
{
    constexpr int second = 44100;
    double previousLate = 0.0;

    for (const float size : { 0.0f, 0.3f, 0.6f, 1.0f })
    {
        SCOPED_TRACE (size);
        auto reverb = makeReverb (44100.0, { size, 0.4f, 0.0f, 0.45f });
        const auto out = run (*reverb, impulse (4 * second, 1.0f, 1.0f));

        for (int ch = 0; ch < 2; ++ch)
            ASSERT_TRUE (allFinite (out.getReadPointer (ch), out.getNumSamples()));

        const double early = energy (out, 0, second / 2);
        const double late = energy (out, second, second);
        const double last = energy (out, 3 * second, second);

        EXPECT_GT (early, 0.0);
        EXPECT_LT (late, early);
        EXPECT_LT (last, late);
        EXPECT_GT (late, previousLate);
        previousLate = late;
    }
}

TEST (ReverbUnit, ALeftImpulseReachesTheRightOutputFirst)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto reverb = makeReverb (rate);
        const auto out = run (*reverb, impulse (30000, 1.0f, 0.0f));

        const int right = firstAbove (out, 1, 1.0e-6f);
        const int left = firstAbove (out, 0, 1.0e-6f);

        ASSERT_GE (right, 0);
        ASSERT_GE (left, 0);
        // The right side hears the left tank's first tap within a few
        // samples; the left side waits for what the stages carry on to the
        // left feedback tap.
        EXPECT_LT (right, 50);
        EXPECT_GT (left, 1000);
    }
}

TEST (ReverbUnit, GateCutsTheTailOnceTheWetSignalFallsBelowItsThreshold)
{
    constexpr int second = 44100;

    // A loud second of noise, then silence.
    const auto burst = [&]
    {
        juce::AudioBuffer<float> buffer (2, 4 * second);
        buffer.clear();
        juce::Random random (7);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < second; ++i)
                buffer.setSample (ch, i, 0.9f * (random.nextFloat() * 2.0f - 1.0f));

        return buffer;
    }();

    auto open = makeReverb (44100.0, { 0.8f, 0.6f, 0.0f, 0.0f });
    auto gated = makeReverb (44100.0, { 0.8f, 0.6f, 0.8f, 0.0f });
    const auto openOut = run (*open, burst);
    const auto gatedOut = run (*gated, burst);

    // While the burst lasts the wet signal keeps passing gate^3 / 4 and the
    // gate stays open: both sound alike.
    EXPECT_NEAR (energy (gatedOut, second / 2, second / 2) / energy (openOut, second / 2, second / 2), 1.0, 0.1);

    // Well after it the gated tail is gone, the open one still rings.
    const double openTail = energy (openOut, 5 * second / 2, second / 2);
    EXPECT_GT (openTail, 1.0e-2);
    EXPECT_LT (energy (gatedOut, 5 * second / 2, second / 2), openTail * 1.0e-3);
}

TEST (ReverbUnit, DuckingLowersTheWetSignalUnderTheDryInput)
{
    constexpr int length = 44100;
    const auto dry = stereo (sine (200.0, 0.5f, length));

    std::vector<double> wetRms;

    for (const float ducking : { 0.0f, 0.5f, 1.0f })
    {
        auto reverb = makeReverb (44100.0, { 0.5f, 0.5f, 0.0f, ducking });
        const auto out = run (*reverb, dry);
        wetRms.push_back (std::sqrt (energy (out, length / 2, length / 2)));
    }

    // Ducking 0 leaves the wet signal alone (it never reaches 0.6 here);
    // more ducking lowers it further.
    EXPECT_LT (wetRms[1], wetRms[0] * 0.8);
    EXPECT_LT (wetRms[2], wetRms[1] * 0.8);
}

TEST (ReverbUnit, RateDependentSettingsFollowTheRate)
{
    struct Case
    {
        double rate;
        float highPass;
    };

    // A unit moved between rates, as a host does when it changes the rate:
    // each rate gets its own high-pass, the slowest rates none at all.
    ReverbUnit reverb;
    reverb.prepare (44100.0, 512);

    for (const auto& c : { Case { 44100.0, 0.003644f }, Case { 32000.0, 0.0f }, Case { 96000.0, 0.002122f },
                           Case { 40000.0, 0.0f }, Case { 48000.0, 0.003644f }, Case { 80000.0, 0.002122f },
                           Case { 22050.0, 0.0f } })
    {
        SCOPED_TRACE (c.rate);
        reverb.setSampleRate (c.rate);
        EXPECT_EQ (reverb.highPassCoefficientLeft, c.highPass);
        EXPECT_EQ (reverb.highPassCoefficientRight, c.highPass);
        EXPECT_EQ (reverb.inputLimiter.holdLength, juce::roundToInt (50.0 * c.rate / 44100.0));
    }
}

TEST (ReverbUnit, DuckerAndLimitersKeepTheirTimesAtEveryRate)
{
    // The ducker's recovery from half gain and the input limiter's hold after
    // one loud sample last the same time in seconds at every rate.
    std::vector<double> recoveryTimes, holdTimes;

    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto reverb = makeReverb (rate);
        float left = 2.0f, right = 0.0f;
        reverb->process (&left, &right, 1);
        reverb->duckLevel = 0.5f;

        int held = 0;
        int recovered = 0;

        for (int i = 1; i < (int) rate && reverb->duckLevel <= 0.9f; ++i)
        {
            left = right = 0.0f;
            reverb->process (&left, &right, 1);
            held += reverb->inputLimiter.holdCounter > 0.0f ? 1 : 0;
            recovered = i;
        }

        recoveryTimes.push_back (recovered / rate);
        holdTimes.push_back (held / rate);
    }

    // 0.9998 per sample at 44.1 kHz takes ln 0.2 / ln 0.9998 samples from 0.5 to 0.9.
    EXPECT_NEAR (recoveryTimes[0], std::log (0.2) / std::log (0.9998) / 44100.0, 2.0 / 44100.0);
    EXPECT_NEAR (recoveryTimes[1], recoveryTimes[0], 2.0 / 44100.0);
    EXPECT_NEAR (holdTimes[0], 50.0 / 44100.0, 1.5 / 44100.0);
    EXPECT_NEAR (holdTimes[1], holdTimes[0], 1.5 / 44100.0);
}

TEST (ReverbUnit, RestsAfterTheTailWithoutChangingTheSound)
{
    // Hits, silence long enough for the tail to die, and hits again, at the
    // default gate and with a gate: the resting unit gives the same output
    // as one that keeps computing the tank throughout.
    constexpr int second = 44100;

    for (const float gate : { 0.0f, 0.3f })
    {
        SCOPED_TRACE (gate);
        const Controls controls { 0.5f, 0.6f, gate, 0.45f };
        auto resting = makeReverb (44100.0, controls);
        auto running = makeReverb (44100.0, controls);
        running->rest.neverRest = true;

        juce::AudioBuffer<float> signal (2, 24 * second);
        signal.clear();
        const auto hit = sine (120.0, 0.8f, 2000);

        for (const int at : { 0, 3000, 20 * second, 20 * second + 5000 })
            for (int ch = 0; ch < 2; ++ch)
                signal.copyFrom (ch, at, hit.data(), (int) hit.size());

        bool restedInTheGap = false;
        auto restingOut = signal;
        auto runningOut = signal;

        for (int start = 0; start < signal.getNumSamples(); start += 256)
        {
            resting->process (restingOut, start, 256);
            running->process (runningOut, start, 256);

            if (start > 15 * second && start < 20 * second)
                restedInTheGap = restedInTheGap || resting->isResting();
        }

        EXPECT_TRUE (restedInTheGap);
        EXPECT_FALSE (resting->isResting());

        float largestDifference = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < signal.getNumSamples(); ++i)
                largestDifference = std::max (largestDifference,
                                              std::abs (restingOut.getSample (ch, i) - runningOut.getSample (ch, i)));

        EXPECT_LT (largestDifference, 1.0e-5f);
        EXPECT_GT (energy (restingOut, 20 * second, second), 1.0e-3);
    }
}

TEST (ReverbUnit, SilenceBeforePrepareAndNoAllocationWhileProcessing)
{
    ReverbUnit unprepared;
    auto signal = impulse (512, 1.0f, 1.0f);
    unprepared.process (signal, 0, 512);
    EXPECT_EQ (signal.getMagnitude (0, 512), 0.0f);

    auto reverb = makeReverb (48000.0);
    auto block = impulse (512, 0.5f, 0.5f);
    long allocations = 0;

    {
        const allocationCounter::Scope counting;
        allocationCounter::resetThisThread();

        for (int i = 0; i < 200; ++i)
        {
            reverb->setSampleRate (i % 2 == 0 ? 48000.0 : 96000.0);
            reverb->setControls (0.5f, 0.5f, 0.1f, 0.5f);
            reverb->process (block, 0, 512);
        }

        allocations = allocationCounter::allocationsOnThisThread();
    }

    EXPECT_EQ (allocations, 0);
}
