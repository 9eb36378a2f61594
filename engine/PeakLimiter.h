#pragma once

// An instant-attack peak limiter on one channel: a peak above the ceiling
// sets the gain at once and starts a hold; the gain recovers at a sixteenth of
// the release speed in the second half of the hold and at full speed after
// it. The owner sets holdLength and release; one per channel, called from the
// thread that renders.
struct PeakLimiter
{
    // In place. The ceiling ramps from ceilingStart towards ceilingEnd across
    // the block, except that a block starting at exactly 1 keeps 1 throughout.
    void process (float ceilingStart, float* samples, int count, float ceilingEnd) noexcept;

    // Whether a span of silence would leave the limiter where it is: no hold
    // running and the gain settled. Skipping such a span changes nothing.
    bool restsOnSilence() const noexcept
    {
        return holdCounter <= 0.0f && gain + (1.0f - gain) * release == gain;
    }

    float gain = 1.0f;
    float holdCounter = 0.0f;
    int holdLength = 0;
    float release = 0.0f;
};
