/*
 * Follows a rendered kick from its KickBuffer through copyRenderedKick into a RenderedKick,
 * through writeWav into a 16-bit stereo file, and back through a WAV reader for comparison. The
 * failure tests replace the step that opens the output stream and check that the target keeps its
 * old content and that no other file stays in the folder. The naming test stands apart and touches
 * no file.
 */
#include "widgets/KickWavExport.h"

#include "engine/KickBuffer.h"
#include "tests/widgets/TemporaryFolderTest.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // A kick buffer as the render thread leaves it: a decaying tone on the
    // left, the same tone inverted and halved on the right.
    std::unique_ptr<KickBuffer> makeRenderedKick (int length, float rate)
    {
        // The buffer has its full capacity whatever the length, so length must not exceed
        // kickBufferSamples.
        auto kick = std::make_unique<KickBuffer> (2, KickBuffer::kickBufferSamples, nullptr);

        for (int i = 0; i < length; ++i)
        {
            // Peaks below 0.9, so the conversion to 16 bits never clips and the round trip can be
            // compared sample by sample. By sample 4000 the envelope has dropped to about 0.33.
            const float v = 0.9f * std::exp (-(float) i / 4000.0f) * std::sin ((float) i * 0.05f);
            kick->buffer.setSample (0, i, v);
            // Differs from the left in sign and size, so swapped or merged channels would show up
            // in the comparison.
            kick->buffer.setSample (1, i, -0.5f * v);
        }

        kick->length = length;
        kick->writePosition = length;
        // Length and rate together mark the render as finished; with the rate missing,
        // copyRenderedKick would refuse the buffer.
        kick->sampleRate = rate;
        return kick;
    }

    struct ReadBack
    {
        juce::AudioBuffer<float> samples;
        double rate = 0.0;
        unsigned int bits = 0;
    };

    bool readWav (const juce::File& file, ReadBack& result)
    {
        juce::WavAudioFormat wav;
        // The reader takes over the stream, and the true argument has the stream deleted even when
        // no reader can be made from it.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));

        if (reader == nullptr)
            return false;

        result.rate = reader->sampleRate;
        result.bits = reader->bitsPerSample;
        // The buffer must have its size before the read, which fills existing samples and does not
        // make room for them.
        result.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, true);
        return true;
    }

    // Everything in the folder apart from the given file: temporary files left
    // behind by an export would show up here.
    int countOtherFiles (const juce::File& folder, const juce::File& except)
    {
        int n = 0;

        // Looks at this folder only, without going into subfolders, but counts a subfolder as an
        // entry. With an empty File as the exception, everything is counted.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile() != except)
                ++n;

        return n;
    }

    // Accepts nothing: every write fails, as on a full disk.
    struct FailingStream : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void*, size_t) override { return false; }
    };

    // A type of its own gives these tests their own suite name. GoogleTest does not let TEST and
    // TEST_F share one, which is why the naming test at the end uses another.
    struct KickWavExportTest : TemporaryFolderTest {};
}

TEST_F (KickWavExportTest, NothingToCopyBeforeTheFirstRender)
{
    KickBuffer fresh (2, KickBuffer::kickBufferSamples, nullptr);
    KickWavExport::RenderedKick copy;
    EXPECT_FALSE (KickWavExport::copyRenderedKick (fresh, copy));

    // A length without a rate is a render that has not finished.
    fresh.length = 1024;
    EXPECT_FALSE (KickWavExport::copyRenderedKick (fresh, copy));
    EXPECT_EQ (copy.samples.getNumSamples(), 0);

    const auto target = folder.getChildFile ("kick.wav");
    // A copy that was never filled is an error to write, and the failed call must not leave an
    // empty file behind.
    EXPECT_TRUE (KickWavExport::writeWav (copy, target).failed());
    EXPECT_FALSE (target.exists());
}

TEST_F (KickWavExportTest, RoundTripMatchesTheKickBuffer)
{
    struct Case { int length; float rate; };
    // The lengths all differ, and since the file name is made from the length, the four cases
    // write four separate files.
    const Case cases[] = { { 22050, 44100.0f }, { 128, 48000.0f }, { 191744, 44100.0f }, { 25600, 96000.0f } };

    for (const auto& c : cases)
    {
        const auto kick = makeRenderedKick (c.length, c.rate);
        KickWavExport::RenderedKick copy;
        ASSERT_TRUE (KickWavExport::copyRenderedKick (*kick, copy));

        const auto target = folder.getChildFile ("kick" + juce::String (c.length) + ".wav");
        const auto result = KickWavExport::writeWav (copy, target);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        ReadBack back;
        ASSERT_TRUE (readWav (target, back));
        EXPECT_EQ (back.samples.getNumChannels(), 2);
        EXPECT_EQ (back.samples.getNumSamples(), c.length);
        EXPECT_EQ (back.bits, 16u);
        EXPECT_DOUBLE_EQ (back.rate, (double) c.rate);

        // Keeps only the largest error over both channels, so a broken export gives one failure
        // per case and not one per sample.
        float worst = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.length; ++i)
                worst = std::max (worst, std::abs (back.samples.getSample (ch, i) - kick->buffer.getSample (ch, i)));

        // 16 bits: within one step of the quantiser.
        EXPECT_LE (worst, 1.0f / 32767.0f) << c.length;
    }

    // Four exports, four files: no temporary file has survived.
    EXPECT_EQ (countOtherFiles (folder, {}), 4);
}

TEST_F (KickWavExportTest, OneChannelKickGoesToBothSides)
{
    KickWavExport::RenderedKick mono;
    mono.samples.setSize (1, 500);

    // A ramp, so each sample has its own value: sample 400 is 0.4. The tolerance of 0.0001 used
    // below is a little over three 16-bit steps.
    for (int i = 0; i < 500; ++i)
        mono.samples.setSample (0, i, (float) i / 1000.0f);

    mono.sampleRate = 44100.0;
    const auto target = folder.getChildFile ("mono.wav");
    ASSERT_TRUE (KickWavExport::writeWav (mono, target).wasOk());

    ReadBack back;
    ASSERT_TRUE (readWav (target, back));
    ASSERT_EQ (back.samples.getNumChannels(), 2);
    EXPECT_NEAR (back.samples.getSample (0, 400), 0.4f, 1e-4f);
    EXPECT_NEAR (back.samples.getSample (1, 400), 0.4f, 1e-4f);
}

TEST_F (KickWavExportTest, OverwritesAnExistingFileWithACompleteWav)
{
    const auto target = folder.getChildFile ("kick.wav");
    ASSERT_TRUE (target.replaceWithText ("an older file that is much shorter than the kick"));

    const auto kick = makeRenderedKick (8192, 44100.0f);
    KickWavExport::RenderedKick copy;
    ASSERT_TRUE (KickWavExport::copyRenderedKick (*kick, copy));
    ASSERT_TRUE (KickWavExport::writeWav (copy, target).wasOk());

    ReadBack back;
    ASSERT_TRUE (readWav (target, back));
    EXPECT_EQ (back.samples.getNumSamples(), 8192);
    // The header and its reserved chunks, then exactly the samples.
    EXPECT_GE (target.getSize(), 44 + 8192 * 4);
    // Two channels of two bytes make 4 bytes a frame, so 8192 frames take 32768 bytes. The size
    // must lie from 32812 up to but not including 33068, which leaves less than 256 bytes for
    // extra chunks.
    EXPECT_LT (target.getSize(), 44 + 8192 * 4 + 256);
    EXPECT_EQ (countOtherFiles (folder, target), 0);
}

TEST_F (KickWavExportTest, FailedWriteKeepsTheOldFileAndSaysSo)
{
    const auto target = folder.getChildFile ("kick.wav");
    const juce::String oldContent ("the kick exported yesterday");
    ASSERT_TRUE (target.replaceWithText (oldContent));

    const auto kick = makeRenderedKick (8192, 44100.0f);
    KickWavExport::RenderedKick copy;
    ASSERT_TRUE (KickWavExport::copyRenderedKick (*kick, copy));

    // The return type is spelled out so that the lambda yields the base class pointer that
    // StreamOpener expects.
    const auto failingOpener = [] (const juce::File&) -> std::unique_ptr<juce::OutputStream>
    { return std::make_unique<FailingStream>(); };
    const auto refusingOpener = [] (const juce::File&) -> std::unique_ptr<juce::OutputStream> { return {}; };

    // Two ways to fail: a stream that opens but takes no data, and no stream at all. Both must
    // give the same outcome.
    for (const auto& opener : { KickWavExport::StreamOpener (failingOpener), KickWavExport::StreamOpener (refusingOpener) })
    {
        const auto result = KickWavExport::writeWav (copy, target, opener);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("kick.wav"));
        // The old content can only survive if the target is left alone until the new data has been
        // written completely.
        EXPECT_EQ (target.loadFileAsString(), oldContent);
        EXPECT_EQ (countOtherFiles (folder, target), 0);
    }

    // A folder that is not there, or a folder in place of a file name.
    EXPECT_TRUE (KickWavExport::writeWav (copy, folder.getChildFile ("gone").getChildFile ("kick.wav")).failed());
    EXPECT_TRUE (KickWavExport::writeWav (copy, folder).failed());
    EXPECT_EQ (target.loadFileAsString(), oldContent);
}

TEST (KickWavExport, TypedNamesGetTheWavExtension)
{
    const auto base = juce::File ("/tmp/exports");
    struct Case { const char* typed; const char* expected; };
    // The extension is added and never swapped: kick.mp3 keeps its ending and becomes
    // kick.mp3.wav. Only an ending that already reads wav, in either case, leaves the name as it
    // is.
    const Case cases[] = {
        { "kick", "kick.wav" },
        { "kick.wav", "kick.wav" },
        { "kick.WAV", "kick.WAV" },
        { "kick.take1", "kick.take1.wav" },
        { "kick.mp3", "kick.mp3.wav" },
        { "kick.", "kick..wav" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KickWavExport::withWavExtension (base.getChildFile (c.typed)).getFileName(), juce::String (c.expected)) << c.typed;

    // An empty file stays empty and does not turn into a path that consists of the extension
    // alone.
    EXPECT_EQ (KickWavExport::withWavExtension (juce::File()), juce::File());
}
