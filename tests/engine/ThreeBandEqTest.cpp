/*
 * Feeds sines, steady levels and silence through the equaliser and checks the band gains, the
 * limit on boosts and the handling of its filter state. A knob at 0.5 is neutral, values below it
 * cut by a factor of 2 x knob, and values above it boost. Processing works in place and the
 * filters need time to settle, so the tests keep a copy of the input where they compare with it
 * and measure gains late in the signal.
 */
#include "engine/ThreeBandEq.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>

using namespace dsptest;

namespace
{
    // The level gain of a settled sine through a fresh equaliser, measured
    // over the second half of one second.
    double measureGain (double frequency, float low, float mid, float high, float amplitude = 0.5f)
    {
        const int length = 44100;
        const auto input = sine (frequency, amplitude, length);
        auto output = input;
        ThreeBandEq eq;
        eq.process (output.data(), length, low, mid, high);

        // The first 22050 samples are left out so that the filters' start-up does not count. The
        // ratio of RMS values ignores any phase shift the filters add.
        const int settled = length / 2;
        return rms (output.data() + settled, length - settled) / rms (input.data() + settled, length - settled);
    }

    // One sine lies below the 300 Hz crossover, one between the two and one above 800 Hz, so every
    // band has work to do. The amplitudes add up to 0.9 at most, which stays below full scale.
    std::vector<float> testSignal()
    {
        auto signal = sine (60.0, 0.4f, 8192);
        const auto mid = sine (700.0, 0.3f, 8192);
        const auto high = sine (6000.0, 0.2f, 8192);

        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] += mid[i] + high[i];

        return signal;
    }
}

TEST (ThreeBandEq, NeutralKnobsLeaveTheSignalAndStateUntouched)
{
    const auto input = testSignal();
    auto output = input;
    ThreeBandEq eq;
    eq.process (output.data(), (int) output.size(), 0.5f, 0.5f, 0.5f);

    // Exact equality, not a tolerance: with all knobs neutral the samples must not pass through
    // the filters at all. State still at zero after a non-zero signal confirms it.
    EXPECT_EQ (output, input);
    EXPECT_EQ (eq.low1, 0.0);
    EXPECT_EQ (eq.mid2, 0.0);
}

TEST (ThreeBandEq, BandsSumBackToTheInput)
{
    // With the same cut on all three bands the output is the input scaled,
    // whatever the crossovers do to each band.
    const auto input = testSignal();

    // The factor is 2 x knob, so 0.25 halves the signal. 0.4999 gives 0.9998: almost neutral, yet
    // it still takes the path through the filters.
    for (const float knob : { 0.0f, 0.25f, 0.4999f })
    {
        auto output = input;
        ThreeBandEq eq;
        eq.process (output.data(), (int) output.size(), knob, knob, knob);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (output[i], 2.0f * knob * input[i], 2.0e-6f) << "knob " << knob << " sample " << i;
    }
}

TEST (ThreeBandEq, CrossoversOnRenderedSines)
{
    struct Case { float low, mid, high; double frequency; double minGain, maxGain; };
    const Case cases[] = {
        // low cut: below about 300 Hz goes, the top stays
        { 0.0f, 0.5f, 0.5f, 20.0, 0.0, 0.15 },
        { 0.0f, 0.5f, 0.5f, 30.0, 0.0, 0.22 },
        { 0.0f, 0.5f, 0.5f, 5000.0, 0.98, 1.02 },
        { 0.0f, 0.5f, 0.5f, 10000.0, 0.99, 1.01 },
        // mid cut: a notch around 300 Hz between the two crossovers
        { 0.5f, 0.0f, 0.5f, 300.0, 0.0, 0.3 },
        { 0.5f, 0.0f, 0.5f, 20.0, 0.97, 1.01 },
        { 0.5f, 0.0f, 0.5f, 10000.0, 0.99, 1.01 },
        // high cut: above about 800 Hz goes, the bottom stays
        { 0.5f, 0.5f, 0.0f, 5000.0, 0.0, 0.03 },
        { 0.5f, 0.5f, 0.0f, 10000.0, 0.0, 0.01 },
        { 0.5f, 0.5f, 0.0f, 20.0, 0.99, 1.02 },
        // a small signal through a full low boost: 1 + 0.6 x 2 x 6
        { 1.0f, 0.5f, 0.5f, 20.0, 7.5, 8.2 },
        { 1.0f, 0.5f, 0.5f, 10000.0, 0.99, 1.01 },
    };

    for (const auto& c : cases)
    {
        // A boost adds at most 0.6, so its full gain shows only on small signals. At amplitude
        // 0.01 it adds about 0.07, far below that limit; at 0.5 the total gain could not pass 1 +
        // 0.6 / 0.5 = 2.2 and would miss the expected 7.5.
        const float amplitude = c.low > 0.5f ? 0.01f : 0.5f;
        const double gain = measureGain (c.frequency, c.low, c.mid, c.high, amplitude);
        EXPECT_GE (gain, c.minGain) << c.low << " " << c.mid << " " << c.high << " at " << c.frequency << " Hz";
        EXPECT_LE (gain, c.maxGain) << c.low << " " << c.mid << " " << c.high << " at " << c.frequency << " Hz";
    }
}

TEST (ThreeBandEq, FullBoostAddsAtMostPointSixToItsBand)
{
    // Full-scale DC is all low band once the filters have settled.
    std::vector<float> dc (44100, 1.0f);
    ThreeBandEq eq;
    eq.process (dc.data(), (int) dc.size(), 1.0f, 0.5f, 0.5f);

    EXPECT_NEAR (dc.back(), 1.6f, 1.0e-4f);
    // The peak is taken over the whole buffer, so an overshoot while the filters settle would fail
    // too.
    EXPECT_LE (peak (dc.data(), (int) dc.size()), 1.6f + 1.0e-4f);

    for (const float knob : { 0.6f, 0.8f, 1.0f })
    {
        auto loud = sine (10000.0, 1.0f, 8192);
        ThreeBandEq highBoost;
        highBoost.process (loud.data(), (int) loud.size(), 0.5f, 0.5f, knob);
        // Only the second half counts, after the filters have settled. The lower bound below makes
        // sure that the boost does something at every knob value.
        EXPECT_LE (peak (loud.data() + 4096, 4096), 1.61f) << knob;
        EXPECT_GT (peak (loud.data() + 4096, 4096), 1.0f) << knob;
    }
}

TEST (ThreeBandEq, CoefficientsFollowTheRateAtReset)
{
    ThreeBandEq eq;
    // A one-pole coefficient, 1 - exp (-2 pi f / rate). For 300 Hz at 44100 it is about 0.042,
    // taken from the current rate at construction.
    EXPECT_NEAR (eq.coefficient300, 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 300.0 / 44100.0), 1.0e-9);

    ScopedSampleRate rate (96000.0);
    // Read after the rate has changed but before the reset, so it must still be the 44100 value,
    // about 0.108. The reset brings it down to about 0.051.
    const double before = eq.coefficient800;
    // A value planted in the filter state, to see that reset clears the state as well as computing
    // the coefficients.
    eq.low1 = 0.3;
    eq.reset();

    EXPECT_LT (eq.coefficient800, before);
    EXPECT_NEAR (eq.coefficient800, 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 800.0 / 96000.0), 1.0e-9);
    EXPECT_EQ (eq.low1, 0.0);
}

TEST (ThreeBandEq, OutputStaysFinite)
{
    const std::vector<float> signals[] = { std::vector<float> (4096, 0.0f), std::vector<float> (4096, 1.0f),
                                           sine (100.0, 1.0f, 4096), sine (12000.0, 1.0f, 4096) };

    // The middle knob runs against the outer two: 0.3 cuts low and high while the mid is boosted
    // at 0.7. A new equaliser for each pair keeps a bad value in one run's state from spoiling the
    // next.
    for (const auto& signal : signals)
        for (const float knob : { 0.0f, 0.3f, 0.7f, 1.0f })
        {
            auto output = signal;
            ThreeBandEq eq;
            eq.process (output.data(), (int) output.size(), knob, 1.0f - knob, knob);
            EXPECT_TRUE (allFinite (output.data(), (int) output.size()));
            // A loose ceiling that catches a runaway filter, not a check of the exact gain.
            EXPECT_LE (peak (output.data(), (int) output.size()), 3.0f);
        }
}
