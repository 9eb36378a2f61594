/*
 * Hands buffers straight to limitOutput, and in one test renders a note through the engine, to pin
 * down a limiter whose gain drops within a single sample and then creeps back towards 1. Each
 * channel of the main pair has its own gain, kept in the processor, so one call's result depends
 * on the calls before it. The expected gains are built by repeating the recovery formula beside
 * the limiter, and several comparisons are exact, so a change in its rounding shows up as a
 * failure.
 */
#include "plugin/PluginProcessor.h"
#include "testhost/TestHost.h"

#include "engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    juce::AudioBuffer<float> constant (int channels, int length, float value)
    {
        juce::AudioBuffer<float> buffer (channels, length);

        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, length);

        return buffer;
    }

    // One sample of recovery, worked out in double and rounded to float last, because the exact
    // comparisons depend on that rounding. 0.5 gives 0.49995 + 0.0001 = 0.50005, and 1 stays at 1.
    float recovered (float gain) { return (float) ((double) gain * 0.9999 + 0.0001); }
}

TEST (OutputLimiter, APeakDropsTheGainAtOnceAndItRecoversByTheFormula)
{
    TestHost host;
    auto& p = host.tymba();

    auto buffer = constant (2, 4, 0.5f);
    // 2.0 needs a gain of 0.5 to land on 1.0; the gain then recovers once before the next sample
    // is scaled.
    buffer.setSample (0, 0, 2.0f);
    p.limitOutput (buffer);

    EXPECT_EQ (buffer.getSample (0, 0), 1.0f);
    float gain = recovered (0.5f);
    EXPECT_FLOAT_EQ (gain, 0.50005f);

    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), 0.5f * gain) << i;
        gain = recovered (gain);
    }

    // Four recoveries have run for four samples, so the stored gain is the one the next block's
    // first sample will get.
    EXPECT_EQ (p.getOutputLimiterGain (0), gain);

    // The right channel has its own gain.
    EXPECT_EQ (buffer.getSample (1, 0), 0.5f);
    EXPECT_EQ (p.getOutputLimiterGain (1), 1.0f);
}

TEST (OutputLimiter, HalfScalePassesBitExactlyAndLoudSignalsStayAtFullScale)
{
    struct Case { float amplitude; bool sine; };
    const Case cases[] = { { 0.5f, false }, { -0.5f, false }, { 1.0f, false }, { 3.0f, false }, { 3.0f, true },
                           { 100.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.amplitude);
        TestHost host;
        auto& p = host.tymba();
        auto buffer = constant (3, 20000, c.amplitude);

        if (c.sine)
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, c.amplitude * (float) std::sin (0.05 * i));

        const auto input = buffer;
        p.limitOutput (buffer);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_LE (buffer.getMagnitude (ch, 0, buffer.getNumSamples()), 1.0f);

            // 1.0 itself is not over the limit, so it too must come back bit for bit; louder cases
            // are held to the ceiling alone.
            if (std::abs (c.amplitude) <= 1.0f)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
            }
        }

        // Only the main pair is limited.
        for (int i = 0; i < buffer.getNumSamples(); i += 97)
            ASSERT_EQ (buffer.getSample (2, i), input.getSample (2, i));
    }
}

TEST (OutputLimiter, TheGainCarriesOverBlocksAndPreparation)
{
    TestHost host;
    auto& p = host.tymba();
    host.prepare (44100.0, 64);

    // A peak of 4.0 sets the gain to 0.25, and the one recovery after it leaves 0.250075.
    auto loud = constant (2, 1, 4.0f);
    p.limitOutput (loud);
    EXPECT_EQ (p.getOutputLimiterGain (0), recovered (0.25f));

    // Neither call may reset the gain: 0.5 still leaves as about 0.125.
    host.release();
    host.prepare (44100.0, 64);
    auto quiet = constant (2, 1, 0.5f);
    p.limitOutput (quiet);
    EXPECT_EQ (quiet.getSample (0, 0), 0.5f * recovered (0.25f));
}

TEST (OutputLimiter, HoldsTheRenderedMainPairAtFullScale)
{
    enginetest::Engine engine;
    engine.setPanAndVolume (0, 0.5, 1.0);
    engine.inject (0, 5.0f, -5.0f);

    const auto out = engine.host.render (4096, { enginetest::noteAt (0, 0) });
    EXPECT_FLOAT_EQ (out.getMagnitude (0, 0, 4096), 1.0f);
    EXPECT_FLOAT_EQ (out.getMagnitude (1, 0, 4096), 1.0f);

    // The slot's own pair is passed on as rendered.
    EXPECT_FLOAT_EQ (out.getSample (6, 100), 5.0f);
}

TEST (OutputLimiter, NonFiniteSamplesLeaveAsSilenceAndKeepTheGain)
{
    TestHost host;
    auto& p = host.tymba();

    // An infinity taken as a peak would pull the gain to 0, and a NaN would stay in it for good.
    // The untouched 0.5 at index 2 shows that neither got in.
    auto buffer = constant (2, 3, 0.5f);
    buffer.setSample (0, 0, std::numeric_limits<float>::quiet_NaN());
    buffer.setSample (0, 1, std::numeric_limits<float>::infinity());
    buffer.setSample (1, 2, -std::numeric_limits<float>::infinity());
    p.limitOutput (buffer);

    EXPECT_EQ (buffer.getSample (0, 0), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 1), 0.0f);
    EXPECT_EQ (buffer.getSample (1, 2), 0.0f);
    EXPECT_EQ (buffer.getSample (0, 2), 0.5f);
    EXPECT_TRUE (std::isfinite (p.getOutputLimiterGain (0)));
    EXPECT_EQ (p.getOutputLimiterGain (0), 1.0f);
}
