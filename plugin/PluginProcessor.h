#pragma once

#include "core/EditorHost.h"
#include "core/EventBus.h"
#include "core/Parameters.h"
#include "core/ProcessWide.h"
#include "core/PropertyProxy.h"
#include "core/SharedState.h"
#include "engine/EngineContext.h"
#include "engine/InstrumentBuffer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

class HostParameter;
class KalvoSynthesizer;

// The object the host drives. The host's message or worker thread calls
// construction, destruction, state, program and editor operations; the audio
// thread calls processBlock and, for automation, the parameter writes; the
// pages call the parameter writes on the message thread.
class QuonTymbaAudioProcessor : public juce::AudioProcessor,
                                public EventListener,
                                public EditorHost,
                                private juce::Timer
{
public:
    static constexpr int kMaxBlockSize = ::kMaxBlockSize;
    static constexpr int kNumOutputBuses = ::kNumOutputBuses;
    static constexpr int kNumOutputChannels = ::kNumOutputChannels;

    QuonTymbaAudioProcessor();
    ~QuonTymbaAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void processorLayoutsChanged() override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // The index-based parameter operations, kept for the pages and for hosts
    // that still use them; VST3 and LV2 reach the same write path through the
    // parameter objects.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    juce::String getParameterLabel (int index) const override;
    void setParameter (int index, float newValue) override;
    // The write path of setParameter for a whole double, as the state reader
    // restores it.
    void setParameterValue (int index, double newValue);
    bool isParameterAutomatable (int index) const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;
    bool silenceInProducesSilenceOut() const override;

    void onEvent (int id, int value) override;

    juce::String parameterName (int index) const;
    void setDefaultParameters();
    void limitOutput (juce::AudioBuffer<float>& buffer);

    // Any thread: the state the engine and the pages share (see SharedState).
    SharedState& state() noexcept { return shared; }
    const SharedState& state() const noexcept { return shared; }

    // Any thread: the engine and its mix buffers, alive as long as the processor.
    std::shared_ptr<KalvoSynthesizer> getSynthesizer() const { return synthesizer; }
    std::shared_ptr<InstrumentBuffers> getInstrumentBuffers() const;

    // Message thread: the settings store shared by every instance.
    PropertyProxy& getSettings() { return settingsStore; }

    // Any thread, without a lock: the parameter array and one pattern's steps.
    ParamValue* getParameters() { return shared.parameters; }
    StepEntry* getPatternSteps (int pattern) { return shared.sequencerSteps.pattern (pattern); }

    // Any thread that writes parameters: the engine re-reads a slot's (-1: all).
    void parametersChanged (int slot);

    std::shared_ptr<EventAggregator> getEventAggregator() const { return aggregator; }

    // EditorHost (message thread).
    SharedState& sharedState() override { return shared; }
    void beginParameterGesture (int index) override;
    void writeParameterInGesture (int index, double value) override;
    void endParameterGesture (int index) override;
    std::shared_ptr<EventAggregator> eventAggregator() override { return aggregator; }
    PropertyProxy& settings() override { return settingsStore; }
    void editorClosing() override { editorOpen = false; }

    // Message thread only, never the audio thread: held around construction,
    // destruction and editor work.
    juce::CriticalSection& getProcessorLock() noexcept { return processorLock; }

    // Audio thread (or a test between blocks): the output limiter's gain of a
    // main channel, 0 or 1.
    float getOutputLimiterGain (int channel) const noexcept { return outputLimiterGain[channel & 1]; }

    // Message thread: tells the host of every value that changed without
    // its knowledge (slot builds, type changes, defaults, state loads). The
    // processor's timer calls it every 100 ms.
    void tellHostOfValuesItMissed();

private:
    juce::CriticalSection processorLock;
    float outputLimiterGain[2] = { 1.0f, 1.0f };

    void timerCallback() override;
    static BusesProperties makeBuses();

    // The block's view of the host for the engine (audio thread).
    EngineContext makeEngineContext (const juce::AudioBuffer<float>& buffer, bool hostPlaying) const;

    // A host block longer than the engine's mix buffers (offline bounces,
    // large buffers), rendered in pieces of at most kMaxBlockSize samples,
    // each with the MIDI at its offsets (audio thread).
    void renderInPieces (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, const EngineContext& context);
    void copyMidiOfPiece (const juce::MidiBuffer& midi, int start, int length);
    juce::AudioProcessorParameter* hostParameter (int index) const;

    // Message thread, while no block runs (construction, preparation, a
    // layout change): where each output bus starts in the block's buffer.
    void updateBusChannels();

    SharedState shared;
    Relaxed<bool> editorOpen { false };
    std::array<Relaxed<int>, kNumOutputBuses> busFirstChannel;

    // The host's views of the array, owned by the framework's parameter tree.
    std::vector<HostParameter*> hostParameters;

    static constexpr int kLongBlockMidiBytes = 1 << 16;
    juce::AudioBuffer<float> longBlockPiece;
    juce::MidiBuffer longBlockMidi;
    std::shared_ptr<KalvoSynthesizer> synthesizer;
    PropertyProxy settingsStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuonTymbaAudioProcessor)
};
