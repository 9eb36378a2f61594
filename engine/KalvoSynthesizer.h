#pragma once

#include "core/EventBus.h"
#include "core/ExtendedTimer.h"
#include "core/Parameters.h"
#include "core/Relaxed.h"
#include "core/SharedState.h"
#include "core/SlotLayout.h"
#include "engine/DrumSlot.h"
#include "engine/EchoEffect.h"
#include "engine/EngineContext.h"
#include "engine/GroupBus.h"
#include "engine/InstrumentBuffer.h"
#include "engine/ReverbUnit.h"
#include "engine/StepPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>

// The sound engine of one instance: twelve drum slots, their mix buffers, two
// group buses, the sends and the main bus. It derives from the framework
// synthesiser for its lock and its voice start; no voice is registered with
// the framework, every voice lives in a drum slot.
//
// It knows its host only through the shared state and the per-block context.
//
// Threads: renderNextBlock (and everything it calls) on the audio thread under
// the synthesiser lock; applyPendingSlotTypes on the host thread in
// prepareToPlay, under the same lock, while no block runs; parametersChanged
// on any thread that writes a parameter (it only sets flags and rebuilds the
// note map); onEvent on the publishing thread (audition and sample-rate work
// is handed to the audio thread, a type change rebuilds the slot on the
// calling thread); playPattern and setActivePattern on the message thread
// (they leave a request for the next block); the timer callbacks on the
// message thread.
class KalvoSynthesizer : public juce::Synthesiser,
                         public EventListener,
                         public ExtendedTimer,
                         private StepPlayer::Target
{
public:
    KalvoSynthesizer (SharedState& state, std::shared_ptr<EventAggregator> aggregator);
    ~KalvoSynthesizer() override;

    void parametersChanged (int slot);
    // Audition, sample-rate, state-loaded and slot-type events, all published
    // on message or host threads; the synthesiser subscribes to no event the
    // audio thread publishes.
    void onEvent (int id, int value) override;
    void applyPendingSlotTypes();
    void rebuildNoteMap();

    std::shared_ptr<InstrumentBuffers> getInstrumentBuffers() const { return instrumentBuffers; }
    DrumSlot& getDrumSlot (int n) { return drumSlots[(size_t) n]; }
    int getSlotType (int n) const { return drumSlots[(size_t) n].getType(); }
    int getNoteMapEntry (int note) const { return noteMap[(size_t) note]; }

    void renderNextBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi, int numSamples,
                          const EngineContext& context);
    void handleMidiMessage (const juce::MidiMessage& message);
    void triggerSlotNote (const juce::MidiMessage& noteOn);
    void renderSlots (juce::AudioBuffer<float>& output, int start, int count);
    void mixBuses (juce::AudioBuffer<float>& output, int start, int count);
    void routeOutputs (juce::AudioBuffer<float>& output, int start, int count, bool group1Silent, bool group2Silent);
    void updateEchoParameters();

    // The message-thread side of the work the audio thread hands over, then
    // the queued delayed callbacks.
    void timerCallback() override;

    // The sequencer page's controls (message thread): start pattern n when
    // sequencer mode is on; switch the pattern being played while it plays
    // with autoplay on. Both are taken over at the next block.
    void playPattern (int pattern);
    void setActivePattern (int pattern);

    // The step position, the playing flag and the pattern being played, for the pages.
    const StepPlayer& getStepPlayer() const { return stepPlayer; }
    StepPlayer& getStepPlayer() { return stepPlayer; }

    std::atomic<bool> mixerGainsDirty { true };

private:
    // The block render in sequencer mode: the step player clocks the patterns
    // and triggers slots through triggerSlotNote, rendering through renderSlots.
    void renderSequencerBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi, int numSamples);

    // StepPlayer::Target, on the audio thread during renderSequencerBlock.
    void playStep (int slot, bool open) override;
    void renderSpan (int start, int count) override;
    void sequencerStopped (int channel) override;

    // The sends take the rate this instance renders at, at the next block.
    void keepSendsAtRate();

    void updateSlotGains();
    void keepSampleRateInStep();
    void applySampleRateChange();
    void kickRenderHandshake (DrumSlot& drumSlot);
    void addToOutput (juce::AudioBuffer<float>& output, int bus, const juce::AudioBuffer<float>& source,
                      int start, int count);

    bool slotTypesPending = true;
    std::array<Relaxed<int>, kNumNotes> noteMap;
    ReverbUnit reverb;
    SharedState& shared;
    ParamValue* parameters;
    std::atomic<bool> constructed { false };
    juce::AudioBuffer<float> group1Buffer;
    juce::AudioBuffer<float> group2Buffer;
    GroupBus group1Bus;
    GroupBus group2Bus;
    GroupBus mainBus;
    std::shared_ptr<InstrumentBuffers> instrumentBuffers;
    juce::AudioBuffer<float> reverbSendBuffer;
    EchoEffect echo;
    juce::AudioBuffer<float> echoSendBuffer;
    std::array<DrumSlot, kNumSlots> drumSlots;
    std::atomic<bool> slotTypeChangeRunning { false };
    SlotLayout* slotLayout;
    StepPlayer stepPlayer;
    juce::AudioBuffer<float>* sequencerOutput = nullptr;  // during renderSequencerBlock only
    double sendsRate = 0.0;

    // A stop of the sequencer asks for a refresh of the pages this long
    // after it; the audio thread only leaves the due time for the timer.
    static constexpr juce::uint32 kStopRefreshDelayMs = 500;
    std::atomic<bool> stopRefreshPending { false };
    std::atomic<juce::uint32> stopRefreshDue { 0 };

    // Every voice start is handed this one sound, so that starting a note
    // allocates nothing.
    juce::SynthesiserSound::Ptr dummySound;

    // An audition asked for on another thread, played at the start of the
    // next block: the note, or -1.
    std::atomic<int> pendingAuditionNote { -1 };

    // A state document has set the parameters since construction.
    std::atomic<bool> parametersFromDocument { false };

    // A rate change that the audio thread noticed; the message thread
    // announces it to this and every other instance.
    std::atomic<bool> sampleRateAnnouncementPending { false };

    // The host's view of the block being rendered (audio thread).
    EngineContext context;

    // Keeps the timer callbacks away from a synthesiser being destroyed.
    juce::CriticalSection timerCallbackLock;
    bool shuttingDown = false;

    JUCE_DECLARE_NON_COPYABLE (KalvoSynthesizer)
};
