#pragma once

// The tempo that the echo and the step player follow: the host's when it is
// one a musician could mean (0.6 to 960 bpm), otherwise 120. A tempo of 0, a
// missing one or an absurd one thus never reaches a division.
constexpr double kLowestUsableTempo = 0.6;
constexpr double kHighestUsableTempo = 960.0;
constexpr double kFallbackTempo = 120.0;

constexpr double usableTempo (double bpm) noexcept
{
    // Written so that a value that is not a number fails the test too.
    return (bpm >= kLowestUsableTempo && bpm <= kHighestUsableTempo) ? bpm : kFallbackTempo;
}
