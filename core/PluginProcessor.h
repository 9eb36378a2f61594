#pragma once

#include "core/EventBus.h"
#include "core/Parameters.h"
#include "core/ProcessWide.h"
#include "core/PropertyProxy.h"
#include "core/SlotLayout.h"
#include "engine/InstrumentBuffer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

class KalvoSynthesizer;

// The object the host drives. The host's message or worker thread calls
// construction, destruction, state, program and editor operations; the audio
// thread calls processBlock and, for automation, the parameter writes; the
// pages call the parameter writes on the message thread.
class QuonTymbaAudioProcessor : public juce::AudioProcessor,
                                public EventListener,
                                private juce::Timer
{
public:
    static constexpr int kMaxBlockSize = ::kMaxBlockSize;
    static constexpr int kNumOutputBuses = 16;
    static constexpr int kNumOutputChannels = 2 * kNumOutputBuses;

    QuonTymbaAudioProcessor();
    ~QuonTymbaAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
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

    std::shared_ptr<KalvoSynthesizer> getSynthesizer() const { return synthesizer; }
    std::shared_ptr<InstrumentBuffers> getInstrumentBuffers() const;
    PropertyProxy& getSettings() { return settings; }
    ParamValue* getParameters() { return parameters; }
    StepEntry* getPatternSteps (int pattern) { return sequencerSteps.pattern (pattern); }
    void parametersChanged (int slot);
    std::shared_ptr<EventAggregator> getEventAggregator() const { return aggregator; }

    std::string lastOpenedThumpFileOrDir;
    std::string lastOpenedSampleFileOrDir;
    SlotLayout slotLayout;
    juce::CriticalSection processorLock;
    Relaxed<float> stepExtraChance[kNumSlots];
    Relaxed<float> stepSkipChance[kNumSlots];
    Relaxed<bool> sequencerMode { false };
    Relaxed<int> sequencerLoopMode { 0 };
    Relaxed<float> sequencerShuffle { 0.0f };
    Relaxed<bool> sequencerAutoplay { false };
    SequencerSteps sequencerSteps;
    float outputLimiterGain[2] = { 1.0f, 1.0f };
    ParamValue parameters[kNumParameters];

private:
    void timerCallback() override;
    static BusesProperties makeBuses();

    std::shared_ptr<KalvoSynthesizer> synthesizer;
    PropertyProxy settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuonTymbaAudioProcessor)
};
