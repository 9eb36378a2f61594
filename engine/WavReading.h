#pragma once

#include "engine/ThumpData.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Opens a sample source as WAV and nothing else: its bytes in memory when it
// has some, else its path, which counts only when it is an absolute path of
// an existing regular file (paths come from state documents too). Gives the
// size of the source in bytes, which bounds what its header may claim. Null
// when the source is missing or is not WAV data.
std::unique_ptr<juce::AudioFormatReader> openWavSource (const ThumpData& source, juce::int64& sourceBytes);

// The bytes one frame of the reader's data takes, at least 1.
juce::int64 wavBytesPerFrame (const juce::AudioFormatReader& reader) noexcept;

// The frames a reader over a source of that many bytes can deliver: a header
// may claim more than the bytes hold, and nothing is to be allocated for those.
juce::int64 wavFramesAvailable (const juce::AudioFormatReader& reader, juce::int64 sourceBytes) noexcept;
