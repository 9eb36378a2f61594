#pragma once

#include "core/ParameterLayout.h"

#include <array>

// What the engine learns from its host for one block. The processor fills it
// on the audio thread before every render; the engine keeps no pointer to
// the host.
struct EngineContext
{
    // The host's rate for this block; 0 before the first preparation, when
    // the engine renders nothing.
    double sampleRate = 0.0;

    // The first channel of each output bus in the block's buffer, -1 for a
    // bus that the host switched off or did not provide.
    std::array<int, kNumOutputBuses> busChannel = filledWith (-1);

    // The step player clocks the slots instead of MIDI notes.
    bool sequencerMode = false;

    // The host's transport is running (its play head says so).
    bool hostPlaying = false;

    // An editor window of this instance is open.
    bool editorOpen = false;

    // Whether the groups and the slots also go to their own output buses.
    bool routeSlotOutputs = true;

private:
    static constexpr std::array<int, kNumOutputBuses> filledWith (int value)
    {
        std::array<int, kNumOutputBuses> channels {};

        for (auto& channel : channels)
            channel = value;

        return channels;
    }
};
