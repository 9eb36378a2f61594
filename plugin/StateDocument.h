#pragma once

#include "engine/EmbeddableWav.h"
#include "engine/StateEngine.h"
#include "engine/instruments/StateFields.h"

#include <juce_core/juce_core.h>

class QuonTymbaAudioProcessor;

// The whole chunk: the UTF-8 text of the document. Never fails.
void writeStateDocument (QuonTymbaAudioProcessor& processor, StateEngine& engine, juce::MemoryBlock& destData);

// Applies a chunk. Returns false, having changed nothing, when it is not a
// document of this plug-in.
bool readStateDocument (QuonTymbaAudioProcessor& processor, StateEngine& engine, const void* data, int sizeInBytes);
