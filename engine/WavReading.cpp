/*
 * Opens a sample source as a WAV reader and works out how many frames it can really deliver. The
 * byte count that opening stores is what the frame limit is later computed from.
 */
#include "engine/WavReading.h"

#include "core/OutsidePaths.h"
#include "engine/VoiceHelpers.h"

std::unique_ptr<juce::AudioFormatReader> openWavSource (const ThumpData& source, juce::int64& sourceBytes)
{
    juce::AudioFormatManager manager;
    registerWavFormat (manager);
    sourceBytes = 0;

    if (source.data != nullptr && source.size > 0)
    {
        sourceBytes = source.size;
        // The stream keeps no copy of the bytes, so the source's memory must outlive the returned
        // reader.
        return std::unique_ptr<juce::AudioFormatReader> (
            manager.createReaderFor (std::make_unique<juce::MemoryInputStream> (source.data, (size_t) source.size, false)));
    }

    if (source.path.empty() || ! isOutsideRegularFile (source.path))
        return nullptr;

    const juce::File file (source.path);
    sourceBytes = file.getSize();
    return std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (file));
}

juce::int64 wavBytesPerFrame (const juce::AudioFormatReader& reader) noexcept
{
    // Bits round up to whole bytes, so 2 channels of 20 bits take 6; the floor of 1 keeps
    // wavFramesAvailable from dividing by zero.
    return juce::jmax ((juce::int64) 1, (juce::int64) reader.numChannels * (juce::int64) ((reader.bitsPerSample + 7) / 8));
}

juce::int64 wavFramesAvailable (const juce::AudioFormatReader& reader, juce::int64 sourceBytes) noexcept
{
    // With 1000 bytes at 4 per frame, a claimed length of 9000 becomes 250, and a negative one
    // becomes 0.
    return juce::jlimit ((juce::int64) 0, sourceBytes / wavBytesPerFrame (reader), reader.lengthInSamples);
}
