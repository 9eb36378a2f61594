#pragma once

#include "core/EventBus.h"
#include "core/Parameters.h"
#include "core/SlotLayout.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>

class QuonTymbaAudioProcessor;

// The sound engine of one instance. Renders on the audio thread; parameter
// notifications arrive on any thread.
class KalvoSynthesizer : public juce::Synthesiser
{
public:
    KalvoSynthesizer (ParamValue* parameters,
                      std::shared_ptr<EventAggregator> aggregator,
                      QuonTymbaAudioProcessor* processor,
                      SlotLayout* slotLayout);
    ~KalvoSynthesizer() override;

    void parametersChanged (int slot);
    void applyPendingSlotTypes();
    void renderNextBlock (juce::AudioBuffer<float>& output, juce::MidiBuffer& midi, int numSamples);

    std::atomic<bool> mixerGainsDirty { true };

private:
    ParamValue* parameters;
    std::shared_ptr<EventAggregator> aggregator;
    QuonTymbaAudioProcessor* processor;
    SlotLayout* slotLayout;
};
