#include "pages/PluginEditor.h"

#include "core/PluginProcessor.h"

QuonTymbaAudioProcessorEditor::QuonTymbaAudioProcessorEditor (QuonTymbaAudioProcessor& processorToEdit,
                                                              std::shared_ptr<EventAggregator> aggregatorToUse)
    : juce::AudioProcessorEditor (processorToEdit), owner (processorToEdit), aggregator (std::move (aggregatorToUse))
{
    setSize (1000, 600);
}

QuonTymbaAudioProcessorEditor::~QuonTymbaAudioProcessorEditor() = default;

void QuonTymbaAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202428));
}
