#pragma once

#include "engine/VoiceHelpers.h"

// The release of the curve-shaped voices, per channel: held at 1 while the
// note is held (decay factor 1), the first stop with tail-off switches to a
// 30 Hz release, the second to a 100 Hz release, the third, or any stop
// without tail-off, ends the note. The level follows a smoothed copy of the
// envelope. Used on the thread that renders the voice.
struct ReleaseEnvelope
{
    void start (float sampleRate) noexcept
    {
        released = fastReleased = false;
        releaseFactor = 1.0f - frequencyCoefficient (30.0f, sampleRate);
        fastReleaseFactor = 1.0f - frequencyCoefficient (100.0f, sampleRate);
        reset();
    }

    void reset() noexcept
    {
        for (int c = 0; c < 2; ++c)
            envelope[c] = smoothed[c] = 1.0f;
    }

    // True when the stop ends the note now.
    bool stop (bool allowTailOff) noexcept
    {
        if (allowTailOff && ! released)
            return ! (released = true);

        if (allowTailOff && ! fastReleased)
            return ! (fastReleased = true);

        reset();
        return true;
    }

    float factor() const noexcept
    {
        return fastReleased ? fastReleaseFactor : released ? releaseFactor : holdFactor;
    }

    // Multiplies n samples of one channel by its smoothed envelope and a
    // gain; returns the smoothed level reached.
    float apply (int channel, float* samples, int n, float gain) noexcept
    {
        const float f = factor();
        float e = envelope[channel], s = smoothed[channel];

        for (int i = 0; i < n; ++i)
        {
            e *= f;
            s = (1.0f - f) * e + s * f;
            samples[i] *= gain * s;
        }

        envelope[channel] = e;
        smoothed[channel] = s;
        return s;
    }

    bool released = false, fastReleased = false;
    float envelope[2] = { 1.0f, 1.0f };
    float smoothed[2] = { 1.0f, 1.0f };
    float holdFactor = 1.0f;
    float releaseFactor = 1.0f, fastReleaseFactor = 1.0f;
};
