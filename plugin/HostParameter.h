#pragma once

#include "core/Relaxed.h"

#include <juce_audio_processors/juce_audio_processors.h>

class QuonTymbaAudioProcessor;

// The host's view of one entry of the processor's parameter array. Its id is
// the decimal index and never changes. Hosts call it from their message and
// audio threads; every call goes through the processor's own operations.
//
// It also remembers the value the host last wrote or was told of, so that
// the engine's own writes (slot builds, type changes, defaults, state loads)
// reach the host: the processor's timer asks every parameter on the message
// thread whether the host has fallen behind (tellHostIfBehind). The audio
// thread only stores that value, whole and without a lock.
class HostParameter : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (QuonTymbaAudioProcessor& owner, int index);

    // The decimal index; for LV2 "p" and the index in four digits, so that
    // hosts ordering the ids as text list them in index order.
    static juce::String idFor (const juce::AudioProcessor& owner, int index);

    float getValue() const override;

    // A host writing back the value it holds changes nothing: the engine keeps
    // its value to the last bit. Values outside [0, 1] take the nearer end; a
    // NaN is ignored.
    void setValue (float newValue) override;

    // What the default kit holds here, for a host's "reset to default".
    float getDefaultValue() const override;

    // Message thread: when the engine's value is not the one the host last
    // heard of, tells the host's listeners (JUCE's wrappers learn values only
    // this way) and returns true.
    bool tellHostIfBehind();

    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override;

private:
    QuonTymbaAudioProcessor& processor;
    const int index;
    Relaxed<float> valueHostKnows;
};
