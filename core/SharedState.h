#pragma once

#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "core/SlotLayout.h"

#include <string>

// The state that the processor owns and the engine and the pages share: the
// parameter array, the slot layout, the steps and the sequencer settings. The
// processor holds it for its whole life; the engine and the pages keep a
// reference to it.
//
// Threads: every value is stored whole (Relaxed or per-entry atomics), so any
// thread reads without a lock; the host's threads, the pages and the state
// document write them. The two remembered paths are message-thread only.
struct SharedState
{
    SharedState() { setDefaultParameterValues (parameters); }

    ParamValue parameters[kNumParameters];
    SlotLayout slotLayout;
    SequencerSteps sequencerSteps;

    Relaxed<float> stepExtraChance[kNumSlots];
    Relaxed<float> stepSkipChance[kNumSlots];
    Relaxed<bool> sequencerMode { false };
    Relaxed<int> sequencerLoopMode { 0 };
    Relaxed<float> sequencerShuffle { 0.0f };
    Relaxed<bool> sequencerAutoplay { false };

    std::string lastOpenedThumpFileOrDir;
    std::string lastOpenedSampleFileOrDir;
};
