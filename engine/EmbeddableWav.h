#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// The longest sample, in frames, that the sample player plays; the state
// writer embeds no sample data beyond it.
constexpr int kStateSampleFrameLimit = 960000;

// WAV data that the sample player could play whole: the framework's WAV
// reader accepts it and it holds at most kStateSampleFrameLimit frames.
bool isEmbeddableWav (const void* data, size_t size);

// Reads a file for embedding when it is a regular file holding such WAV data
// and nothing much beyond it.
bool readEmbeddableWavFile (const std::string& path, juce::MemoryBlock& data);
