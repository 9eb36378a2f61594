#include "engine/EchoEffect.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
    // A repeat counts as audible for the tail above this level.
    constexpr double kTailLevel = 0.005;

    // The tail count is a second's worth of samples, spent at this fraction
    // of the rate at which blocks go by.
    constexpr int kTailSlowdown = 20;

    constexpr double kColourSmoothing = 0.005;
    constexpr int kColourStep = 8;  // the colour moves on every eighth sample

}

void EchoEffect::prepare (double sampleRate, int)
{
    if (lineLeft.empty())
    {
        lineLeft.assign ((size_t) kLineLength, 0.0);
        lineRight.assign ((size_t) kLineLength, 0.0);
    }

    if (sampleRate > 0.0)
        setSampleRate (sampleRate);

    reset();
    setParameters (0.5, 0.5, 2.0, 0.5, 0.5, 0.5);
}

void EchoEffect::reset() noexcept
{
    linesClear = false;
    clearLines();
    tailCounter = 0;
    tailRemainder = 0;
    rest.reset();
}

void EchoEffect::clearLines() noexcept
{
    if (linesClear)
        return;

    std::fill (lineLeft.begin(), lineLeft.end(), 0.0);
    std::fill (lineRight.begin(), lineRight.end(), 0.0);
    dampLeft = 0.0;
    dampRight = 0.0;
    writePosition = 0;
    linesClear = true;
}

void EchoEffect::setParameters (double stereo, double colour, double beatsPerSecond,
                                double newLevel, double newFeedback, double time) noexcept
{
    const double sr = (double) rate;

    if (! (beatsPerSecond > 0.0))
        beatsPerSecond = 2.0;

    const double base = time * 2.0 * sr / beatsPerSecond;  // the time knob spans two beats
    spread = stereo * 0.05 * base;
    delayLeft = base - spread;
    delayRight = base + spread;

    // A sixty-fourth of a beat at least, and never more than the line holds:
    // a longer delay would wrap around the line and come back early.
    const double shortest = std::ceil (sr / (beatsPerSecond * 64.0));
    const double longest = (double) (kLineLength - 1);

    const auto bound = [shortest, longest] (double delay)
    {
        if (! (delay >= shortest))  // a delay that is not a number takes the shortest too
            delay = shortest;

        return juce::jlimit (1.0, longest, delay);
    };

    delayLeft = bound (delayLeft);
    delayRight = bound (delayRight);
    delayLeftSamples = (int) std::floor (delayLeft + 0.5);
    delayRightSamples = (int) std::floor (delayRight + 0.5);

    colourTarget = colour;
    level = newLevel;

    if (level < 0.01)
        clearLines();

    if (newFeedback == 1.0)
        feedback = 0.99;
    else if (! (newFeedback >= 0.0 && newFeedback <= 1.0))
        feedback = 0.0;
    else
        feedback = newFeedback;
}

void EchoEffect::process (float* left, float* right, int count) noexcept
{
    if (count <= 0 || level < 0.005)
        return;

    if (lineLeft.empty())
    {
        SendRest::clear (left, right, count);
        return;
    }

    if (rest.restsThrough (left, right, count))
    {
        restFor (count);
        return;
    }

    // Both channels start from the same position and colour; the second
    // repeats the first one's steps.
    const int startPosition = writePosition;
    const double startColour = colourSmoothed;

    const double largestLeft = processChannel (left, count, lineLeft, dampLeft, delayLeftSamples);
    const int endPosition = writePosition;
    const double endColour = colourSmoothed;

    writePosition = startPosition;
    colourSmoothed = startColour;
    const double largestRight = processChannel (right, count, lineRight, dampRight, delayRightSamples);

    writePosition = endPosition;
    colourSmoothed = endColour;
    linesClear = false;

    const double largest = std::max (largestLeft, largestRight);
    countTail (count, largest);

    // Every position of a line is read once per line length; when nothing
    // read or written for that long rose above silence, nothing is left.
    if (rest.quietFor (count, largest <= kSilenceLevel, kLineLength))
    {
        rest.resting = true;
        tailCounter = 0;
    }
}

double EchoEffect::processChannel (float* samples, int count, std::vector<double>& line, double& damp, int delay) noexcept
{
    double* const entries = line.data();
    int position = writePosition;
    double colour = colourSmoothed;
    double a = 0.75 * colour + 0.25;
    double b = colour * colour;
    double state = damp;
    double largest = 0.0;

    for (int i = 0; i < count; ++i)
    {
        if (position % kColourStep == 0)
        {
            colour = kColourSmoothing * colourTarget + (1.0 - kColourSmoothing) * colour;
            a = 0.75 * colour + 0.25;
            b = colour * colour;
        }

        if (++position == kLineLength)
            position = 0;

        int writeIndex = position + delay;

        if (writeIndex >= kLineLength)
            writeIndex -= kLineLength;

        const double repeat = entries[position];
        const double f = repeat * feedback + (double) samples[i];
        state = (1.0 - b) * state + b * f;
        const double written = (1.0 - a) * state + a * f;
        entries[writeIndex] = written;

        samples[i] = (float) (repeat * level);
        largest = std::max (largest, std::max (std::abs (repeat), std::abs (written)));
    }

    writePosition = position;
    colourSmoothed = colour;
    damp = state;
    return largest;
}

void EchoEffect::countTail (int count, double largest) noexcept
{
    // Every block that read or wrote an audible repeat holds the tail up for
    // a second's count; the count falls by a twentieth of each block, so the
    // echo runs on for about twenty seconds after its last audible repeat,
    // whatever the block size.
    if (largest > kTailLevel)
        tailCounter = (int) rate;

    tailRemainder += count;
    tailCounter = juce::jmax (0, tailCounter - tailRemainder / kTailSlowdown);
    tailRemainder %= kTailSlowdown;
}

void EchoEffect::restFor (int count) noexcept
{
    // The colour keeps gliding as it would have, once per eighth position.
    const auto multiplesBelow = [] (long long end) { return (end + kColourStep - 1) / kColourStep; };
    const auto colourSteps = multiplesBelow ((long long) writePosition + count) - multiplesBelow (writePosition);
    colourSmoothed = colourTarget + (colourSmoothed - colourTarget) * std::pow (1.0 - kColourSmoothing, (double) colourSteps);
    writePosition = (int) (((long long) writePosition + count) % kLineLength);
}
