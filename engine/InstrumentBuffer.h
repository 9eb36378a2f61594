#pragma once

#include "core/ProcessWide.h"
#include "core/Relaxed.h"
#include "core/SlotLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// One slot's stereo mix buffer with its pan and volume gains and the group it
// feeds.
//
// Threads: the audio thread renders into buffer and writes rendered, the
// gains and peakLevel; the mixer page reads peakLevel and the gains and sets
// peakResetRequested, which the audio thread clears; the mixer page and the
// state reader write group, which the audio thread reads at its next span.
struct InstrumentBuffer
{
    static constexpr int maxBlockSize = kMaxBlockSize;

    InstrumentBuffer() : buffer (2, maxBlockSize) { buffer.clear(); }

    juce::AudioBuffer<float> buffer;
    Relaxed<bool> rendered { false };
    Relaxed<float> peakLevel { 0.0f };
    Relaxed<bool> peakResetRequested { false };
    Relaxed<float> gainLeft { 1.0f };
    Relaxed<float> gainRight { 1.0f };
    Relaxed<int> group { 0 };  // 0 feeds group 1, any other value group 2
};

using InstrumentBuffers = std::array<InstrumentBuffer, kNumSlots>;
