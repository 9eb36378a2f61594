/*
 * Runs gtest checks over resources compiled into the program. For audio, the names ending in _wav
 * are listed, matched to a row of expectations by prefix and decoded to float buffers, which the
 * sample tests then measure by length, level and share of energy in a frequency band. The editor
 * tests instead decode images and a typeface through EmbeddedContent and look at pixels and text
 * width. The tests share helper functions and one constant table but no mutable state, so they can
 * run in any order.
 */
#include "core/Resources.h"
#include "resources/EmbeddedContent.h"
#include "tests/engine/DspTestSignals.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Measurements of the embedded factory content: every WAV is a usable,
// loud, unclipped sound of the kind its name promises; the grain sources
// carry high-frequency energy all the way through; the images and the
// typeface decode.
namespace
{
    enum class Kind { kick, snare, hat, misc, grainSource };

    // One row ties a name prefix to the limits its files must meet. Both ends of the length range
    // are allowed, since they are compared with GE and LE.
    struct Expectation
    {
        const char* prefix;
        Kind kind;
        int channels;
        double minSeconds, maxSeconds;
    };

    // The first matching row wins. No prefix here begins another one ("hihat_" does not match
    // "hihatthump_..."), so the order is free; a new prefix that overlaps an existing one would
    // make it matter.
    const Expectation expectations[] = {
        { "cymbalthump_", Kind::grainSource, 1, 2.0, 5.0 },
        { "hihatthump_", Kind::grainSource, 1, 0.1, 1.0 },
        { "snarethump_", Kind::grainSource, 1, 0.1, 1.0 },
        { "DD_Hat", Kind::grainSource, 1, 0.1, 1.0 },
        { "hihat_", Kind::hat, 1, 0.05, 1.0 },
        { "kick_", Kind::kick, 1, 0.1, 1.5 },
        { "misc_", Kind::misc, 2, 0.05, 1.5 },
        { "snare_", Kind::snare, 1, 0.1, 1.5 },
    };

    // Gives null for a name no row covers, which is how a file with an unplanned name gets
    // noticed. The pointer refers to the constant table and stays valid.
    const Expectation* expectationFor (const juce::String& name)
    {
        for (const auto& e : expectations)
            if (name.startsWith (e.prefix))
                return &e;

        return nullptr;
    }

    struct Decoded
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0;
        int bitsPerSample = 0;
    };

    // An unknown resource, data the WAV reader rejects and a file with no samples all come back as
    // nullopt, so a caller holding a value has at least one sample.
    std::optional<Decoded> decodeWav (const char* name)
    {
        int size = 0;
        const auto* data = getNamedResource (name, size);

        if (data == nullptr)
            return std::nullopt;

        juce::WavAudioFormat wav;
        // The stream reads the embedded bytes in place (false means no copy). The reader takes
        // ownership of the stream, and the final true has it deleted when opening fails.
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));

        if (reader == nullptr || reader->lengthInSamples <= 0)
            return std::nullopt;

        Decoded decoded;
        decoded.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&decoded.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        decoded.sampleRate = reader->sampleRate;
        decoded.bitsPerSample = (int) reader->bitsPerSample;
        return decoded;
    }

    // Four cascaded second-order sections: steep enough to tell the bands apart.
    std::vector<float> filtered (const float* samples, int count, bool highPass, double frequency)
    {
        std::vector<float> out (samples, samples + count);

        for (int stage = 0; stage < 4; ++stage)
        {
            // Each stage needs a fresh filter, because the filter keeps state from the samples it
            // has processed. Stages run in place, each on the output of the one before.
            juce::IIRFilter filter;
            filter.setCoefficients (highPass ? juce::IIRCoefficients::makeHighPass (44100.0, frequency)
                                             : juce::IIRCoefficients::makeLowPass (44100.0, frequency));
            filter.processSamples (out.data(), count);
        }

        return out;
    }

    // The share of the energy of samples[from, from + count) above (or below) frequency.
    double bandShare (const float* samples, int from, int count, bool above, double frequency)
    {
        // Filtering starts at sample 0 even when the measurement starts later, so the filter's
        // start-up transient has time to fade before from. RMS ratios are squared to give energy:
        // a band at half the RMS of the whole holds 0.25 of the energy. Silence gives 0 instead of
        // dividing by zero.
        const auto band = filtered (samples, from + count, above, frequency);
        const auto whole = dsptest::rms (samples + from, count);
        return whole > 0 ? std::pow (dsptest::rms (band.data() + from, count) / whole, 2.0) : 0.0;
    }

    // The longest run of samples at or beyond full scale.
    int longestClippedRun (const float* samples, int count)
    {
        int longest = 0, run = 0;

        for (int i = 0; i < count; ++i)
        {
            // The limit sits a little under 1.0 because the largest positive 16-bit value decodes
            // to just below it. For 0.5, 1.0, -1.0, 0.2 the run reaches 2, as polarity is ignored.
            run = std::abs (samples[i]) >= 0.999f ? run + 1 : 0;
            longest = std::max (longest, run);
        }

        return longest;
    }

    std::vector<std::string> wavNames()
    {
        std::vector<std::string> names;

        for (int i = 0; i < getNumNamedResources(); ++i)
            if (juce::String (getNamedResourceName (i)).endsWith ("_wav"))
                names.push_back (getNamedResourceName (i));

        return names;
    }
}

TEST (FactorySamples, EveryWavIsALoudCleanSoundOfItsKind)
{
    const auto names = wavNames();
    // Besides catching added or lost files, the exact count keeps an empty list from passing the
    // loop below without checking anything.
    ASSERT_EQ (names.size(), 74u);

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        const auto* expected = expectationFor (name);
        // ASSERT is used where later lines depend on the result; it ends the whole test, so the
        // remaining names go unchecked. EXPECT records a failure and carries on.
        ASSERT_NE (expected, nullptr);

        const auto decoded = decodeWav (name.c_str());
        ASSERT_TRUE (decoded.has_value());
        EXPECT_EQ (decoded->sampleRate, 44100.0);
        EXPECT_TRUE (decoded->bitsPerSample == 16 || decoded->bitsPerSample == 24) << decoded->bitsPerSample;
        ASSERT_EQ (decoded->audio.getNumChannels(), expected->channels);

        const auto& audio = decoded->audio;
        const auto n = audio.getNumSamples();
        const auto seconds = n / 44100.0;
        EXPECT_GE (seconds, expected->minSeconds);
        EXPECT_LE (seconds, expected->maxSeconds);

        for (int c = 0; c < audio.getNumChannels(); ++c)
        {
            const auto* samples = audio.getReadPointer (c);
            const auto peak = audio.getMagnitude (c, 0, n);
            EXPECT_GT (peak, 0.5f) << "channel " << c;              // about -6 dBFS, far above -20
            EXPECT_GT (dsptest::rms (samples, n), 0.01) << "channel " << c;
            // A single sample at full scale is accepted; two in a row count as clipping.
            EXPECT_LT (longestClippedRun (samples, n), 2) << "channel " << c;
            EXPECT_LT (std::abs (samples[0]), 0.05f) << "starts with a click";
            EXPECT_LT (std::abs (samples[n - 1]), 0.05f) << "stops with a click";
        }

        const auto* mono = audio.getReadPointer (0);

        switch (expected->kind)
        {
            case Kind::kick:
                EXPECT_GT (bandShare (mono, 0, n, false, 300.0), 0.5);
                break;
            case Kind::hat:
                EXPECT_GT (bandShare (mono, 0, n, true, 5000.0), 0.5);
                break;
            case Kind::snare:
                // Body and noise both there.
                EXPECT_GT (bandShare (mono, 0, n, false, 500.0), 0.05);
                EXPECT_GT (bandShare (mono, 0, n, true, 1500.0), 0.1);
                break;
            case Kind::misc:
                break;
            case Kind::grainSource:
                EXPECT_GT (n, 512);
                // Only the middle half is measured, with the first quarter serving as run-in for
                // the filter. A share of 0.6 means the band's RMS is about 0.77 of the whole.
                EXPECT_GT (bandShare (mono, n / 4, n / 2, true, 1000.0), 0.6);
                break;
        }
    }
}

TEST (FactorySamples, GrainSourcesHoldUsableGrainsEverywhere)
{
    // A grain is cut at any position of the source and is thrown away when it
    // would need more than 150 times gain; the whole file must stay above that.
    constexpr int grainLength = 383;

    for (const auto& name : wavNames())
    {
        if (expectationFor (name)->kind != Kind::grainSource)
            continue;

        SCOPED_TRACE (name);
        const auto decoded = decodeWav (name.c_str());
        ASSERT_TRUE (decoded.has_value());
        const auto& audio = decoded->audio;
        const auto n = audio.getNumSamples();
        const auto peak = audio.getMagnitude (0, 0, n);
        auto quietest = peak;

        // Windows overlap, moving 64 samples at a time, so any quiet gap of 446 samples (383 + 63)
        // is certain to contain a complete window.
        for (int start = 0; start + grainLength <= n; start += 64)
            quietest = std::min (quietest, audio.getMagnitude (0, start, grainLength));

        // With a peak of 0.5 the quietest window must exceed 0.01, which needs less than 100 times
        // gain to reach full scale.
        EXPECT_GT (quietest, peak / 50.0f);

        // Spread through the file: no quarter is far quieter than the loudest.
        double quarters[4];

        // Integer division leaves up to three samples at the end out of the last quarter.
        for (int q = 0; q < 4; ++q)
            quarters[q] = dsptest::rms (audio.getReadPointer (0) + q * (n / 4), n / 4);

        const auto loudest = *std::max_element (std::begin (quarters), std::end (quarters));

        // A factor of 0.2 in RMS allows a quarter to be about 14 dB below the loudest.
        for (auto quarter : quarters)
            EXPECT_GT (quarter, loudest * 0.2);
    }
}

TEST (FactorySamples, TextNoteIsPlainText)
{
    int size = 0;
    const auto* data = getNamedResource ("files_txt", size);
    ASSERT_NE (data, nullptr);
    ASSERT_EQ (size, 129);

    // Tabs, carriage returns and bytes from 127 up fail; the two-sided range rejects high bytes
    // whether char is signed or not.
    for (int i = 0; i < size; ++i)
        EXPECT_TRUE (data[i] == '\n' || (data[i] >= 32 && data[i] < 127)) << "byte " << i;
}

TEST (EditorContent, ImagesDecodeAtTheirSizes)
{
    struct Case
    {
        const char* what;
        EmbeddedContent::Bytes png;
        int width, height;
        bool alpha;
    };

    const Case cases[] = {
        { "wide gradient", EmbeddedContent::wideGradientPng(), 1280, 800, false },
        { "knob texture", EmbeddedContent::knobTexturePng(), 900, 900, true },
        { "page texture", EmbeddedContent::pageTexturePng(), 1280, 800, false },
        { "noise tile", EmbeddedContent::noiseTilePng(), 24, 24, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto image = EmbeddedContent::decodeImage (c.png);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_EQ (image.hasAlphaChannel(), c.alpha);
    }
}

TEST (EditorContent, KnobTextureFadesOutThroughPartialAlpha)
{
    const auto image = EmbeddedContent::decodeImage (EmbeddedContent::knobTexturePng());
    ASSERT_TRUE (image.isValid());

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (899, 899).getAlpha(), 0);

    const auto centre = image.getPixelAt (450, 450).getAlpha();
    EXPECT_GT (centre, 0);
    EXPECT_LT (centre, 255);

    // Between the solid middle and the clear corners the alpha falls steadily.
    int previous = 256;

    // Walks right along the middle row from x 450 to 890. Starting previous at 256, above any
    // alpha, lets the first pixel pass, and equal neighbours are allowed.
    for (int x = 450; x < 900; x += 10)
    {
        const auto alpha = image.getPixelAt (x, 450).getAlpha();
        EXPECT_LE (alpha, previous) << "at x " << x;
        previous = alpha;
    }
}

TEST (EditorContent, TilingTexturesHaveNoSeams)
{
    // Across the wrap-around edge the picture changes no more than between
    // neighbouring columns (or rows) inside it.
    const auto meanStep = [] (const juce::Image& image, bool columns, int a, int b)
    {
        // With columns true, a and b are x positions compared down the full height; otherwise they
        // are rows compared across the width. The result is the mean difference in green levels,
        // out of 255.
        const auto length = columns ? image.getHeight() : image.getWidth();
        double sum = 0;

        for (int i = 0; i < length; ++i)
        {
            const auto p = columns ? image.getPixelAt (a, i) : image.getPixelAt (i, a);
            const auto q = columns ? image.getPixelAt (b, i) : image.getPixelAt (i, b);
            sum += std::abs ((int) p.getGreen() - (int) q.getGreen());
        }

        return sum / length;
    };

    for (const auto& png : { EmbeddedContent::pageTexturePng(), EmbeddedContent::noiseTilePng() })
    {
        const auto image = EmbeddedContent::decodeImage (png);
        ASSERT_TRUE (image.isValid());
        const auto w = image.getWidth(), h = image.getHeight();
        const auto innerX = meanStep (image, true, w / 2, w / 2 + 1);
        const auto innerY = meanStep (image, false, h / 2, h / 2 + 1);
        // The last column is compared with the first, as they touch when tiled. An inner step of
        // 0.5 allows 2.0 at the edge, and the added 1.0 leaves room when the inner step is near
        // zero. The printed width or height tells which image failed.
        EXPECT_LE (meanStep (image, true, w - 1, 0), 2.0 * innerX + 1.0) << w;
        EXPECT_LE (meanStep (image, false, h - 1, 0), 2.0 * innerY + 1.0) << h;
    }
}

TEST (EditorContent, TypefaceIsTheFreeSansFont)
{
    const auto typeface = EmbeddedContent::createTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "DejaVu Sans");

    const juce::Font font (typeface);
    // Measuring real text shows that the typeface supplies usable glyph widths, which a correct
    // name alone would not prove.
    EXPECT_GT (font.withHeight (14.0f).getStringWidthFloat ("kick snare hat"), 20.0f);
}
