#pragma once

#include "tests/engine/DspTestSignals.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Measurements on rendered mono audio for the kick tests.
namespace KickMeasure
{
    // Mean frequency over [from, to) from the rising zero crossings,
    // interpolated between samples.
    inline double frequency (const float* samples, int from, int to, double sampleRate)
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;

        for (int i = from + 1; i < to; ++i)
        {
            const float a = samples[i - 1], b = samples[i];

            if (a < 0.0f && b >= 0.0f)
            {
                const double at = (i - 1) + (double) (-a) / (double) (b - a);

                if (first < 0.0)
                    first = at;
                else
                    ++crossings;

                last = at;
            }
        }

        return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
    }

    // Over [from, to) of the samples.
    inline double rms (const float* samples, int from, int to) { return dsptest::rms (samples + from, to - from); }
    inline float peak (const float* samples, int from, int to) { return dsptest::peak (samples + from, to - from); }
    using dsptest::allFinite;

    // Largest step between neighbouring samples: a click shows as a jump.
    inline float largestStep (const float* samples, int from, int to)
    {
        float result = 0.0f;

        for (int i = from + 1; i < to; ++i)
            result = std::max (result, std::abs (samples[i] - samples[i - 1]));

        return result;
    }
}
