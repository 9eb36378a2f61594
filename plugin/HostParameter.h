#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuonTymbaAudioProcessor;

// The host's view of one entry of the processor's parameter array. Its id is
// the decimal index and never changes. Hosts call it from their message and
// audio threads; every call goes through the processor's own operations.
class HostParameter : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (QuonTymbaAudioProcessor& owner, int index);

    // The decimal index; for LV2 "p" and the index (see the constructor).
    static juce::String idFor (const juce::AudioProcessor& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override;

private:
    QuonTymbaAudioProcessor& processor;
    const int index;
};
