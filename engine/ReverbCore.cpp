/*
 * Runs a stereo reverb one frame at a time over a circular line. Each frame first moves the
 * position on, then passes each channel's older samples through the lattice pairs, which rewrite
 * the line in place and yield the output taps. The far taps are then low-passed into the feedback
 * states, and the input is written into the current frame together with the other channel's
 * feedback. The line needs its memory from allocate before the first frame.
 */
#include "engine/ReverbCore.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Works as a wrap because kFrames is a power of two: one frame before index 0 gives -1 & 32767
    // = 32767.
    constexpr int kMask = ReverbCore::kFrames - 1;

    // The feedback of each channel is taken this many frames back.
    constexpr int kFeedbackTapLeft = 10851;
    // Both feedback taps lie beyond the longest stage of their channel (3 x 3559 = 10677 left, 3 x
    // 3599 = 10797 right), so what they read has passed every pair.
    constexpr int kFeedbackTapRight = 11337;

    constexpr double kLatticeGain = 0.4;

    // Stage lengths, slightly different per channel so
    // that the two sides decorrelate. The first two entries are not used.
    constexpr int kLengthsLeft[] = { 7, 108, 180, 361, 1, 372, 377, 568, 801, 1078, 377, 1457, 1888, 2355, 2384, 2437, 2450, 3559 };
    constexpr int kLengthsRight[] = { 9, 116, 140, 333, 1, 346, 351, 574, 813, 1106, 351, 1503, 1900, 2363, 2400, 2471, 2448, 3599 };

    // The stage pairs whose inner tap feeds the other channel's output.
    constexpr bool isOutputPair (int i) noexcept { return i == 4 || i == 10 || i == 16; }
}

ReverbCore::ReverbCore() noexcept
{
    std::copy (std::begin (kLengthsLeft), std::end (kLengthsLeft), lengthsLeft.begin());
    std::copy (std::begin (kLengthsRight), std::end (kLengthsRight), lengthsRight.begin());
    stageCount = (int) std::size (kLengthsLeft);
}

void ReverbCore::allocate()
{
    if (line.empty())
        line.assign ((size_t) kFrames * 2, 0.0);

    clear();
}

void ReverbCore::clear() noexcept
{
    std::fill (line.begin(), line.end(), 0.0);
    feedbackLeft = 0.0;
    feedbackRight = 0.0;
}

double ReverbCore::largestMagnitude() const noexcept
{
    double largest = std::max (std::abs (feedbackLeft), std::abs (feedbackRight));

    for (const double value : line)
        largest = std::max (largest, std::abs (value));

    return largest;
}

void ReverbCore::processFrame (double& left, double& right) noexcept
{
    position = (position + 1) & kMask;

    // For a size from 0 to 1 the loop gain runs from 0.2 to 0.8, below 1, so the tail decays.
    const double feedbackGain = 0.6 * (double) size + 0.2;
    const double damping = 0.9 * (double) colour * (double) colour + 0.1;
    double* const frames = line.data();
    const int now = position;

    // The entry of one channel n frames before the current one.
    const auto at = [frames, now] (int framesBack, int channel) -> double&
    {
        return frames[(size_t) (((now - framesBack) & kMask) * 2 + channel)];
    };

    double tapSum[2] = { 0.0, 0.0 };

    for (int channel = 0; channel < 2; ++channel)
    {
        const int* lengths = channel == 0 ? lengthsLeft.data() : lengthsRight.data();
        double sum = 0.0;

        // With 18 entries i runs from 2 to 16, eight pairs; the bound keeps i + 1 inside the
        // table.
        for (int i = 2; i + 1 < stageCount; i += 2)
        {
            double& outer = at (3 * lengths[i], channel);
            double& inner = at (3 * lengths[i + 1], channel);

            // The inner update uses the new outer value a, not the old one, so these three steps
            // keep their order.
            const double a = outer - kLatticeGain * inner;
            outer = a;
            inner += kLatticeGain * a;

            // One frame further back is the cell that this pair's inner update wrote in the
            // previous frame.
            if (isOutputPair (i))
                sum += at (3 * lengths[i + 1] + 1, channel);
        }

        tapSum[channel] = sum;
    }

    // One-pole low-pass: colour 1 gives damping 1 and passes the tap unchanged, colour 0 gives 0.1
    // and the darkest tail.
    const double newFeedbackLeft = damping * at (kFeedbackTapLeft, 0) + (1.0 - damping) * feedbackLeft;
    const double newFeedbackRight = damping * at (kFeedbackTapRight, 1) + (1.0 - damping) * feedbackRight;

    // The inputs must enter the line before left and right are overwritten with the output below.
    at (0, 0) = feedbackGain * newFeedbackRight + left;
    at (0, 1) = feedbackGain * newFeedbackLeft + right;

    feedbackLeft = newFeedbackLeft;
    feedbackRight = newFeedbackRight;
    left = 0.5 * tapSum[1] + newFeedbackLeft;
    right = 0.5 * tapSum[0] + newFeedbackRight;
}
