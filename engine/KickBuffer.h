#pragma once

#include "core/EventBus.h"
#include "core/Relaxed.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

// A kick slot's kick rendered in advance, for the kick display and the WAV
// export.
//
// Threads: the render thread appends and sets the rate under kickBufferLock;
// displays read the samples under kickBufferLock; the audio thread and the
// parameter writers read and set the flags and the length without a lock.
struct KickBuffer
{
    static constexpr int kickBufferSamples = 192000;

    KickBuffer (int channels, int samples, std::shared_ptr<EventAggregator> aggregator);

    // Copies count samples of each source channel to the write position (a
    // silent source channel clears the region instead) and moves the write
    // position and the length on. Samples that would not fit are dropped.
    void append (const juce::AudioBuffer<float>& source, int count);

    // Clearing the flag tells the displays to repaint (kEventRefreshGui). It
    // may run on the render thread, which its slot waits for while possibly
    // delivering an event, so the publish never waits for eventLock.
    void setDirty (bool shouldBeDirty);

    bool isDirty() const noexcept { return dirty.load(); }

    juce::AudioBuffer<float> buffer;
    Relaxed<int> length { 0 };
    int writePosition = 0;
    Relaxed<float> sampleRate { 0.0f };
    std::atomic<bool> dirty { true };
    std::shared_ptr<EventAggregator> aggregator;
};
