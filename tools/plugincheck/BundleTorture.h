#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The host-torture checks run on a plug-in loaded from its bundle: block sizes
// from none to larger than prepared, rates from 8 to 384 kHz, prepare and
// release cycles, dense MIDI, automation from another thread, broken states
// followed by the real one, and several instances created and destroyed out of
// order. Every output block is checked. Reports through `check`; the factory
// makes a new instance of the same plug-in. Message thread only.
void tortureBundle (juce::AudioPluginInstance& instance,
                    const std::function<std::unique_ptr<juce::AudioPluginInstance>()>& createInstance,
                    const std::function<void (bool, const juce::String&)>& check);
