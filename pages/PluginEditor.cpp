#include "pages/PluginEditor.h"

#include "engine/KalvoSynthesizer.h"

QuonTymbaAudioProcessorEditor::QuonTymbaAudioProcessorEditor (juce::AudioProcessor& processorToEdit, EditorHost& editorHost,
                                                              std::shared_ptr<KalvoSynthesizer> synthesizerToShow)
    : juce::AudioProcessorEditor (processorToEdit),
      host (editorHost),
      synthesizer (std::move (synthesizerToShow)),
      aggregator (editorHost.eventAggregator())
{
    setSize (1000, 600);
}

QuonTymbaAudioProcessorEditor::~QuonTymbaAudioProcessorEditor()
{
    host.editorClosing();
}

void QuonTymbaAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff202428));
}
