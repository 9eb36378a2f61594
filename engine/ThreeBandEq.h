#pragma once

// A three-band equaliser on one channel with crossovers near 300 Hz and
// 800 Hz; the bands sum back to the input, cuts scale a band linearly and
// boosts saturate softly. An owner keeps one per channel and calls it from
// the thread that renders.
struct ThreeBandEq
{
    ThreeBandEq() noexcept { reset(); }

    // Takes the coefficients for a rate and clears the states; allocates nothing.
    void prepare (double sampleRate, int maximumBlockSize) noexcept;

    // Clears the filter states; the default-built EQ and the voices' EQs take
    // the coefficients from the process-wide rate here.
    void reset() noexcept;

    // In place. Each knob is in [0, 1] with 0.5 neutral: 0 removes its band,
    // 1 adds up to 0.6 on top of it. All three exactly at 0.5 leaves the
    // samples (and the filter states) untouched.
    void process (float* samples, int count, float low, float mid, float high) noexcept;

    // Whether silence in would come out as silence and leave the states as
    // they are (they are all zero, or the knobs leave the samples alone).
    bool restsOnSilence (float low, float mid, float high) const noexcept
    {
        return (low == 0.5f && mid == 0.5f && high == 0.5f)
            || (lowPreviousInput == 0.0 && low1 == 0.0 && low2 == 0.0
                && midPreviousInput == 0.0 && mid1 == 0.0 && mid2 == 0.0);
    }

    double lowPreviousInput = 0.0;
    double low1 = 0.0;
    double low2 = 0.0;
    double midPreviousInput = 0.0;
    double mid1 = 0.0;
    double mid2 = 0.0;
    double coefficient800 = 0.0;
    double coefficient300 = 0.0;
};
