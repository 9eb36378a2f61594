/*
 * Checks the texts shown for snare and tom parameters by calling the formatting functions
 * directly, with no page or host. Each call for a drum gets a position, the shown value and a
 * block standing for one slot's 50 parameters. The tune and lock texts are worked out from that
 * block, the others here from the value passed in.
 */
#include "pages/DrumValueText.h"

#include "core/ProcessWide.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
struct DrumValueTextTest : ::testing::Test
{
    ParamValue block[50];

    void SetUp() override
    {
        buildNoteFrequencyTable();

        for (auto& p : block)
            p = 0.0;
    }
};
} // namespace

TEST_F (DrumValueTextTest, TheTuneReadsTheStoredValueAndNamesTheLockedNote)
{
    // Tune 0.6 gives 32 + 265 * 0.36 = 127.4 Hz, and the first note above it is C3 at 130.8 Hz.
    struct Case
    {
        double tune;
        bool locked;
        const char* text;
    };

    // 32 + 265 t^2 Hz; locked: the first note above that.
    const Case cases[] = {
        { 0.6, false, "127.4 hz" },   { 0.6, true, "130.8 hz - *C3" },
        { 0.0, false, "32.0 hz" },    { 0.0, true, "32.7 hz - *C1" },
        { 1.0, false, "297.0 hz" },   { 1.0, true, "311.1 hz - *D#4" },
        { 0.5, false, "98.2 hz" },    { 0.5, true, "103.8 hz - *G#2" },
    };

    for (const auto& c : cases)
    {
        block[DrumValueText::tunePosition] = c.tune;
        block[DrumValueText::lockToNotePosition] = c.locked ? 1.0 : 0.0;

        // The shown value is not what the text reads, nor is parameter 10.
        block[10] = c.locked ? 0.0 : 1.0;
        // Using the passed 0.123 instead of the block would give about 36.0 hz.
        EXPECT_EQ (DrumValueText::tom (DrumValueText::tunePosition, 0.123f, block), c.text) << c.tune;
        EXPECT_EQ (DrumValueText::snare (DrumValueText::tunePosition, 0.123f, block), c.text) << c.tune;
        // The lock toggle shows the text it governs; a later slot's position folds back.
        EXPECT_EQ (DrumValueText::snare (DrumValueText::lockToNotePosition, 1.0f, block), c.text) << c.tune;
        EXPECT_EQ (DrumValueText::tom (450 + DrumValueText::tunePosition, 0.0f, block), c.text) << c.tune;
    }
}

TEST_F (DrumValueTextTest, SnareAndTomTextsPerPosition)
{
    struct Case
    {
        int position;
        float value;
        const char* snare;
        const char* tom;
    };

    // On the snare, 35 to 37 are measured from a centre of 0.5 and doubled: 0.75 gives (0.75 -
    // 0.5) * 2 = 0.5 boost. Position 85 is 35 in the next block.
    const Case cases[] = {
        { 35, 0.5f, "+/- 0", "0.500" },
        { 36, 1.0f, "boost 1.000000", "1.000" },
        { 37, 0.0f, "cut 1.000000", "0.000" },
        { 35, 0.75f, "boost 0.500000", "0.750" },
        { 37, 0.25f, "cut 0.500000", "0.250" },
        { 1, 0.1234f, "0.123", "0.123" },
        { 34, 0.9996f, "1.000", "1.000" },
        { 40, 0.0f, "0.000", "0.000" },
        { 85, 1.0f, "boost 1.000000", "1.000" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (DrumValueText::snare (c.position, c.value, block), c.snare) << c.position << " " << c.value;
        EXPECT_EQ (DrumValueText::tom (c.position, c.value, block), c.tom) << c.position << " " << c.value;
    }
}

TEST_F (DrumValueTextTest, PlainTextsAreLocaleIndependentThreeDecimals)
{
    const char* const previous = std::setlocale (LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned string, so the name is copied before the
    // locale changes.
    const std::string restore = previous != nullptr ? previous : "C";
    // German uses a decimal comma; formatting that followed the C locale would give 0,500.
    std::setlocale (LC_NUMERIC, "de_DE.UTF-8");

    EXPECT_EQ (DrumValueText::plain (0.5f), "0.500");
    EXPECT_EQ (DrumValueText::plain (0.0f), "0.000");
    EXPECT_EQ (DrumValueText::plain (0.12345f), "0.123");

    std::setlocale (LC_NUMERIC, restore.c_str());
}
