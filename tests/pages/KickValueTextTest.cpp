#include "pages/KickValueText.h"

#include "core/ProcessWide.h"
#include "engine/KalvoVoice.h"
#include "pages/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
    struct KickValueTextTest : ::testing::Test
    {
        ParamValue block[50];

        void SetUp() override
        {
            buildNoteFrequencyTable();

            for (auto& p : block)
                p = 0.0;
        }

        // The stored value and the value shown are the same, as after a move.
        juce::String textFor (int position, double value, float rate = 44100.0f)
        {
            block[position % 50] = value;
            return KickValueText::format (position, (float) value, block, rate);
        }
    };
}

TEST_F (KickValueTextTest, TextsOfEveryKind)
{
    struct Case { int position; double value; const char* text; };
    const Case cases[] = {
        { kStartPitch, 0.5, "700.0 hz" },
        { kStartPitch, 0.0, "100.0 hz" },
        { kStartPitch, 1.0, "2500.0 hz" },
        { kEndPitch, 0.5, "47.0 hz" },
        { kEndPitch, 1.0, "70.0 hz" },
        { kSubTune, 0.0, "1 oct down" },
        { kSubTune, 1.0, "in tune" },
        { kSubTune, 0.5, "1/1.500 frequency" },
        { kSubEnvelope, 0.5, "no envelope" },
        { kSubEnvelope, 1.0, "fade out 1.000000" },
        { kSubEnvelope, 0.0, "fade in 1.000000" },
        { kEqLow, 0.75, "boost 0.500000" },
        { kEqMid, 0.25, "cut 0.500000" },
        { kEqHigh, 0.5, "+/- 0" },
        { kThumpColor, 0.5, "no filter" },
        { kThumpColor, 0.0, "50 hz lowpass" },
        { kThumpColor, 1.0, "10000 hz highpass" },
        { kPhaseMod, 0.25, "phase mod - 0.250" },
        { kNoiseVolume, 0.1234, "0.123" },
        { kThumpLength, 1.0, "1.000" },
        // Positions of a later slot's block fold back onto the same texts.
        { 50 + kStartPitch, 0.5, "700.0 hz" },
        { 150 + kEqLow, 0.75, "boost 0.500000" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFor (c.position, c.value), juce::String (c.text)) << c.position << " " << c.value;
}

TEST_F (KickValueTextTest, PitchesAreTheOnesThatPlayAtEveryRate)
{
    for (float rate : { 22050.0f, 48000.0f, 96000.0f, 192000.0f })
    {
        EXPECT_EQ (textFor (kStartPitch, 0.5, rate), "700.0 hz") << rate;
        EXPECT_EQ (textFor (kEndPitch, 0.5, rate), "47.0 hz") << rate;
    }
}

TEST_F (KickValueTextTest, LockedEndPitchNamesTheNoteAbove)
{
    block[kLockToNote] = 1.0;
    // The first note above 47 Hz is G1, 49.0 Hz.
    EXPECT_EQ (textFor (kEndPitch, 0.5), "49.0 hz - *G1");
    // 24 Hz: the first note above is G0 at 24.5 Hz.
    EXPECT_EQ (textFor (kEndPitch, 0.0), "24.5 hz - *G0");
}

TEST_F (KickValueTextTest, StoredValuesNotTheShownOnesForThePitchesAndTheTune)
{
    // The pitch and tune texts read the block, as the voice does.
    block[kStartPitch] = 0.0;
    EXPECT_EQ (KickValueText::format (kStartPitch, 0.5f, block, 44100.0f), "100.0 hz");
    block[kSubTune] = 1.0;
    EXPECT_EQ (KickValueText::format (kSubTune, 0.0f, block, 44100.0f), "in tune");
}

TEST (ValueText, FixedDecimalsIgnoreTheLocale)
{
    // A host that runs with a decimal comma must still see points.
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";

    for (const char* locale : { "de_DE.UTF-8", "fr_FR.UTF-8", "C" })
    {
        std::setlocale (LC_NUMERIC, locale);
        EXPECT_EQ (ValueText::fixed (0.5, 3), "0.500");
        EXPECT_EQ (ValueText::fixed (2537.5, 0), "2538");
        EXPECT_EQ (ValueText::fixed (-1.25, 1), "-1.2");
    }

    std::setlocale (LC_NUMERIC, saved.c_str());
}
