#pragma once

#include "core/Relaxed.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class BaseVoice;
struct KickBuffer;

// Renders a kick slot's render voice offline into the slot's KickBuffer, one
// pass at a time.
//
// The thread is started once when a slot becomes a kick slot and waits between
// passes; the audio thread starts a pass with startPass (a flag and a signal:
// it never creates a thread). The slot stops it with stopAndWait, which
// signals and waits: the thread is never killed, so a pass checks
// threadShouldExit between its steps.
//
// Threads: the slot's rebuilding thread (message or host thread) calls the
// setters, start and stopAndWait, and only while the thread is stopped for the
// setters; the audio thread calls startPass, isRendering and the flag readers;
// parameter writers on any thread call setPending and requestRender; run and
// renderKickBuffer run on the thread itself.
class UpdateKickBufferThread : public juce::Thread
{
public:
    UpdateKickBufferThread();
    ~UpdateKickBufferThread() override;

    void setRenderVoice (std::shared_ptr<BaseVoice> voice);
    void setKickBuffer (std::shared_ptr<KickBuffer> buffer);
    void setBufferVoices (std::vector<std::shared_ptr<juce::SynthesiserVoice>> voices);
    void setRenderFinishedCallback (std::function<void()> callback);

    // Drops the voices, the buffer and the callback; the thread is stopped.
    void releaseObjects();

    void start();
    void stopAndWait();

    // A delayed render: due 2 x the render-time estimate + 250 ms from now.
    void requestRender();
    bool isRenderDue() const noexcept;
    bool isRequested() const noexcept { return requested.load(); }
    void setPending() noexcept { pending = true; }
    bool isPending() const noexcept { return pending.load(); }

    // Marks a change to render and tells whether one was already waiting.
    bool markPending() noexcept { return pending.exchange (true); }

    // Passes that rendered (rather than only finishing), counted as each
    // starts its render.
    int getPassesRendered() const noexcept { return passesRendered.load(); }

    // A pass is starting or running.
    bool isRendering() const noexcept { return rendering.load(); }
    void startPass();

    void run() override;

    std::function<void()> onRenderFinished;
    std::vector<std::shared_ptr<juce::SynthesiserVoice>> bufferVoices;
    std::shared_ptr<KickBuffer> kickBuffer;
    std::shared_ptr<BaseVoice> renderVoice;
    juce::AudioBuffer<float> workBuffer;
    std::atomic<bool> requested { false };
    std::atomic<bool> pending { true };
    std::atomic<juce::uint32> dueTime { 0 };
    Relaxed<int> renderTime { 1000 };

private:
    void runPass();

    // The offline render of renderVoice into kickBuffer; kept with the kick
    // voice's own code.
    void renderKickBuffer();

    std::atomic<bool> rendering { false };
    std::atomic<int> passesRendered { 0 };

    // Counts requestRender calls, so that a pass can tell whether a request
    // arrived while it rendered.
    std::atomic<juce::uint32> requestCount { 0 };
};
