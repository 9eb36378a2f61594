#pragma once

// The main bus's drive-and-compress stage on one channel: the amount raises
// the input gain (up to twice) and lowers the threshold (down to 0.1), and
// the gain reduction follows with attack and release speeds that rise with
// it. One per channel, called from the thread that renders.
struct BusCompressor
{
    // Takes the rate the coefficients follow; allocates nothing.
    void prepare (double newSampleRate, int maximumBlockSize) noexcept;

    // The envelope back at no reduction.
    void reset() noexcept;

    // In place; amount in [0, 1]. The coefficients follow the amount and the
    // prepared rate on every call.
    void process (float amount, float* samples, int count) noexcept;

    // Whether a span of silence at this amount would leave the envelope and
    // its smoothing where they are, so that skipping it changes nothing.
    bool restsOnSilence (float amount) const noexcept;

    float inputGain = 1.0f;
    float envelope = 1.0f;
    float target = 0.0f;
    float smoothed = 1.0f;
    float attack = 0.0f;
    float releaseCoefficient = 0.0f;
    float smoothing = 0.0f;
    float sampleRate = 44100.0f;
};
