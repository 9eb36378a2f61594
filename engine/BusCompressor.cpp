/*
 * Drives the samples and scales them by a gain smoothed twice: the envelope chases a target, and a
 * second smoother chases the envelope. All three values carry over between calls, so a signal may
 * be split into blocks at any point.
 */
#include "engine/BusCompressor.h"

#include "engine/VoiceHelpers.h"

#include <algorithm>
#include <cmath>

void BusCompressor::prepare (double newSampleRate, int) noexcept
{
    sampleRate = (float) newSampleRate;
}

void BusCompressor::reset() noexcept
{
    envelope = 1.0f;
    target = 0.0f;
    smoothed = 1.0f;
}

void BusCompressor::process (float amount, float* samples, int count) noexcept
{
    // Amount 0.25 gives 1 - 0.9 * 0.5 = 0.55, and amount 1 reaches the floor of 0.1.
    const float threshold = std::max (1.0f - 0.9f * std::sqrt (amount), 0.1f);
    inputGain = amount + 1.0f;
    attack = frequencyCoefficient (4.0f * amount + 4.0f, sampleRate);
    releaseCoefficient = frequencyCoefficient (1.5f * amount + 2.5f, sampleRate);
    smoothing = frequencyCoefficient (12.0f, sampleRate);

    const float gainIn = inputGain;
    const float attackK = attack;
    const float releaseK = releaseCoefficient;
    const float smoothingK = smoothing;
    float env = envelope;
    float goal = target;
    float out = smoothed;

    for (int i = 0; i < count; ++i)
    {
        const float y = samples[i] * gainIn;
        const float level = std::abs (y);

        if (level > threshold)
        {
            // A peak louder than the envelope allows sets a new goal; any
            // other keeps the envelope moving towards the last one.
            const float reduction = threshold / level;

            if (env > reduction)
                goal = reduction;

            env += (goal - env) * attackK;
        }
        else
        {
            goal = 1.0f;
            env += (1.0f - env) * releaseK;
        }

        out += (env - out) * smoothingK;
        samples[i] = y * out;
    }

    envelope = env;
    target = goal;
    smoothed = out;
}

bool BusCompressor::restsOnSilence (float amount) const noexcept
{
    const float releaseK = frequencyCoefficient (1.5f * amount + 2.5f, sampleRate);
    const float smoothingK = frequencyCoefficient (12.0f, sampleRate);

    // Silence sets the target to 1, so any other target, such as the 0 after a reset, means there
    // is still movement. The exact comparisons hold once a step is too small to change the float,
    // which can happen just short of 1.
    return target == 1.0f
        && envelope + (1.0f - envelope) * releaseK == envelope
        && smoothed + (envelope - smoothed) * smoothingK == smoothed;
}
