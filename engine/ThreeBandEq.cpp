/*
 * Splits the signal in series: a 300 Hz low-pass gives the low band, an 800 Hz one takes the mid
 * band out of the remainder, and what is left is the high band. Each band gets its own gain before
 * the three are summed. The filter states carry over between calls to process, so consecutive
 * blocks continue one signal until prepare or reset clears them.
 */
#include "engine/ThreeBandEq.h"

#include "core/ProcessWide.h"
#include "engine/VoiceHelpers.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
    // The coefficients are kept in double like the states they act on.
    inline double coefficientFor (double frequency, float sampleRate) noexcept
    {
        return 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * frequency / (double) sampleRate);
    }

    // The soft saturation of a boost: odd, quadratic up to full scale, flat beyond.
    inline double saturate (double k) noexcept
    {
        // 2k - k² peaks at 1 for k = 1 and would fall again beyond it, so the curve is held there.
        if (k > 1.0)
            return 1.0;

        if (k < -1.0)
            return -1.0;

        return k >= 0.0 ? 2.0 * k - k * k : k * k + 2.0 * k;
    }

    struct BandGain
    {
        explicit BandGain (float knob) noexcept
            : boost (knob > 0.5f),
              cutGain (2.0 * (double) knob),
              boostDrive (12.0 * ((double) knob - 0.5))
        {
        }

        double apply (double s) const noexcept
        {
            // With the knob at 0.75 the drive is 3, so s = 0.1 gives 0.1 + 0.6 * 0.51 = 0.406. A
            // knob at 0.5 takes the cut path with gain 1.
            return boost ? s + 0.6 * saturate (boostDrive * s) : cutGain * s;
        }

        bool boost;
        double cutGain;
        double boostDrive;
    };
}

void ThreeBandEq::prepare (double sampleRate, int) noexcept
{
    lowPreviousInput = low1 = low2 = 0.0;
    midPreviousInput = mid1 = mid2 = 0.0;
    coefficient800 = coefficientFor (800.0, (float) sampleRate);
    coefficient300 = coefficientFor (300.0, (float) sampleRate);
}

void ThreeBandEq::reset() noexcept
{
    prepare (currentSampleRateFloat.load(), kMaxBlockSize);
}

void ThreeBandEq::process (float* samples, int count, float low, float mid, float high) noexcept
{
    if (low == 0.5f && mid == 0.5f && high == 0.5f)
        return;

    const BandGain lowGain (low), midGain (mid), highGain (high);
    const double half3 = coefficient300 * 0.5, keep3 = 1.0 - coefficient300;
    const double half8 = coefficient800 * 0.5, keep8 = 1.0 - coefficient800;

    for (int i = 0; i < count; ++i)
    {
        const double x = samples[i];
        const double lowBand = cascadedLowPass (x, lowPreviousInput, low1, low2, half3, keep3);
        // Splitting by subtraction is what lets neutral bands add up to the input.
        const double rest = x - lowBand;
        const double midBand = cascadedLowPass (rest, midPreviousInput, mid1, mid2, half8, keep8);
        const double highBand = rest - midBand;

        samples[i] = (float) (lowGain.apply (lowBand) + midGain.apply (midBand) + highGain.apply (highBand));
    }
}
