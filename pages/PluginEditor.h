#pragma once

#include "core/EditorHost.h"
#include "core/EventBus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class KalvoSynthesizer;

// The editor window; built and destroyed on the message thread. It reaches
// the plug-in only through its EditorHost, and shows engine data from the
// synthesiser it is given.
class QuonTymbaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    QuonTymbaAudioProcessorEditor (juce::AudioProcessor& processorToEdit, EditorHost& host,
                                   std::shared_ptr<KalvoSynthesizer> synthesizer);
    ~QuonTymbaAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    EditorHost& host;
    std::shared_ptr<KalvoSynthesizer> synthesizer;
    std::shared_ptr<EventAggregator> aggregator;
};
