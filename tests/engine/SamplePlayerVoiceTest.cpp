/*
 * Drives three sample voices that share one slot's buffers, and judges them mostly by the audio
 * they render. WAV data is built in memory or written to a temporary folder and handed to one
 * voice; the shared buffers hold it converted to the current sample rate, and a note on whichever
 * voice plays it. A sample or curve that arrives while a note sounds is taken over at the next
 * note start, so the tests start new notes to hear a change. The sample rate is process-wide
 * state, which the fixture sets before a test and puts back after it.
 */
#include "core/ProcessWide.h"
#include "engine/SamplePlayerVoice.h"
#include "tests/engine/CurveAreaFixtures.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/KickMeasure.h"
#include "tests/engine/TestVoices.h"
#include "tests/engine/WaitUntil.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    constexpr int kSlot = 4;
    // A ceiling for polling, not a delay: the wait ends as soon as its condition holds.
    constexpr int waitMs = 20000;

    // The byte offset of a chunk's size field in a WAV file.
    size_t chunkSizeOffset (const juce::MemoryBlock& wav, const char* id)
    {
        const auto* bytes = static_cast<const char*> (wav.getData());

        // The search begins behind the 12 bytes of RIFF id, size and WAVE id. It tries byte after
        // byte instead of walking from chunk to chunk, and the bound leaves room for the four id
        // bytes and the four size bytes after them.
        for (size_t i = 12; i + 8 <= wav.getSize(); ++i)
            if (std::memcmp (bytes + i, id, 4) == 0)
                return i + 4;

        // ADD_FAILURE records the failure but does not leave the function, so the caller still
        // needs an offset to go on with.
        ADD_FAILURE() << "no " << id << " chunk";
        return 0;
    }

    // Overwrites four bytes in place, lowest byte first: 0x7ffffff0 becomes f0 ff ff 7f. The block
    // does not grow, so offset + 4 must lie within it.
    void writeLittleEndian32 (juce::MemoryBlock& wav, size_t offset, juce::uint32 value)
    {
        auto* bytes = static_cast<juce::uint8*> (wav.getData());

        for (int i = 0; i < 4; ++i)
            bytes[offset + (size_t) i] = (juce::uint8) ((value >> (8 * i)) & 0xff);
    }

    // Takes the block by value, so the caller's WAV keeps its own rate and can serve several
    // cases.
    juce::MemoryBlock withSampleRate (juce::MemoryBlock wav, juce::uint32 rate)
    {
        // Behind the size field come its own 4 bytes, 2 of format tag and 2 of channel count,
        // which puts the sample rate 8 bytes further on. Only this field changes; the byte rate
        // next to it stays as it was.
        writeLittleEndian32 (wav, chunkSizeOffset (wav, "fmt ") + 8, rate);
        return wav;
    }

    juce::AudioBuffer<float> sineAt (double hz, int frames, double rate, float level = 0.5f)
    {
        const auto samples = dsptest::sine (hz, level, frames, rate);
        juce::AudioBuffer<float> audio (1, frames);
        audio.copyFrom (0, 0, samples.data(), frames);
        return audio;
    }

    // A constant level of its own per channel lets one sample value tell which source channel was
    // played.
    juce::AudioBuffer<float> channelsAtLevels (std::initializer_list<float> levels, int frames)
    {
        juce::AudioBuffer<float> audio ((int) levels.size(), frames);
        int c = 0;

        for (const float level : levels)
            juce::FloatVectorOperations::fill (audio.getWritePointer (c++), level, frames);

        return audio;
    }

    // A record that owns a copy of the bytes, as the slot keeps a sample.
    ThumpData owned (const juce::MemoryBlock& bytes, const std::string& name, const std::string& path = {})
    {
        ThumpData source (bytes.getData(), (int) bytes.getSize(), name, path);
        ThumpData copy;
        source.copyTo (copy);
        return copy;
    }
}

// The voices are built on one slot and one SampleSlotBuffers, so what is loaded through one of
// them can be played and checked through another.
class SamplePlayerVoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setCurrentSampleRate (44100.0);
        buffers = std::make_shared<SampleSlotBuffers>();

        for (int i = 0; i < 3; ++i)
        {
            voices.push_back (std::make_shared<SamplePlayerVoice> (parameters.data(), kSlot, "sample", buffers));
            voices.back()->setDefaults();
        }

        // A level curve at the top: the sample plays as it is.
        setCurve (curvetest::flat (0.0));
    }

    // Without the reset, a test that moves to 96 kHz would leak its rate into the tests that run
    // after it in the same process.
    void TearDown() override
    {
        setCurrentSampleRate (44100.0);
        folder.deleteRecursively();
    }

    // Writes the points first and reports the change second, since the report is what makes the
    // buffers look at them. Callers play right after this call without waiting; the test of the
    // background bake passes false instead and polls.
    void setCurve (const CurveArea& curve)
    {
        std::copy (curve.begin(), curve.end(), buffers->getCurveArea());
        buffers->curveChanged (true);
    }

    SamplePlayerVoice& voice (int i = 0) { return *voices[(size_t) i]; }

    // Renders a voice's note (started unless told otherwise) in host blocks
    // into a stereo buffer, until it ends or up to a limit.
    juce::AudioBuffer<float> play (SamplePlayerVoice& v, int limit, bool start = true, int block = 512)
    {
        if (start)
            starter.start (&v, 1.0f);

        // Starts out silent, so whatever lies behind the end of the note reads as exact zero.
        // lastSounding depends on that.
        juce::AudioBuffer<float> out (2, limit);
        out.clear();
        juce::AudioBuffer<float> buffer (2, block);

        for (int done = 0; done < limit && v.isVoiceActive(); done += block)
        {
            // The last block is cut to what is left: a limit of 10000 takes 19 blocks of 512,
            // which is 9728 samples, and then one of 272.
            const int n = juce::jmin (block, limit - done);
            // Emptied for each block, so that out receives this block's sound and nothing carried
            // over from the one before.
            buffer.clear();
            v.renderNextBlock (buffer, 0, n);

            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, done, buffer, c, 0, n);
        }

        return out;
    }

    // Compares with exact zero and gives -1 for a silent channel, so the result plus one is the
    // length of the sound: 3000 frames of a constant level give 2999.
    static int lastSounding (const juce::AudioBuffer<float>& audio, int channel = 0)
    {
        for (int i = audio.getNumSamples() - 1; i >= 0; --i)
            if (audio.getSample (channel, i) != 0.0f)
                return i;

        return -1;
    }

    // The voices keep a pointer into this array. It is declared ahead of them because members are
    // destroyed in reverse order, so it outlives them.
    dsptest::ParameterArray parameters;
    std::shared_ptr<SampleSlotBuffers> buffers;
    std::vector<std::shared_ptr<SamplePlayerVoice>> voices;
    testvoices::VoiceStarter starter;
    // An unused name is chosen, so the recursive delete in TearDown cannot hit a folder that was
    // there before.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("tymba-sample-test", "");
};

TEST (SampleSlotBuffersConversion, LengthsFollowTheRateRatio)
{
    struct Case { juce::int64 frames; double from, to; int expected; };
    // Lengths round down: 10 * 44100 / 96000 is 4.59 and gives 4, and a single frame from 768 kHz
    // to 1 kHz gives 0. The result is capped at 960000 even when the rates match. In the 44100.005
    // case plain arithmetic would give 44099.995 and lose a frame, which the tolerance prevents.
    const Case cases[] = {
        { 48000, 48000.0, 44100.0, 44100 },
        { 22050, 22050.0, 44100.0, 44100 },
        { 44100, 44100.0, 44100.0, 44100 },
        { 44100, 44100.005, 44100.0, 44100 },  // within 0.01 Hz: copied
        { 10, 96000.0, 44100.0, 4 },
        { 1, 768000.0, 1000.0, 0 },
        { 2000000, 44100.0, 44100.0, 960000 },
        { 500000, 1000.0, 768000.0, 960000 },
        { 0, 44100.0, 48000.0, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SampleSlotBuffers::convertedLength (c.frames, c.from, c.to), c.expected)
            << c.frames << " frames from " << c.from << " to " << c.to;
}

TEST_F (SamplePlayerVoiceTest, SamplesAtOtherRatesKeepTheirPitchAndDuration)
{
    struct Case { double rate; int frames; int expectedFrames; };
    // The first two cases last one second and must come out as 44100 frames; the third is already
    // at the playing rate and keeps its 30000.
    const Case cases[] = { { 48000.0, 48000, 44100 }, { 22050.0, 22050, 44100 }, { 44100.0, 30000, 30000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        const auto wav = makeWav (sineAt (441.0, c.frames, c.rate), c.rate);
        ASSERT_EQ (voice().setSample (owned (wav, "sine " + std::to_string ((int) c.rate))), SampleLoadResult::loaded);
        EXPECT_EQ (buffers->getFrameCount(), c.expectedFrames);

        // The limit lies above the longest expected length, so the end that is measured is the end
        // of the sample and not of the rendering.
        const auto out = play (voice(), 50000);
        EXPECT_EQ (lastSounding (out) + 1, c.expectedFrames);
        // Played without conversion, the 48 kHz sine would sound at about 405 Hz and the 22.05 kHz
        // one at 882 Hz, both far outside the tolerance.
        EXPECT_NEAR (KickMeasure::frequency (out.getReadPointer (0), 0, c.expectedFrames - 10, 44100.0), 441.0, 2.0);
    }
}

TEST_F (SamplePlayerVoiceTest, AMonoSamplePlaysOnBothChannels)
{
    voice().setSample (owned (makeWav (sineAt (300.0, 8000, 44100.0), 44100.0), "mono"));
    const auto out = play (voice(), 8000);

    // A sine with a peak of 0.5 has an RMS of about 0.354. This check keeps two silent channels
    // from passing the comparison below.
    EXPECT_GT (dsptest::rms (out.getReadPointer (0), 8000), 0.3);
    EXPECT_EQ (std::memcmp (out.getReadPointer (0), out.getReadPointer (1), sizeof (float) * 8000), 0);
}

TEST_F (SamplePlayerVoiceTest, ExtraChannelsAreDroppedAndNothingIsWrittenOutsideTheSpan)
{
    voice().setSample (owned (makeWav (channelsAtLevels ({ 0.25f, -0.5f, 0.75f, 1.0f }, 2000), 44100.0, 16), "quad"));
    EXPECT_EQ (buffers->getChannelCount(), 2);

    for (const int outputChannels : { 1, 2, 4 })
    {
        SCOPED_TRACE (outputChannels);
        juce::AudioBuffer<float> buffer (outputChannels, 900);
        buffer.clear();
        starter.start (&voice(), 1.0f);
        // Renders 500 samples into the middle of 900, which leaves 300 in front and 100 behind
        // that must stay zero. The sample has 2000 frames, so it does not end inside the span.
        voice().renderNextBlock (buffer, 300, 500);

        for (int c = 0; c < outputChannels; ++c)
            for (int i = 0; i < 900; ++i)
            {
                // A single output channel gets the first source channel alone, not a mix of both,
                // and outputs from the third on stay silent.
                const float expected = (i < 300 || i >= 800 || c >= 2) ? 0.0f : (c == 0 ? 0.25f : -0.5f);
                ASSERT_NEAR (buffer.getSample (c, i), expected, 1e-3f) << "channel " << c << ", sample " << i;
            }

        // The note still has 1500 frames to go. It is cut without a tail, so the next channel
        // count starts from an idle voice.
        voice().stopNote (0.0f, false);
    }
}

TEST_F (SamplePlayerVoiceTest, WithoutASampleANoteEndsAtOnceInSilence)
{
    const auto out = play (voice(), 4096);
    EXPECT_FALSE (voice().isVoiceActive());
    EXPECT_EQ (dsptest::peak (out.getReadPointer (0), 4096), 0.0f);
    EXPECT_EQ (voice().getPlayPosition(), -1.0f);
}

TEST_F (SamplePlayerVoiceTest, EmbeddedDataAndAbsolutePathsPlay)
{
    const auto wav = makeWav (makeDc (3000, 0.5f), 44100.0);

    ASSERT_EQ (voice().setSample (owned (wav, "")), SampleLoadResult::loaded);
    auto out = play (voice(), 4000);
    EXPECT_EQ (lastSounding (out), 2999);
    EXPECT_NEAR (out.getSample (1, 1500), 0.5f, 1e-3f);

    // Length and level both differ from the embedded sample, so leftovers of the first load could
    // not pass the checks below.
    const auto file = writeFileIn (folder, "dc.wav", makeWav (makeDc (1500, 0.25f), 44100.0));
    // Loaded through the second voice and played through the third; the sample's name is the file
    // name without its extension.
    ASSERT_EQ (voice (1).loadSampleFile (file.getFullPathName().toStdString()), SampleLoadResult::loaded);
    EXPECT_EQ (voice (2).getSample().getName(), "dc") << "the voices share the sample";

    out = play (voice (2), 4000);
    EXPECT_EQ (lastSounding (out), 1499);
    EXPECT_NEAR (out.getSample (0, 700), 0.25f, 1e-3f);
}

// Every refusal says why and keeps the sample, its name and its sound, so
// that the saved state and what plays agree.
TEST_F (SamplePlayerVoiceTest, BadSourcesAreRefusedAndKeepThePreviousSample)
{
    const auto good = makeWav (makeDc (2000, 0.5f), 44100.0);
    ASSERT_EQ (voice().setSample (owned (good, "good")), SampleLoadResult::loaded);

    const auto longWav = makeWav (makeDc (4000, 0.3f), 44100.0);
    auto truncated = longWav;
    // Cuts the bytes but leaves the header alone, so the data chunk still announces more than is
    // there.
    truncated.setSize (longWav.getSize() / 2);
    auto claimsHuge = longWav;
    writeLittleEndian32 (claimsHuge, chunkSizeOffset (claimsHuge, "data"), 0x7ffffff0u);
    // 41 is the length of the text without its terminating zero.
    juce::MemoryBlock notWav ("this is not a wave file at all, only text", 41);

    const auto textFile = writeFileIn (folder, "notes.wav", notWav);
    const auto truncatedFile = writeFileIn (folder, "cut.wav", truncated);

    struct Case { const char* what; ThumpData source; SampleLoadResult expected; };
    // The sources with a path carry no bytes, so the outcome depends on the file alone. A relative
    // path is refused as a missing file instead of being looked up in the working directory.
    const Case cases[] = {
        { "not WAV data", owned (notWav, "text"), SampleLoadResult::notWav },
        { "truncated data", owned (truncated, "cut"), SampleLoadResult::truncated },
        { "a header claiming far more than the data", owned (claimsHuge, "huge"), SampleLoadResult::truncated },
        { "no frames", owned (makeWav (juce::AudioBuffer<float> (1, 0), 44100.0), "empty"), SampleLoadResult::empty },
        { "a rate of 1 Hz", owned (withSampleRate (longWav, 1), "slow"), SampleLoadResult::unsupportedRate },
        { "a rate above 768 kHz", owned (withSampleRate (longWav, 800000), "fast"), SampleLoadResult::unsupportedRate },
        { "a text file", ThumpData (nullptr, 0, {}, textFile.getFullPathName().toStdString()), SampleLoadResult::notWav },
        { "a truncated file", ThumpData (nullptr, 0, {}, truncatedFile.getFullPathName().toStdString()), SampleLoadResult::truncated },
        { "a missing file", ThumpData (nullptr, 0, {}, folder.getChildFile ("gone.wav").getFullPathName().toStdString()), SampleLoadResult::missingFile },
        { "a relative path", ThumpData (nullptr, 0, {}, "dc.wav"), SampleLoadResult::missingFile },
        { "a folder", ThumpData (nullptr, 0, {}, folder.getFullPathName().toStdString()), SampleLoadResult::missingFile },
        { "nothing", ThumpData(), SampleLoadResult::noSource },
    };

    // The cases run one after another on the same slot without loading the good sample again, so
    // damage done by one refusal would also show in the cases that follow.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (voice().setSample (c.source), c.expected);
        EXPECT_EQ (voice().getSample().name, "good");
        EXPECT_EQ (buffers->getFrameCount(), 2000);

        // Played on another voice than the one that refused the source, which shows that the
        // shared buffers still hold the good sample.
        const auto out = play (voice (1), 3000);
        EXPECT_EQ (lastSounding (out), 1999);
        EXPECT_NEAR (out.getSample (0, 1000), 0.5f, 1e-3f);
    }
}

TEST_F (SamplePlayerVoiceTest, AShorterSampleArrivingDuringANoteEndsIt)
{
    voice().setSample (owned (makeWav (makeDc (20000, 0.5f), 44100.0), "long"));
    // 20 blocks of 512 leave the note at frame 10240 of 20000, far beyond the 1000 frames of the
    // sample that replaces it.
    play (voice(), 10240);
    ASSERT_TRUE (voice().isVoiceActive());

    voice().setSample (owned (makeWav (makeDc (1000, 0.25f), 44100.0), "short"));

    // The next note takes the new buffer over for the whole slot.
    const auto second = play (voice (1), 2000);
    EXPECT_EQ (lastSounding (second), 999);

    // Carries on with the old note without starting it again. Its position now lies past the end
    // of the new buffer, so it has to end in silence and read nothing there.
    const auto rest = play (voice(), 2048, false);
    EXPECT_FALSE (voice().isVoiceActive());
    EXPECT_EQ (dsptest::peak (rest.getReadPointer (0), 2048), 0.0f);
}

TEST_F (SamplePlayerVoiceTest, TheSameSampleLoadsOnceAndARateChangeReloadsIt)
{
    const auto wav = owned (makeWav (makeDc (48000, 0.5f), 48000.0), "dc48");
    EXPECT_EQ (voice().setSample (wav), SampleLoadResult::loaded);
    EXPECT_EQ (voice (2).setSample (wav), SampleLoadResult::unchanged);
    EXPECT_EQ (buffers->getFrameCount(), 44100);

    setCurrentSampleRate (96000.0);

    // Tells all voices about the new rate, although they share one set of buffers. The calls only
    // leave a reload pending, and applyPendingReload then does the work.
    for (auto& v : voices)
        v->sampleRateChanged();

    EXPECT_EQ (buffers->getFrameCount(), 44100) << "nothing loads on the audio thread";
    buffers->applyPendingReload();
    // One second of sound at the new rate: 48000 * 96000 / 48000 is 96000 frames.
    EXPECT_EQ (buffers->getFrameCount(), 96000);
}

TEST_F (SamplePlayerVoiceTest, TheCurveShapesTheSampleAndSwitchingItOffPlaysItRaw)
{
    voice().setSample (owned (makeWav (makeDc (10000, 0.5f), 44100.0), "dc"));
    setCurve (curvetest::ramp());

    // The ramp falls from 1 to 0 over the sample's length, so frame 5000 of 10000 has a gain of
    // 0.5 and gives 0.25, and frame 9000 has a gain of 0.1 and gives 0.05.
    auto out = play (voice(), 10000);
    EXPECT_NEAR (out.getSample (0, 0), 0.5f, 1e-3f);
    EXPECT_NEAR (out.getSample (0, 5000), 0.25f, 1e-3f);
    EXPECT_NEAR (out.getSample (0, 9000), 0.05f, 1e-3f);

    voice().setEnvelopeEnabled (false);
    out = play (voice(), 10000);
    EXPECT_NEAR (out.getSample (0, 9000), 0.5f, 1e-3f);

    // The curve is not set again: switching the envelope off leaves it in place for later notes.
    voice().setEnvelopeEnabled (true);
    out = play (voice(), 10000);
    EXPECT_NEAR (out.getSample (0, 9000), 0.05f, 1e-3f);
}

// A curve drawn while the sample plays is baked in the background and
// reaches the sound at the next note start.
TEST_F (SamplePlayerVoiceTest, ABackgroundCurveBakeReachesTheNextNote)
{
    voice().setSample (owned (makeWav (makeDc (10000, 0.5f), 44100.0), "dc"));
    const auto half = curvetest::flat (0.5);
    std::copy (half.begin(), half.end(), buffers->getCurveArea());

    // True means that a new bake was requested. With false as the argument the result is not ready
    // on return, so the test has to poll for it.
    ASSERT_TRUE (buffers->curveChanged (false));
    ASSERT_TRUE (waitUntil ([&]
    {
        // Starts a note on every attempt, because only a note start takes a finished bake over.
        // The wait ends once the constant 0.5 comes out at half level, 0.25.
        const auto out = play (voice(), 2000);
        return std::abs (out.getSample (0, 1000) - 0.25f) < 1e-3f;
    }, waitMs));
}
