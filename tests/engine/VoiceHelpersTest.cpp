/*
 * Checks the voice helper functions by value: random draws, knob and note mappings, normalising,
 * names, lookup tables and two filters. Most tests run a table of cases through one helper and
 * compare with numbers worked out by hand or with the exact maths function. The note table and the
 * wavetables are shared by the process and are built by an explicit call before a test reads them.
 * The filters keep their state in the object, so the order of calls on one filter is part of what
 * is checked.
 */
#include "core/ProcessWide.h"
#include "engine/VoiceHelpers.h"
#include "engine/instruments/InstrumentRegistry.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

TEST (VoiceHelpers, GaussianDrawsStayInTheUnitRangeAroundAHalf)
{
    double sum = 0.0;
    constexpr int draws = 10000;

    for (int i = 0; i < draws; ++i)
    {
        const float value = randomGaussianUnit();
        ASSERT_GE (value, 0.0f);
        ASSERT_LE (value, 1.0f);
        sum += value;
    }

    // The mean of 10000 draws scatters by a hundredth of one draw's deviation. Values held within
    // 0 to 1 deviate by at most 0.5, so 0.01 is at least two standard errors.
    EXPECT_NEAR (sum / draws, 0.5, 0.01);
}

TEST (VoiceHelpers, GaussianDrawsFromTwoThreadsStayInRange)
{
    auto drawMany = []
    {
        bool inRange = true;

        for (int i = 0; i < 20000; ++i)
        {
            const float value = randomGaussianUnit();
            inRange = inRange && value >= 0.0f && value <= 1.0f;
        }

        return inRange;
    };

    // The other thread writes this flag, so it is read only after join, which orders the write
    // before the read.
    bool otherInRange = false;
    std::thread other ([&] { otherInRange = drawMany(); });
    const bool ownInRange = drawMany();
    other.join();

    EXPECT_TRUE (ownInRange);
    EXPECT_TRUE (otherInRange);
}

TEST (VoiceHelpers, FilterKnobMapping)
{
    struct Case { float knob; float hz; bool lowPass; };
    // Each half of the knob sweeps 50 to 10000 Hz with a squared curve, low-pass up to and
    // including 0.5 and high-pass above. Knob 0.25 is halfway through its half: 50 + 9950 * 0.5 *
    // 0.5 = 2537.5.
    const Case cases[] = {
        { 0.0f, 50.0f, true },
        { 0.25f, 2537.5f, true },
        { 0.5f, 10000.0f, true },
        { 0.5001f, 50.0f, false },
        { 0.75f, 2537.5f, false },
        { 1.0f, 10000.0f, false },
    };

    for (const auto& c : cases)
    {
        // Starts from the wrong answer, so a mapping that forgot to write the flag would fail.
        bool lowPass = ! c.lowPass;
        EXPECT_NEAR (filterKnobToFrequency (c.knob, lowPass), c.hz, 0.01f) << c.knob;
        EXPECT_EQ (lowPass, c.lowPass) << c.knob;
    }

    for (const bool flag : { true, false })
    {
        bool lowPass = flag;
        // A NaN knob gives 0 Hz and leaves the flag as it was. Both starting values are tried,
        // since one alone could match a fixed write.
        EXPECT_EQ (filterKnobToFrequency (std::nanf (""), lowPass), 0.0f);
        EXPECT_EQ (lowPass, flag);
    }
}

TEST (VoiceHelpers, NormaliserCases)
{
    struct Case { float peak; bool negativePeak; float expectedGain; bool expectedResult; };
    // The gain is 1 / peak, held at 1000: a peak of 0.0001 only rises to 0.1. The result can be
    // false although the buffer was scaled, as the 0.001 row shows, while a gain of 150 still
    // counts as success.
    const Case cases[] = {
        { 0.5f, false, 2.0f, true },
        { 0.5f, true, 2.0f, true },
        { 1.0f / 150.0f, false, 150.0f, true },
        { 0.001f, false, 1000.0f, false },
        { 0.0001f, false, 1000.0f, false },
        { 2.0f, false, 0.5f, true },
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 10, c.negativePeak ? -c.peak : c.peak);
        buffer.setSample (0, 11, c.peak * 0.25f);
        // Channel 1 has to receive the gain found on channel 0, which keeps the balance between
        // the two.
        buffer.setSample (1, 3, 0.1f * c.peak);

        EXPECT_EQ (normaliseBuffer (buffer), c.expectedResult) << c.peak;
        EXPECT_NEAR (std::abs (buffer.getSample (0, 10)), c.peak * c.expectedGain, 1e-4f) << c.peak;
        EXPECT_NEAR (buffer.getSample (0, 11), c.peak * 0.25f * c.expectedGain, 1e-4f) << c.peak;
        EXPECT_NEAR (buffer.getSample (1, 3), 0.1f * c.peak * c.expectedGain, 1e-4f) << c.peak;
    }

    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    EXPECT_FALSE (normaliseBuffer (silence));
    EXPECT_EQ (silence.getMagnitude (0, 64), 0.0f);

    // Only channel 0 decides: a louder channel 1 over a silent channel 0 stays untouched.
    juce::AudioBuffer<float> rightOnly (2, 8);
    rightOnly.clear();
    rightOnly.setSample (1, 0, 0.5f);
    EXPECT_FALSE (normaliseBuffer (rightOnly));
    EXPECT_EQ (rightOnly.getSample (1, 0), 0.5f);
}

TEST (VoiceHelpers, NoteFrequencyAbove)
{
    buildNoteFrequencyTable();

    struct Case { float hz; float expected; int note; };
    // The lookup gives the first note at or above the frequency: 440 stays on note 69, 441 moves
    // up to 70. A frequency above the whole table, such as 20000, falls back to note 0.
    const Case cases[] = {
        { 441.0f, 466.1638f, 70 },
        { 440.0f, 440.0f, 69 },
        { 24.0f, 24.49971f, 19 },
        { 0.0f, 8.175799f, 0 },
        { 20000.0f, 8.175799f, 0 },
    };

    for (const auto& c : cases)
    {
        // No valid note is -1, so the rows that expect note 0 show that it was really written.
        int note = -1;
        EXPECT_NEAR (noteFrequencyAbove (c.hz, note), c.expected, 1e-3f) << c.hz;
        EXPECT_EQ (note, c.note) << c.hz;
    }
}

TEST (VoiceHelpers, NoteAndTypeNames)
{
    const std::pair<int, const char*> notes[] = { { 60, "*C4" }, { 61, "*C#4" }, { 0, "*C-1" }, { 69, "*A4" }, { 127, "*G9" } };

    for (const auto& [note, name] : notes)
        EXPECT_EQ (midiNoteName (note), name);

    const char* const types[] = { "kick", "hihat", "tom", "snare", "cymbal", "sample", "morv", "dummy", "unknown" };

    // Types 0 to 7 have names of their own; 8 is the first number past them and reads as unknown,
    // as a negative one does.
    for (int type = 0; type < 9; ++type)
        EXPECT_EQ (instrumentTypeName (type), types[type]);

    EXPECT_EQ (instrumentTypeName (-1), "unknown");
}

TEST (VoiceHelpers, MetallicWavetableKeepsOnlyTheOddHarmonics)
{
    buildWavetables();
    // The second build must leave the same values, not add to those of the first.
    buildWavetables();
    const auto& table = getMetallicWavetable();

    for (int i = 0; i < kMetallicWavetableSize; ++i)
    {
        const double x = 2.0 * juce::MathConstants<double>::pi * i / kMetallicWavetableSize;
        // This is the series of an inverted square wave cut after the seventh harmonic, with the
        // fifth weighted by 0.6 and the seventh by 0.2.
        const double expected = -(4.0 / juce::MathConstants<double>::pi)
                                * (std::sin (x) + std::sin (3.0 * x) / 3.0 + 0.6 * std::sin (5.0 * x) / 5.0 + 0.2 * std::sin (7.0 * x) / 7.0);
        ASSERT_NEAR (table[(size_t) i], expected, 1e-5) << i;
    }
}

TEST (VoiceHelpers, OnePolePassesShareOneIntegrator)
{
    // Low-pass of a step settles on the step; the high-pass that follows on the
    // same record starts from the settled state and so passes nothing of it.
    OnePoleFilter filter;
    std::vector<float> block (2000, 1.0f);
    filter.lowPass (block.data(), (int) block.size(), 0.1f);
    EXPECT_NEAR (block.back(), 1.0f, 1e-4f);
    EXPECT_LT (block.front(), 0.1f);

    std::vector<float> again (16, 1.0f);
    filter.highPass (again.data(), (int) again.size(), 0.1f);
    for (const float sample : again)
        EXPECT_NEAR (sample, 0.0f, 1e-4f);

    // One step by hand: g = 0.05, v = 1 * 0.05 / 1.05, y = v, state = 2v.
    OnePoleFilter fresh;
    float one = 1.0f;
    fresh.lowPass (&one, 1, 0.1f);
    EXPECT_FLOAT_EQ (one, 0.05f / 1.05f);
    EXPECT_FLOAT_EQ (fresh.state, 0.1f / 1.05f);
}

TEST (VoiceHelpers, ResonantFilterStep)
{
    ResonantFilter filter;
    // From rest, low is 0 and high is the whole input, 1, so band becomes 0.5 * 1. The next step
    // starts from that band.
    EXPECT_DOUBLE_EQ (filter.process (1.0, 0.5, 0.1), 1.0);
    EXPECT_DOUBLE_EQ (filter.band, 0.5);
    // low = 0.25, high = 1 - 0.25 - 0.05 = 0.7, band = 0.85.
    EXPECT_DOUBLE_EQ (filter.process (1.0, 0.5, 0.1), 0.7);
    EXPECT_DOUBLE_EQ (filter.band, 0.85);
}

TEST (VoiceHelpers, OnlyWavIsRegistered)
{
    juce::AudioFormatManager manager;
    registerWavFormat (manager);
    ASSERT_EQ (manager.getNumKnownFormats(), 1);
    EXPECT_NE (dynamic_cast<juce::WavAudioFormat*> (manager.getDefaultFormat()), nullptr);
}

TEST (VoiceHelpers, TheCycleTablesAndTheFastTanhFollowTheExactFunctions)
{
    // The loop includes phase 1.0, so a read at the very end of the cycle has to land on the value
    // of its start.
    for (int i = 0; i <= 1000; ++i)
    {
        const float phase = (float) i / 1000.0f;
        const double exact = std::sin (2.0 * juce::MathConstants<double>::pi * phase);
        ASSERT_NEAR (sineOfCycle (phase), exact, 2e-6) << phase;
        ASSERT_NEAR (saturatedSineOfCycle (phase), std::tanh (0.7 * exact), 2e-6) << phase;
    }

    for (float x = -8.0f; x <= 8.0f; x += 0.01f)
        ASSERT_NEAR (fastTanh (x), std::tanh (x), std::abs (x) <= 3.0f ? 1e-6 : 1e-4) << x;
}
