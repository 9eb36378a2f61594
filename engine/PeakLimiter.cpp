/*
 * Scales a block in place by a single gain that drops at once on a peak and creeps back towards 1,
 * keeping gain and hold in members so that blocks join without a jump.
 */
#include "engine/PeakLimiter.h"

#include <cmath>

void PeakLimiter::process (float ceilingStart, float* samples, int count, float ceilingEnd) noexcept
{
    if (count <= 0)
        return;

    float ceiling = ceilingEnd;
    float ceilingStep = 0.0f;

    if (ceilingStart == 1.0f)
        ceiling = 1.0f;
    else if (ceilingStart != ceilingEnd)
    {
        ceiling = ceilingStart;
        ceilingStep = (ceilingEnd - ceilingStart) / (float) count;
    }

    // Locals, since the samples could alias the members as far as the
    // compiler knows.
    const float hold = (float) holdLength;
    const float halfHold = (float) (holdLength / 2);
    const float fastRelease = release;
    const float slowRelease = release / 16.0f;
    float g = gain;
    float counter = holdCounter;

    for (int i = 0; i < count; ++i)
    {
        counter -= 1.0f;

        // From hold down to halfHold neither branch runs, so the gain stays frozen.
        if (counter <= 0.0f)
            g += (1.0f - g) * fastRelease;
        else if (counter < halfHold)
            g += (1.0f - g) * slowRelease;

        const float level = std::abs (samples[i]);

        // At ceiling 1 and gain 0.8, a sample of 2 lowers the gain to 0.5; one of 1.1 needs just
        // 0.91, so gain and hold stay.
        if (level > ceiling && g > ceiling / level)
        {
            g = ceiling / level;
            counter = hold;
        }

        samples[i] *= g;
        ceiling += ceilingStep;
    }

    gain = g;
    holdCounter = counter;
}
