#include "engine/Distortion.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dsptest;

namespace
{
    constexpr double typeValues[] = { 0.0, 0.01, 0.02, 0.03, 0.04 };

    std::vector<float> distort (std::vector<float> samples, float amount, double typeValue)
    {
        Distortion distortion;
        distortion.setAmount (amount);
        distortion.process (samples.data(), (int) samples.size(), typeValue);
        return samples;
    }

    // Each sample on its own through a fresh unit, for the curves without state.
    float distortOne (float x, float amount, double typeValue)
    {
        return distort ({ x }, amount, typeValue)[0];
    }
}

TEST (Distortion, TypeNamesInChoiceOrder)
{
    const auto& names = distortionTypeNames();
    ASSERT_EQ (names.size(), 5);
    EXPECT_EQ (names[kDist1], "dist 1");
    EXPECT_EQ (names[kDist2], "dist 2");
    EXPECT_EQ (names[kTube], "tube");
    EXPECT_EQ (names[kCrush], "crush");
    EXPECT_EQ (names[kQuadTube], "quad tube");
    EXPECT_EQ (&names, &distortionTypeNames());
}

TEST (Distortion, TypeValueRoundsToTheNearestChoice)
{
    struct Case { double value; DistortionType type; };
    const Case cases[] = { { 0.0, kDist1 }, { 0.004, kDist1 }, { 0.006, kDist2 }, { 0.01, kDist2 },
                           { 0.02, kTube }, { 0.03, kCrush }, { 0.034, kCrush }, { 0.036, kQuadTube },
                           { 0.04, kQuadTube }, { 0.07, kQuadTube }, { 1.0, kQuadTube },
                           { -0.004, kDist1 }, { -0.02, kQuadTube },
                           { std::numeric_limits<double>::quiet_NaN(), kQuadTube },
                           { std::numeric_limits<double>::infinity(), kQuadTube },
                           { 1.0e300, kQuadTube }, { -1.0e300, kQuadTube } };

    for (const auto& c : cases)
        EXPECT_EQ (distortionTypeFromValue (c.value), c.type) << c.value;

    // process picks its curve the same way.
    const auto input = sine (220.0, 0.8f, 256);
    EXPECT_EQ (distort (input, 0.7f, 0.004), distort (input, 0.7f, 0.0));
    EXPECT_NE (distort (input, 0.7f, 0.006), distort (input, 0.7f, 0.0));
    EXPECT_EQ (distort (input, 0.7f, 0.006), distort (input, 0.7f, 0.01));
    EXPECT_EQ (distort (input, 0.7f, 0.07), distort (input, 0.7f, 0.04));
}

TEST (Distortion, SmallAmountsBypassEveryCurve)
{
    const auto input = sine (220.0, 0.8f, 256);

    for (const double type : typeValues)
    {
        SCOPED_TRACE (type);
        EXPECT_EQ (distort (input, 0.0f, type), input);
        EXPECT_EQ (distort (input, 0.007f, type), input);
        EXPECT_NE (distort (input, 0.008f, type), input);
    }
}

TEST (Distortion, StatelessCurvesOnATableOfInputs)
{
    struct Case { double type; float amount; float input; float expected; };
    const Case cases[] = {
        // dist 1: x drive / (|x drive| + 1) makeup
        { 0.0, 1.0f, 0.0f, 0.0f }, { 0.0, 1.0f, 0.25f, 0.432609f }, { 0.0, 1.0f, 0.5f, 0.663333f },
        { 0.0, 1.0f, 1.0f, 0.904545f }, { 0.0, 1.0f, -1.0f, -0.904545f }, { 0.0, 1.0f, 4.0f, 1.24375f },
        { 0.0, 0.5f, 0.25f, 0.339994f }, { 0.0, 0.5f, 1.0f, 0.876827f }, { 0.0, 0.5f, 4.0f, 1.448671f },
        // dist 2: two soft knees
        { 0.01, 1.0f, 0.0f, 0.0f }, { 0.01, 1.0f, 0.25f, 0.4f }, { 0.01, 1.0f, 0.5f, 0.685714f },
        { 0.01, 1.0f, 1.0f, 0.89708f }, { 0.01, 1.0f, -1.0f, -0.89708f }, { 0.01, 1.0f, 4.0f, 1.057798f },
        { 0.01, 0.5f, 0.25f, 0.325f }, { 0.01, 0.5f, 0.5f, 0.65f }, { 0.01, 0.5f, 1.0f, 0.996102f },
        // crush: 63 steps at amount 0.25, 3 at amount 1
        { 0.03, 0.25f, 0.1f, 0.095238f }, { 0.03, 0.25f, 0.17f, 0.174603f }, { 0.03, 0.25f, -0.5f, -0.507937f },
        { 0.03, 1.0f, 0.1f, 0.0f }, { 0.03, 1.0f, 0.17f, 1.0f / 3.0f }, { 0.03, 1.0f, 0.5f, 2.0f / 3.0f },
        { 0.03, 1.0f, -0.5f, -2.0f / 3.0f }, { 0.03, 1.0f, 0.9f, 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (distortOne (c.input, c.amount, c.type), c.expected, 2.0e-6f)
            << distortionTypeNames()[distortionTypeFromValue (c.type)] << " amount " << c.amount << " input " << c.input;
}

TEST (Distortion, CrushAtFullAmountQuantisesToThirds)
{
    auto ramp = std::vector<float> (601);

    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = -1.0f + (float) i / 300.0f;

    for (const float y : distort (ramp, 1.0f, 0.03))
    {
        const float steps = y * 3.0f;
        EXPECT_NEAR (steps, std::round (steps), 1.0e-5f) << y;
        EXPECT_LE (std::abs (y), 1.0f);
    }

    // About 587 levels at amount 0.01: fine steps, close to the input.
    const float fineLevels = std::exp2 (9.2f) - 1.0f;

    for (const float x : { 0.3f, -0.77f, 0.001f, 0.0008f })
    {
        const float y = distortOne (x, 0.01f, 0.03);
        EXPECT_NEAR (y * fineLevels, std::round (y * fineLevels), 1.0e-2f) << x;
        EXPECT_NEAR (y, x, 0.5f / fineLevels + 1.0e-6f) << x;
    }
}

TEST (Distortion, TubeCurvesFollowTheLevelSampleBySample)
{
    // The bias rises while the level is above its threshold, so each output
    // depends on the samples before it.
    const std::vector<float> input { 0.5f, 0.9f, -0.9f, 1.5f, 0.1f, 0.0f, -0.3f };

    struct Case { double type; float amount; std::vector<float> expected; };
    const Case cases[] = {
        { 0.02, 1.0f, { 0.576f, 0.951162f, -0.946611f, 1.199795f, 0.111371f, 0.0f, -0.345728f } },
        { 0.02, 0.5f, { 0.546f, 0.956149f, -0.951572f, 1.250787f, 0.105905f, 0.0f, -0.324886f } },
        { 0.04, 1.0f, { 0.439187f, 0.789493f, -0.800584f, 0.991454f, 0.097959f, 0.003098f, -0.317005f } },
        { 0.04, 0.5f, { 0.492962f, 0.891317f, -0.89711f, 1.10851f, 0.103321f, 0.001442f, -0.32735f } },
    };

    for (const auto& c : cases)
    {
        const auto output = distort (input, c.amount, c.type);

        for (size_t i = 0; i < input.size(); ++i)
            EXPECT_NEAR (output[i], c.expected[i], 5.0e-6f) << "type " << c.type << " amount " << c.amount << " sample " << i;
    }
}

TEST (Distortion, TubeBiasSettlesBelowZeroInSilence)
{
    Distortion distortion;
    distortion.setAmount (1.0f);
    std::vector<float> silence (44100, 0.0f);
    distortion.process (silence.data(), (int) silence.size(), 0.02);

    EXPECT_NEAR (distortion.bias, -0.6f, 1.0e-4f);
    EXPECT_EQ (peak (silence.data(), (int) silence.size()), 0.0f);
}

TEST (Distortion, SetAmountMinusOneRecomputesForANewRate)
{
    Distortion distortion;
    distortion.setAmount (0.6f);
    const float rateAt44k = distortion.stage1.rate;

    ScopedSampleRate rate (96000.0);
    distortion.setAmount (-1.0f);

    EXPECT_FLOAT_EQ (distortion.amount, 0.6f);
    EXPECT_FLOAT_EQ (distortion.bias, 0.24f);
    EXPECT_FLOAT_EQ (distortion.drive, 1.7f * 0.6f + 0.05f);
    EXPECT_NEAR (distortion.biasRate, 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 200.0f / 96000.0f), 1.0e-7f);
    EXPECT_NEAR (distortion.stage2.filterCoefficient, 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * 250.0f / 96000.0f), 1.0e-7f);
    EXPECT_EQ (distortion.stage1.rate, rateAt44k);  // taken once, on the first call
    EXPECT_FLOAT_EQ (distortion.stage1.amount, 0.6f);
}

TEST (Distortion, OutputStaysFiniteAndBounded)
{
    struct Signal { const char* name; std::vector<float> samples; };
    const Signal signals[] = {
        { "silence", std::vector<float> (4096, 0.0f) },
        { "dc", std::vector<float> (4096, 1.0f) },
        { "negative dc", std::vector<float> (4096, -1.0f) },
        { "full-scale sine", sine (50.0, 1.0f, 4096) },
        { "full-scale high sine", sine (9000.0, 1.0f, 4096) },
    };

    for (const auto& signal : signals)
        for (const double type : typeValues)
            for (const float amount : { 0.008f, 0.3f, 1.0f })
            {
                const auto output = distort (signal.samples, amount, type);
                EXPECT_TRUE (allFinite (output.data(), (int) output.size())) << signal.name << " type " << type << " amount " << amount;
                EXPECT_LT (peak (output.data(), (int) output.size()), 2.0f) << signal.name << " type " << type << " amount " << amount;
            }
}

TEST (Distortion, TubeBiasSurvivesALoudStepAfterSilence)
{
    // After silence the bias sits at -0.6; one loud sample used to push it
    // past 1, from where it ran away to infinity and the channel stayed NaN.
    for (const double rate : { 22050.0, 44100.0 })
        for (const double type : { 0.02, 0.04 })
            for (const float level : { 10.0f, 50.0f, 1000.0f })
            {
                ScopedSampleRate scopedRate (rate);
                std::vector<float> signal (8192, 0.0f);
                std::fill (signal.begin() + 4096, signal.end(), level);
                signal.push_back (0.5f);

                const auto output = distort (signal, 1.0f, type);
                EXPECT_TRUE (allFinite (output.data(), (int) output.size())) << rate << " type " << type << " level " << level;
                EXPECT_GT (output.back(), 0.0f) << rate << " type " << type << " level " << level;
            }
}
