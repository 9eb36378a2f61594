/*
 * Saves a rendered kick in two separate stages, so that the lock is never held during disk work.
 * copyRenderedKick takes a private copy of the samples and their rate; writeWav later works from
 * that copy alone. writeWav checks its input, writes a temporary file, reads it back and only then
 * lets it replace the target.
 */
#include "widgets/KickWavExport.h"

#include "core/ProcessWide.h"
#include "engine/KickBuffer.h"

#include <juce_audio_formats/juce_audio_formats.h>

bool KickWavExport::copyRenderedKick (const KickBuffer& kick, RenderedKick& destination)
{
    const juce::ScopedLock sl (kickBufferLock);

    // The render thread replaces the length and the samples together under
    // this lock, so what is read here is one whole render.
    const int length = juce::jmin (kick.length.load(), kick.buffer.getNumSamples());
    const float rate = kick.sampleRate.load();
    const int channels = kick.buffer.getNumChannels();

    // The negated comparison also refuses a rate that is not a number.
    if (length <= 0 || ! (rate > 0.0f) || channels <= 0)
        return false;

    destination.samples.setSize (channels, length);

    for (int ch = 0; ch < channels; ++ch)
        destination.samples.copyFrom (ch, 0, kick.buffer, ch, 0, length);

    destination.sampleRate = rate;
    return true;
}

juce::File KickWavExport::withWavExtension (const juce::File& file)
{
    if (file == juce::File() || file.hasFileExtension ("wav"))
        return file;

    // The extension is appended, not exchanged: "kick.v2" becomes "kick.v2.wav", while "Kick.WAV"
    // stays as it is because the test above ignores case.
    return file.getSiblingFile (file.getFileName() + ".wav");
}

juce::Result KickWavExport::writeWav (const RenderedKick& kick, const juce::File& target, const StreamOpener& opener)
{
    const int length = kick.samples.getNumSamples();
    const int channels = kick.samples.getNumChannels();

    if (length <= 0 || channels <= 0 || ! (kick.sampleRate > 0.0))
        return juce::Result::fail ("There is no rendered kick to save yet.");

    if (target == juce::File() || target.isDirectory())
        return juce::Result::fail ("\"" + target.getFullPathName() + "\" is not a file name.");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("The folder \"" + target.getParentDirectory().getFullPathName() + "\" does not exist.");

    // Its destructor deletes the temporary file, so the early returns below need no cleanup of
    // their own.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    const auto failure = juce::Result::fail ("Could not write \"" + target.getFullPathName() + "\".");

    {
        std::unique_ptr<juce::OutputStream> stream;

        if (opener)
        {
            stream = opener (temporary.getFile());
        }
        else
        {
            auto fileStream = std::make_unique<juce::FileOutputStream> (temporary.getFile(), 32768);

            if (fileStream->openedOk())
                stream = std::move (fileStream);
        }

        if (stream == nullptr)
            return failure;

        juce::WavAudioFormat wav;
        // A failed createWriterFor leaves the stream with its unique_ptr, which deletes it.
        // Ownership is therefore released only after the null check; releasing earlier would leak
        // it, and not releasing would delete it twice.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), kick.sampleRate, 2, 16, {}, 0));

        if (writer == nullptr)
            return failure;

        stream.release(); // the writer owns it now

        // With one channel jmin (1, 0) picks channel 0 again for the right side; channels beyond
        // the second are not written.
        const float* sides[] = { kick.samples.getReadPointer (0), kick.samples.getReadPointer (juce::jmin (1, channels - 1)) };

        if (! writer->writeFromFloatArrays (sides, 2, length))
            return failure;

        // Closing the writer completes the header and flushes the file.
    }

    // The writer cannot report a failure at its close, so the file is read
    // back before it may replace anything.
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::FileInputStream (temporary.getFile()), true));

        // The size test catches sample data that was cut short under a complete header. A frame
        // takes 4 bytes (two 16-bit samples), so 1000 frames need at least 44 + 4000 = 4044 bytes.
        // The cast keeps the product from overflowing an int.
        if (reader == nullptr || reader->lengthInSamples != length || reader->numChannels != 2
            || reader->bitsPerSample != 16 || temporary.getFile().getSize() < 44 + (juce::int64) length * 4)
            return failure;
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure;

    return juce::Result::ok();
}
