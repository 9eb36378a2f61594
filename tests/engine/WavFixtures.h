#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <string>

// Small WAV sources for the thump tests, written in memory.
inline juce::MemoryBlock makeWav (const juce::AudioBuffer<float>& audio, double sampleRate, int bits = 24)
{
    juce::MemoryBlock bytes;

    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), sampleRate,
                                 (unsigned int) audio.getNumChannels(), bits, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    return bytes;
}

// Writes the bytes to a file of that name in the folder, which is created
// when missing; for loaders that read from disk.
inline juce::File writeFileIn (const juce::File& folder, const std::string& fileName, const juce::MemoryBlock& bytes)
{
    folder.createDirectory();
    auto file = folder.getChildFile (fileName);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

inline juce::AudioBuffer<float> makeDc (int frames, float level)
{
    juce::AudioBuffer<float> audio (1, frames);

    for (int i = 0; i < frames; ++i)
        audio.setSample (0, i, level);

    return audio;
}

// Rises from 0 to 1 over the frames.
inline juce::AudioBuffer<float> makeRamp (int frames)
{
    juce::AudioBuffer<float> audio (1, frames);

    for (int i = 0; i < frames; ++i)
        audio.setSample (0, i, (float) i / (float) frames);

    return audio;
}
