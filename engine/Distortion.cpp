#include "engine/Distortion.h"

#include "core/ProcessWide.h"
#include "engine/VoiceHelpers.h"

#include <algorithm>
#include <cmath>

const juce::StringArray& distortionTypeNames()
{
    static const juce::StringArray names { "dist 1", "dist 2", "tube", "crush", "quad tube" };
    return names;
}

DistortionType distortionTypeFromValue (double typeValue) noexcept
{
    // The product is rounded to single precision before 0.5 is added, as every
    // choice reader does. Comparing before truncating keeps out-of-range and
    // non-numeric values defined: they all land on the quad tube, as index 4
    // and above or below 0 do.
    const float index = (float) (typeValue * 100.0) + 0.5f;

    if (index > -1.0f && index < 4.0f)
        return (DistortionType) (int) index;

    return kQuadTube;
}

namespace
{
    // The soft knee that the curves and the tube stages share: the identity
    // inside [-t, t], a hyperbolic approach to t + 1 outside. Written without
    // branches (the excess is 0 inside), since audio crosses the knee at
    // random and mispredicted branches cost more than the division.
    inline float softKneeLimit (float y, float t) noexcept
    {
        const float inside = std::min (std::max (y, -t), t);
        const float excess = y - inside;
        return excess / (std::abs (excess) + 1.0f) + inside;
    }

    // The bias approaches 1 as the level grows but must never reach it: at 1
    // the drive (1 - bias) changes sign and every further step pushes the
    // bias away faster, to infinity and then NaN. A single loud step after
    // silence (about 10 times full scale at 44.1 kHz, 5 at 22.05 kHz) would
    // otherwise overshoot. The cap only binds for levels of some 250 times
    // full scale, where the bias settles above it.
    constexpr float maximumTubeBias = 0.999f;

    // The level-following bias of the tube curves: it rises while the level
    // is above the threshold and falls back (towards -factor) below it.
    inline float followBias (float bias, float level, float threshold, float rate, float factor) noexcept
    {
        const float risen = std::min ((level - threshold) * (1.0f - bias) * (1.0f - bias) * rate + bias, maximumTubeBias);
        const float fallen = bias - (threshold - level) * rate * (factor + bias);
        return level > threshold ? risen : fallen;
    }
}

void TubeStage::setAmount (float newAmount, float sampleRate) noexcept
{
    amount = newAmount;
    bias = 0.4f * newAmount;
    filterCoefficient = frequencyCoefficient (splitFrequency, sampleRate);

    if (rate == 0.0f)
        rate = frequencyCoefficient (rateFrequency, sampleRate);
}

void TubeStage::process (float* samples, int count) noexcept
{
    const float a = amount;
    const float c = filterCoefficient;
    const float k = rate;
    const float halfC = c * 0.5f;
    const float keep = 1.0f - c;
    const float drive = 0.6f * a + 1.0f;
    const float threshold = 0.9f - 0.5f * a;
    const float shape = 0.2f * a * a + 1.0f;
    const float knee = 0.9f - 0.2f * a;
    const float highGain = 1.0f - 0.2f * a;
    const float factor = 0.6f * a;

    float b = bias;
    float previous = previousInput;
    float l1 = low1;
    float l2 = low2;

    for (int i = 0; i < count; ++i)
    {
        const float x = samples[i];

        const float low = cascadedLowPass (x, previous, l1, l2, halfC, keep);

        const float r = drive * (1.0f - b) * low;
        b = followBias (b, std::abs (r), threshold, k, factor);
        const float lowPart = softKneeLimit (shape * r, knee);

        const float h = (x - low) * highGain;
        const float d = drive * (1.0f - b) * h;
        b = followBias (b, std::abs (d), threshold, k, factor);
        const float highPart = softKneeLimit (shape * d, knee);

        samples[i] = lowPart + highPart;
    }

    bias = b;
    previousInput = previous;
    low1 = l1;
    low2 = l2;
}

bool TubeStage::restsOnSilence() const noexcept
{
    if (previousInput != 0.0f || low1 != 0.0f || low2 != 0.0f)
        return false;

    const float threshold = 0.9f - 0.5f * amount;
    const float factor = 0.6f * amount;
    return followBias (bias, 0.0f, threshold, rate, factor) == bias;
}

Distortion::Distortion() noexcept
{
    setAmount (0.0f);
}

void Distortion::setAmount (float newAmount) noexcept
{
    setAmount (newAmount, currentSampleRateFloat.load());
}

void Distortion::setAmount (float newAmount, float sampleRate) noexcept
{
    if (newAmount == -1.0f)
    {
        if (amount == -1.0f)
            return;

        newAmount = amount;
    }

    amount = newAmount;
    bias = 0.4f * newAmount;
    biasRate = frequencyCoefficient (200.0f, sampleRate);
    drive = 1.7f * newAmount + 0.05f;
    makeup = std::pow (newAmount, 0.2f) * 0.85f + 1.0f / drive;

    stage1.setAmount (newAmount, sampleRate);
    stage2.setAmount (newAmount, sampleRate);
}

void Distortion::process (float* samples, int count, double typeValue) noexcept
{
    const float a = amount;

    if (! (a * a * 20.0f > 0.001f))
        return;

    switch (distortionTypeFromValue (typeValue))
    {
        case kDist1:
        {
            const float d = drive;
            const float m = makeup;

            for (int i = 0; i < count; ++i)
            {
                const float e = samples[i] * d;
                samples[i] = e / (std::abs (e) + 1.0f) * m;
            }
            break;
        }

        case kDist2:
        {
            const float gain = 0.6f * a + 1.0f;
            const float firstKnee = 0.9f - 0.5f * a;
            const float secondKnee = 0.9f - 0.2f * a;

            for (int i = 0; i < count; ++i)
                samples[i] = softKneeLimit (softKneeLimit (gain * samples[i], firstKnee), secondKnee);
            break;
        }

        case kTube:
        {
            const float gain = 0.6f * a + 1.0f;
            const float threshold = 0.9f - 0.5f * a;
            const float shape = 0.2f * a * a + 1.0f;
            const float knee = 0.9f - 0.2f * a;
            const float factor = 0.6f * a;
            const float k = biasRate;
            float b = bias;

            for (int i = 0; i < count; ++i)
            {
                const float e = gain * (1.0f - b) * samples[i];
                b = followBias (b, std::abs (e), threshold, k, factor);
                samples[i] = softKneeLimit (shape * e, knee);
            }

            bias = b;
            break;
        }

        case kCrush:
        {
            const float levels = std::exp2 (10.0f - 8.0f * std::sqrt (a)) - 1.0f;

            for (int i = 0; i < count; ++i)
                samples[i] = std::round (samples[i] * levels) / levels;
            break;
        }

        case kQuadTube:
        default:
            stage1.process (samples, count);
            stage2.process (samples, count);
            break;
    }
}

bool Distortion::restsOnSilence (double typeValue) const noexcept
{
    const float a = amount;

    if (! (a * a * 20.0f > 0.001f))
        return true;

    switch (distortionTypeFromValue (typeValue))
    {
        case kDist1:
        case kDist2:
        case kCrush:
            return true;

        case kTube:
            return followBias (bias, 0.0f, 0.9f - 0.5f * a, biasRate, 0.6f * a) == bias;

        case kQuadTube:
        default:
            return stage1.restsOnSilence() && stage2.restsOnSilence();
    }
}
