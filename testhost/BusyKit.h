#pragma once

#include "plugin/PluginProcessor.h"

// The busiest steady state of the default kit: sequencer mode in loop mode
// with every playable slot on every step of pattern 0, and both sends of both
// groups at the given level. The first note after it starts the pattern.
inline void setUpBusyKit (QuonTymbaAudioProcessor& processor, double sendLevel)
{
    auto& shared = processor.state();
    shared.sequencerMode = true;
    shared.sequencerLoopMode = 1;

    for (int step = 0; step < kStepsPerPattern; ++step)
        for (int slot = 0; slot < kNumPlayableSlots; ++slot)
            shared.sequencerSteps.at (0, step, slot).trigger = 1;

    for (const int block : { kGroup1Block, kGroup2Block })
        for (const int send : { kBusReverbSend, kBusEchoSend })
            processor.setParameterValue (blockStart (block) + send, sendLevel);
}
