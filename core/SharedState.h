#pragma once

#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "core/SlotLayout.h"

#include <mutex>
#include <string>

// The state that the processor owns and the engine and the pages share: the
// parameter array, the slot layout, the steps and the sequencer settings. The
// processor holds it for its whole life; the engine and the pages keep a
// reference to it.
//
// Threads: every value is stored whole (Relaxed or per-entry atomics), so any
// thread reads without a lock; the host's threads, the pages and the state
// document write them. The two remembered paths are text that the state
// document reads and writes on the host's thread while the pages' choosers
// change them on the message thread: they sit behind a small lock of their
// own and are handed out as copies.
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

    std::string getLastOpenedThumpFileOrDir() const { return readPath (lastOpenedThumpFileOrDir); }
    void setLastOpenedThumpFileOrDir (std::string path) { writePath (lastOpenedThumpFileOrDir, std::move (path)); }
    std::string getLastOpenedSampleFileOrDir() const { return readPath (lastOpenedSampleFileOrDir); }
    void setLastOpenedSampleFileOrDir (std::string path) { writePath (lastOpenedSampleFileOrDir, std::move (path)); }

private:
    std::string readPath (const std::string& path) const
    {
        const std::lock_guard<std::mutex> lock (pathsLock);
        return path;
    }

    void writePath (std::string& path, std::string newPath)
    {
        const std::lock_guard<std::mutex> lock (pathsLock);
        path.swap (newPath);
    }

    mutable std::mutex pathsLock;
    std::string lastOpenedThumpFileOrDir;
    std::string lastOpenedSampleFileOrDir;
};
