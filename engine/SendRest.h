#pragma once

#include <algorithm>
#include <cmath>

// When a send stops computing: once its input and everything it still holds
// have stayed below the silence level, it rests; a resting send answers a
// silent block with silence at the cost of one look at the input, and the
// first input above the silence level wakes it. Owned by one send and called
// from the thread that renders it.
struct SendRest
{
    static constexpr double kSilenceLevel = 1.0e-7;

    static float peakOf (const float* left, const float* right, int count) noexcept
    {
        float largest = 0.0f;

        for (int i = 0; i < count; ++i)
            largest = std::max (largest, std::max (std::abs (left[i]), std::abs (right[i])));

        return largest;
    }

    static void clear (float* left, float* right, int count) noexcept
    {
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
    }

    // Looks at the block's input: true when the send rests and the input is
    // silent, and the block has been cleared; a loud input wakes it.
    bool restsThrough (float* left, float* right, int count) noexcept
    {
        inputSilent = peakOf (left, right, count) <= (float) kSilenceLevel;

        if (! resting || neverRest)
            return false;

        if (inputSilent)
        {
            clear (left, right, count);
            return true;
        }

        resting = false;
        quietSamples = 0;
        return false;
    }

    // After a computed block: counts the samples in a row whose input and
    // output stayed silent; true once there are at least `needed`.
    bool quietFor (int count, bool outputSilent, int needed) noexcept
    {
        if (neverRest || ! inputSilent || ! outputSilent)
        {
            quietSamples = 0;
            return false;
        }

        quietSamples += count;
        return quietSamples >= needed;
    }

    void reset() noexcept
    {
        resting = false;
        quietSamples = 0;
        inputSilent = true;
    }

    bool resting = false;
    bool neverRest = false;  // keeps the send computing, to compare the sound with and without the rest
    bool inputSilent = true; // the last block's input
    int quietSamples = 0;
};
