#pragma once

#include "core/EventBus.h"
#include "core/ExtendedTimer.h"
#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "core/SlotLayout.h"
#include "engine/BaseVoice.h"
#include "engine/KickBuffer.h"
#include "engine/UpdateKickBufferThread.h"
#include "engine/instruments/InstrumentDescription.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class GranularBuffer;
class MorviVoice;
class SamplePlayerVoice;
class ThumpData;
class ThumpPlayer;

// One of the synthesiser's twelve instrument slots: the voices of its
// instrument type (built from the type's InstrumentDescription), the objects
// those voices share, the choice of voice for a new note and the slot's side
// of a background render (the kick's buffer).
//
// Locks, always taken in this order: eventLock, renderLock, slotLock,
// buildLock, voiceLock (all re-entrant), all private. setType, installVoices
// and clearVoices take the first four through RebuildScope: a type change
// arrives inside an event delivery, which holds eventLock, and building and releasing voices and thump
// players subscribes and unsubscribes under it, so every rebuild takes it
// first. The audio thread only tries renderLock (a slot being rebuilt is
// skipped for the span, a note for it is dropped) and, inside it, tries
// slotLock and takes voiceLock, which nothing outside the audio thread holds
// for long; it never waits for eventLock. Holding renderLock keeps the voices
// alive, so the audio thread may use them by plain pointer. The render thread
// takes none of the slot's locks and never waits for eventLock.
//
// Threads: setType, installVoices and clearVoices on the message thread or a
// host thread (type changes, state loading, preparation); renderVoices,
// findFreeVoice and the kick render start on the audio thread, which holds
// renderLock; requestKickRender and requestSampleRateUpdate on any thread;
// the accessors on the message thread (they take slotLock).
class DrumSlot : public ExtendedTimer
{
public:
    using Voices = std::vector<std::shared_ptr<BaseVoice>>;

    DrumSlot();
    ~DrumSlot() override;

    void setIndex (int slotIndex);
    void setParameters (ParamValue* parametersToUse);
    void setAggregator (std::shared_ptr<EventAggregator> aggregatorToUse);

    // Rebuilds the voices for an instrument type and writes its defaults into
    // the slot's parameter block (unless told to keep the block as it is, for
    // parameters that came from a state document). A type outside 0-7 leaves
    // no voice.
    void setType (int newType, bool writeDefaults = true);

    // As setType, with the given voices in place of the type's own (and, for
    // a kick slot, an optional render voice); for tests and tools.
    void installVoices (int newType, Voices newVoices, std::shared_ptr<BaseVoice> renderVoiceToUse = {});

    // The empty slot the synthesiser starts every slot as; unlike setType it
    // does not count as built.
    void makeEmpty();

    void clearVoices();

    // Audio thread, with renderLock held. The voice the next note uses, or
    // null: every sounding voice is asked to end with its tail first. Null as
    // well when slotLock is busy.
    juce::SynthesiserVoice* findFreeVoice();

    // Audio thread, with renderLock held: renders every active voice into the
    // span of buffer (clearing the span before the first one) and tells
    // whether any did.
    bool renderVoices (juce::AudioBuffer<float>& buffer, int start, int count);

    // Audio thread, with renderLock held: takes over a sample-rate change
    // (sampleRateChanged on every voice) and a kick-buffer dirty mark that
    // other threads asked for.
    void applyPendingRequests();

    // Whether the slot's instrument pre-renders in the background (the kick).
    bool rendersInBackground() const noexcept { return backgroundRender.load(); }

    // The description of the slot's type, or null for a type without one.
    const InstrumentDescription* getInstrument() const noexcept { return instrument.load(); }

    // What the instrument keeps beside its voices (message thread; takes slotLock).
    std::shared_ptr<InstrumentObjects> getInstrumentObjects() const;

    // Kick render handshake, audio thread, with renderLock held.
    bool kickRenderWanted() const noexcept;
    bool shouldStartKickBufferRender();
    void startKickBufferRender();

    // Any thread, without a lock: a kick parameter changed; the first change
    // renders at the next block, further ones while that is pending or while
    // a pass renders are gathered into one delayed render.
    void requestKickRender() noexcept;

    // Any thread, without a lock: the voices follow the process-wide rate
    // before the slot next renders.
    void requestSampleRateUpdate() noexcept { sampleRatePending = true; }

    std::vector<std::shared_ptr<juce::SynthesiserVoice>> getBufferVoices() const;
    const Voices& getVoices() const noexcept { return voices; }
    int getType() const noexcept { return type; }
    int getIndex() const noexcept { return slot; }
    bool isReady() const noexcept { return ready.load(); }
    bool hasParameters() const noexcept { return parametersSet.load(); }

    // Whether setType or installVoices has run since construction.
    bool hasBeenBuilt() const noexcept { return built.load(); }

    std::shared_ptr<KickBuffer> getKickBuffer() const;
    std::shared_ptr<ThumpPlayer> getThumpPlayer() const;

    // A kick thump that a state document chose before the slot was built: the
    // kick build loads it (the file when there is a path, else the name) in
    // place of the default thump, so that a host restoring its project before
    // preparing keeps the user's sound.
    void setPendingThump (const std::string& name, const std::string& path);
    bool getPendingThump (std::string& name, std::string& path) const;

    std::shared_ptr<GranularBuffer> getFirstGranularBuffer() const;
    // The first grain texture while the slot is of the given type, else null:
    // type and texture are read together, under slotLock, so that a slot
    // being rebuilt as another type never hands out the other type's.
    std::shared_ptr<GranularBuffer> getFirstGranularBufferOfType (int expectedType) const;
    std::shared_ptr<SamplePlayerVoice> getSamplePlayerVoice() const;
    std::shared_ptr<MorviVoice> getMorviVoice() const;
    void setSample (const ThumpData& sample);
    int getSampleLength() const;
    std::shared_ptr<const juce::AudioBuffer<float>> getSampleBuffer() const;

    // The sample's amplitude curve was drawn (into the area of the slot's
    // sample buffers, or copied from the given one): bakes it in the
    // background for the loaded sample, which plays it from the next note,
    // and asks the pages to repaint. False without a loaded sample.
    bool updateSampleEnvelope (const double* curve);

    float getPlayPosition() const;

    // The slot's delayed callbacks run under buildLock.
    void timerCallback() override;

    // Audio thread: tries the slot's renderLock for a span or a note. While
    // it is held the voices stay alive and may be used by plain pointer; a
    // failed try skips the slot (a rebuild is running).
    class RenderScope
    {
    public:
        explicit RenderScope (DrumSlot& slotToRender) noexcept : lock (slotToRender.renderLock) {}
        bool isLocked() const noexcept { return lock.isLocked(); }

    private:
        const juce::ScopedTryLock lock;
    };

    // Audio thread, inside a RenderScope: runs startVoice (which starts a
    // voice of this slot) under voiceLock.
    template <typename Function>
    void withVoiceLock (Function&& startVoice)
    {
        const juce::ScopedLock vl (voiceLock);
        startVoice();
    }

    // Audio thread, inside a RenderScope: when a background render is wanted
    // and may start, starts the render voice's note through startVoice
    // (called with the voice, under voiceLock) and hands the pass to the
    // render thread. Tries slotLock; a busy slot asks again next block.
    template <typename Function>
    void startBackgroundRender (Function&& startVoice)
    {
        if (! kickRenderWanted() || ! shouldStartKickBufferRender())
            return;

        const juce::ScopedTryLock sl (slotLock);

        if (! sl.isLocked() || ! rendersInBackground())
            return;

        if (auto* voice = renderVoice.get())
        {
            const juce::ScopedLock vl (voiceLock);
            startVoice (voice);
        }

        startKickBufferRender();
    }

private:
    // eventLock, renderLock, slotLock and buildLock, taken in that order:
    // every rebuild and release of the voices holds all four.
    class RebuildScope
    {
    public:
        explicit RebuildScope (DrumSlot& slotToRebuild) noexcept;

    private:
        const juce::ScopedLock eventScope, renderScope, slotScope, buildScope;
    };

    // Tests look at the render thread and take the locks as the threads do.
    friend struct DrumSlotTestAccess;

    void rebuild (int newType, Voices newVoices, std::shared_ptr<BaseVoice> renderVoiceToUse,
                  bool countsAsBuilt, bool writeDefaults);
    void buildVoices();

    // Hands the kick objects to the render thread, starts it and asks for
    // the first render.
    void startKickRendering (bool writeDefaults);
    void onRenderFinished();

    void releaseKickObjects();

    std::atomic<const InstrumentDescription*> instrument { nullptr };
    std::shared_ptr<InstrumentObjects> instrumentObjects;

    juce::CriticalSection slotLock;
    juce::CriticalSection buildLock;
    juce::CriticalSection voiceLock;
    juce::CriticalSection renderLock;

    Voices voices;
    Relaxed<int> type { kDummy };
    std::vector<std::shared_ptr<juce::SynthesiserVoice>> bufferVoices;
    std::vector<std::shared_ptr<GranularBuffer>> granularBuffers;
    std::shared_ptr<EventAggregator> aggregator;
    std::shared_ptr<BaseVoice> renderVoice;
    std::shared_ptr<KickBuffer> kickBuffer;
    std::shared_ptr<ThumpPlayer> thumpPlayer;
    UpdateKickBufferThread renderThread;
    std::atomic<juce::int64> renderDeadline { 0 };
    int slot = -1;
    ParamValue* parameters = nullptr;
    std::atomic<bool> indexSet { false };
    std::atomic<bool> parametersSet { false };
    std::atomic<bool> ready { false };

    Relaxed<bool> backgroundRender { false };

    PendingThump pendingThump;
    bool hasPendingThump = false;

    std::atomic<bool> kickBufferDirtyRequested { false };
    std::atomic<bool> sampleRatePending { false };
    std::atomic<bool> built { false };

    JUCE_DECLARE_NON_COPYABLE (DrumSlot)
};
