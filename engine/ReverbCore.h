#pragma once

#include <array>
#include <vector>

// The reverb's tank: a chain of nested lattice stages per channel inside one
// circular line of 32768 stereo frames, with low-passed feedback crossing from
// each channel into the other. Owned by ReverbUnit and called only from the
// thread that renders it.
struct ReverbCore
{
    static constexpr int kFrames = 32768;
    static constexpr int kMaxStages = 32;

    ReverbCore() noexcept;

    // Gives the line its memory (once; later calls keep it) and clears it.
    void allocate();
    bool isAllocated() const noexcept { return ! line.empty(); }

    // Zeroes the line and the feedback states; the position stays.
    void clear() noexcept;

    // One stereo frame, in place. Needs the line allocated.
    void processFrame (double& left, double& right) noexcept;

    // The largest magnitude held anywhere in the line or the feedback states.
    double largestMagnitude() const noexcept;

    std::array<int, kMaxStages> lengthsLeft {};
    std::array<int, kMaxStages> lengthsRight {};
    float size = 0.2f;
    float colour = 0.4f;
    double feedbackLeft = 0.0;
    double feedbackRight = 0.0;
    int stageCount = 18;
    std::vector<double> line;  // left at even, right at odd indices
    int position = 0;
};
