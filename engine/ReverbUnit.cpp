#include "engine/ReverbUnit.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
    constexpr int kParameterBase = blockStart (kReverbBlock);

    // The limiters and the ducker were voiced at this rate; other rates keep
    // their times, not their sample counts.
    constexpr double kVoicedRate = 44100.0;
    constexpr double kLimiterHoldAtVoicedRate = 50.0;
    constexpr double kDuckRecoveryAtVoicedRate = 0.9998;

    // How long the output must stay silent before the tank is searched for a
    // tail that has not reached the output yet: beyond the longest path from
    // the input to an output tap.
    constexpr int kQuietFramesBeforeRest = 12000;

    // The gate opens ten times faster than it closes.
    constexpr float kGateOpeningSpeed = 10.0f;

}

void ReverbUnit::prepare (double newSampleRate, int)
{
    core.allocate();
    setSampleRate (newSampleRate);
    reset();
}

void ReverbUnit::setSampleRate (double newSampleRate) noexcept
{
    if (! (newSampleRate > 0.0))
        return;

    sampleRate = (float) newSampleRate;

    for (auto* limiter : { &inputLimiter, &outputLimiterLeft, &outputLimiterRight })
    {
        limiter->holdLength = juce::jmax (1, juce::roundToInt (kLimiterHoldAtVoicedRate * newSampleRate / kVoicedRate));
        limiter->release = 1.0f - std::exp (-kTwoPi * 500.0f / sampleRate);
    }

    // Below about 40 kHz the tank's own low end is left as it is.
    float highPass = 0.0f;

    if (sampleRate >= 80000.0f)
        highPass = 0.002122f;
    else if (sampleRate > 40000.0f)
        highPass = 0.003644f;

    highPassCoefficientLeft = highPass;
    highPassCoefficientRight = highPass;

    duckRecovery = (float) std::pow (kDuckRecoveryAtVoicedRate, kVoicedRate / newSampleRate);
    gateHoldLength = (int) sampleRate / 30;
    gateCoefficient = 1.0f - std::exp (-kTwoPi * (gateValue + 1.0f) / sampleRate);
}

void ReverbUnit::reset() noexcept
{
    core.clear();
    highPassLeft = 0.0;
    highPassRight = 0.0;
    gateTarget = 1.0f;
    gateLevel = 1.0f;
    gateHold = 0;
    duckLevel = 1.0f;

    for (auto* limiter : { &inputLimiter, &outputLimiterLeft, &outputLimiterRight })
    {
        limiter->gain = 1.0f;
        limiter->holdCounter = 0.0f;
    }

    rest.reset();
}

void ReverbUnit::updateParameters() noexcept
{
    if (parameterArray == nullptr)
        return;

    setControls ((float) parameterArray[kParameterBase + kReverbSize].load(),
                 (float) parameterArray[kParameterBase + kReverbColour].load(),
                 (float) parameterArray[kParameterBase + kReverbGate].load(),
                 (float) parameterArray[kParameterBase + kReverbDucking].load());
}

void ReverbUnit::setControls (float size, float colour, float gate, float ducking) noexcept
{
    core.size = size;
    core.colour = colour;
    gateValue = gate;
    gateCoefficient = 1.0f - std::exp (-kTwoPi * (gate + 1.0f) / sampleRate);
    gateThreshold = gate * gate * gate * 0.25f;
    duckCeiling = 0.6f - 0.45f * ducking;
    duckAmount = 2.0f * ducking;
}

void ReverbUnit::process (juce::AudioBuffer<float>& buffer, int start, int count) noexcept
{
    if (buffer.getNumChannels() < 2 || start < 0 || count <= 0 || start + count > buffer.getNumSamples())
        return;

    process (buffer.getWritePointer (0, start), buffer.getWritePointer (1, start), count);
}

void ReverbUnit::process (float* left, float* right, int count) noexcept
{
    if (count <= 0)
        return;

    if (! core.isAllocated())
    {
        SendRest::clear (left, right, count);
        return;
    }

    if (rest.restsThrough (left, right, count))
    {
        restFor (count);
        return;
    }

    processTank (left, right, count);

    const bool outputSilent = SendRest::peakOf (left, right, count) <= (float) kSilenceLevel;

    if (! rest.quietFor (count, outputSilent, kQuietFramesBeforeRest))
        return;

    // The output has been silent for longer than any path through the tank:
    // one look at the whole line tells whether anything is still on its way.
    rest.quietSamples = 0;

    if (core.largestMagnitude() <= kSilenceLevel
        && std::abs (highPassLeft) <= kSilenceLevel && std::abs (highPassRight) <= kSilenceLevel)
    {
        core.clear();
        highPassLeft = 0.0;
        highPassRight = 0.0;
        rest.resting = true;
    }
}

void ReverbUnit::processTank (float* left, float* right, int count) noexcept
{
    // Only the left input is limited: it is the one the ducker listens to.
    inputLimiter.process (1.0f, left, count, 1.0f);

    const double cL = highPassCoefficientLeft;
    const double cR = highPassCoefficientRight;
    const float openingCoefficient = std::min (1.0f, gateCoefficient * kGateOpeningSpeed);

    for (int i = 0; i < count; ++i)
    {
        const float dry = left[i];
        double e = 0.25 * (double) left[i];
        double f = 0.25 * (double) right[i];
        core.processFrame (e, f);

        highPassLeft = (1.0 - cL) * highPassLeft + cL * e;
        highPassRight = (1.0 - cR) * highPassRight + cR * f;
        const float wetLeft = (float) (e - highPassLeft);
        const float wetRight = (float) (f - highPassRight);

        const float loudness = juce::jlimit (0.0f, 1.0f, std::abs (dry) * duckAmount + std::abs (wetLeft));

        if (loudness > duckCeiling && duckLevel > duckCeiling / loudness)
            duckLevel = duckCeiling / loudness;

        duckLevel = duckRecovery * duckLevel + (1.0f - duckRecovery);

        if (gateHold > 0)
            --gateHold;

        if (std::abs (wetLeft) > gateThreshold)
        {
            gateTarget = 1.0f;
            gateHold = gateHoldLength;
        }
        else if (gateHold < 1)
        {
            gateTarget = 0.0f;
        }

        gateLevel += (gateTarget - gateLevel) * (gateTarget == 1.0f ? openingCoefficient : gateCoefficient);

        const float gain = gateLevel * duckLevel;
        left[i] = gain * wetLeft;
        right[i] = gain * wetRight;
    }

    outputLimiterLeft.process (1.0f, left, count, 1.0f);
    outputLimiterRight.process (1.0f, right, count, 1.0f);
}

void ReverbUnit::restFor (int count) noexcept
{
    // What the running tank would do with a tail too small to hear: the
    // ducker recovers, and the gate stays open when its threshold is 0 (any
    // tail at all passes it) and otherwise closes once its hold runs out.
    duckLevel = 1.0f - (1.0f - duckLevel) * std::pow (duckRecovery, (float) count);

    const float openingCoefficient = std::min (1.0f, gateCoefficient * kGateOpeningSpeed);

    const auto approach = [this, openingCoefficient] (float target, int samples)
    {
        if (samples <= 0)
            return;

        const float coefficient = target == 1.0f ? openingCoefficient : gateCoefficient;
        gateLevel = target + (gateLevel - target) * std::pow (1.0f - coefficient, (float) samples);
    };

    if (gateThreshold <= 0.0f)
    {
        gateTarget = 1.0f;
        gateHold = gateHoldLength;
        approach (1.0f, count);
        return;
    }

    // The target holds while the counter stays at 1 or above, and falls to 0
    // on the sample that brings it to 0.
    const int heldSamples = juce::jlimit (0, count, gateHold - 1);
    approach (gateTarget, heldSamples);
    gateHold = juce::jmax (0, gateHold - count);

    if (gateHold < 1)
    {
        gateTarget = 0.0f;
        approach (0.0f, count - heldSamples);
    }
}
