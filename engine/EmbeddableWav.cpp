/*
 * Decides whether WAV data is short enough to embed, and loads such data from a file. Bytes in
 * memory and files pass the same two tests: a reader opens on them, and its channel count and
 * length are in range. A file is tested through a stream before it is loaded whole, then the
 * loaded bytes are tested again, since the file may change in between.
 */
#include "engine/EmbeddableWav.h"

#include "core/OutsidePaths.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    std::unique_ptr<juce::AudioFormatReader> openWav (std::unique_ptr<juce::InputStream> stream)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the released stream; the true makes a failed open delete it too.
        return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (stream.release(), true));
    }

    bool isPlayableLength (const juce::AudioFormatReader& reader)
    {
        return reader.numChannels > 0 && reader.lengthInSamples > 0
                && reader.lengthInSamples <= kStateSampleFrameLimit;
    }
}

bool isEmbeddableWav (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;

    const auto reader = openWav (std::make_unique<juce::MemoryInputStream> (data, size, false));
    return reader != nullptr && isPlayableLength (*reader);
}

bool readEmbeddableWavFile (const std::string& path, juce::MemoryBlock& data)
{
    if (! isOutsideRegularFile (path))
        return false;

    const juce::File file (path);
    juce::int64 expectedBytes = 0;

    {
        auto stream = std::make_unique<juce::FileInputStream> (file);

        if (! stream->openedOk())
            return false;

        const auto reader = openWav (std::move (stream));

        if (reader == nullptr || ! isPlayableLength (*reader))
            return false;

        // Bits round up to whole bytes: 1000 stereo frames at 24 bits give 1000 * 2 * 3 = 6000
        // bytes.
        expectedBytes = reader->lengthInSamples * (juce::int64) reader->numChannels
                            * (juce::int64) juce::jmax (1, (int) (reader->bitsPerSample + 7) / 8);
    }

    // Room for the header and the usual metadata chunks, and no more.
    constexpr juce::int64 headerAllowance = 1 << 20;

    if (file.getSize() > expectedBytes + headerAllowance)
        return false;

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || ! isEmbeddableWav (bytes.getData(), bytes.getSize()))
        return false;

    // The caller's block changes only on success.
    data = std::move (bytes);
    return true;
}
