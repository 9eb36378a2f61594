#pragma once

#include "core/ProcessWide.h"

#include <cmath>

// The per-sample coefficient of a one-pole smoother or filter at a corner
// frequency, k(f) = 1 - e^(-2 pi f / sr), from the process-wide rate as it is
// now. A unit that wants to follow a rate change has to ask again.
inline float onePoleCoefficient (float frequency) noexcept
{
    return 1.0f - std::exp (-2.0f * juce::MathConstants<float>::pi * frequency / currentSampleRateFloat.load());
}

inline double onePoleCoefficientDouble (double frequency) noexcept
{
    return 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * frequency / (double) currentSampleRateFloat.load());
}

// The soft knee that the distortion curves and the tube stages share: the
// identity inside [-t, t], a hyperbolic approach to t + 1 outside.
inline float softKneeLimit (float y, float t) noexcept
{
    if (y > t)
        return (y - t) / (std::abs (y - t) + 1.0f) + t;

    if (y < -t)
        return (y + t) / (std::abs (y + t) + 1.0f) - t;

    return y;
}
