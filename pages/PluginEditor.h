#pragma once

#include "core/EventBus.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class QuonTymbaAudioProcessor;

// The editor window; built and destroyed on the message thread.
class QuonTymbaAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    QuonTymbaAudioProcessorEditor (QuonTymbaAudioProcessor& processorToEdit, std::shared_ptr<EventAggregator> aggregator);
    ~QuonTymbaAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    QuonTymbaAudioProcessor& owner;
    std::shared_ptr<EventAggregator> aggregator;
};
