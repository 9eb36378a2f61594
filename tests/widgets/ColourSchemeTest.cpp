/*
 * Checks which of nine colour schemes a requested number selects, and that its twelve colours and
 * three flags arrive together. Two tables hold the expected values and expectScheme compares one
 * scheme with them; the tests differ in how they reach a scheme: by one selection, by default
 * construction or by several selections in a row. The colour table is indexed by role first and
 * scheme second, so a new scheme needs a new column there and a new row in the flag table.
 */
#include "widgets/ColourScheme.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace
{
    // Colour c of scheme s as 0xAARRGGBB.
    constexpr std::uint32_t expectedColours[12][9] = {
        { 0xffe6f0ff, 0xffb4b4b4, 0xff8282ff, 0xff82ff82, 0xffff8282, 0xffaabed2, 0xffa5beff, 0xffaabed2, 0xff192d37 },
        { 0xff90aec8, 0xff5a5a5a, 0xff5a5a5a, 0xff5a5a5a, 0xff5a5a5a, 0xff5a5a5a, 0xff505fa5, 0xff464646, 0xff466e82 },
        { 0xffe6a064, 0xffb49646, 0xff9696a0, 0xff96a096, 0xffa09696, 0xffb4a858, 0xffa06e8a, 0xffb4a858, 0xff55aab9 },
        { 0xff5a788c, 0xff643030, 0xff1e1e1e, 0xff1e1e1e, 0xff1e1e1e, 0xff304664, 0xff340815, 0xff141e32, 0xffa0a096 },
        { 0xff41535f, 0xff282828, 0xff464646, 0xff464646, 0xff464646, 0xff282828, 0xff55557d, 0xff323232, 0xff413c37 },
        { 0xff1e2832, 0xff1c1c1c, 0xff000000, 0xff000000, 0xff000000, 0xff1c1c1c, 0xff000f19, 0xff1c0a00, 0xff413c37 },
        { 0xc430323c, 0xc4828282, 0xc48282ff, 0xc482ff82, 0xc4ff8282, 0xc4828282, 0xffb4beff, 0xc4828282, 0x40000000 },
        { 0xff506478, 0xff464646, 0xff323232, 0xff323232, 0xff323232, 0xff3c3c3c, 0xff788cb9, 0xff46505a, 0xff824b41 },
        { 0xff64788c, 0xff323232, 0xff3c3c3c, 0xff3c3c3c, 0xff3c3c3c, 0xff323232, 0xff87a0cd, 0xff50555a, 0xff78413c },
        { 0xff3c4650, 0xff964646, 0xff964646, 0xff464696, 0xff469646, 0xff964646, 0xffb44141, 0xff964646, 0xff964646 },
        { 0x30000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x20000000, 0x2000001e, 0x20000000, 0x20000000 },
        { 0xff000000, 0xffe4e4dc, 0xffe4e4dc, 0xffe4dce4, 0xffdce4e4, 0xffe4e4dc, 0xffffe6eb, 0xffe4e4dc, 0xfffafafa },
    };

    struct Flags
    {
        bool pressedText, highlightFrame, thumbHighlight;
    };

    // Scheme 6 turns off the first two flags and scheme 8 only the third; the other seven leave
    // all three on.
    constexpr Flags expectedFlags[9] = { { true, true, true },  { true, true, true },   { true, true, true },
                                         { true, true, true },  { true, true, true },   { true, true, true },
                                         { false, false, true }, { true, true, true },  { true, true, false } };

    void expectScheme (const ColourScheme& scheme, int expected, const std::string& context)
    {
        EXPECT_EQ (scheme.index, expected) << context;

        // The colour table has twelve rows, so numRoles must not grow past 12 without new rows.
        for (int c = 0; c < ColourScheme::numRoles; ++c)
            EXPECT_EQ (scheme[c].getARGB(), expectedColours[c][expected]) << context << ", colour " << c;

        EXPECT_EQ (scheme.pressedTextUsesTextColour, expectedFlags[expected].pressedText) << context;
        EXPECT_EQ (scheme.highlightFrameUsesOutlineColour, expectedFlags[expected].highlightFrame) << context;
        EXPECT_EQ (scheme.sliderThumbUsesHighlight, expectedFlags[expected].thumbHighlight) << context;
    }
}

TEST (ColourSchemeTest, EveryNumberSelectsItsSchemeWithItsColoursAndFlags)
{
    // Requested number, scheme it selects. 11 and 13 land on the turned
    // schemes by their remainder, and the negative numbers on scheme 8.
    const struct { int requested, selected; } cases[] = {
        { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 }, { 7, 7 }, { 8, 8 },
        { 9, 0 }, { 11, 2 }, { 12, 3 }, { 13, 4 }, { 17, 8 }, { -1, 8 }, { -5, 8 }, { -9, 0 }, { -18, 0 },
        { 2000000001, 3 }, { INT_MAX, 1 }, { INT_MIN, 8 },
    };

    // The remainder by nine decides: 17 gives 8, and INT_MAX, 2147483647, gives 1. In C++ the
    // remainder of a negative number is negative or zero, so -5 ends on 8, while -9 and -18 leave
    // 0 and end on 0.
    for (const auto& c : cases)
    {
        // A new object for each case, so that nothing kept from an earlier selection can make a
        // later case pass.
        ColourScheme scheme;
        scheme.select (c.requested);
        expectScheme (scheme, c.selected, "select (" + std::to_string (c.requested) + ")");
    }
}

TEST (ColourSchemeTest, DefaultIsSchemeZeroAndSelectingAgainRestoresTheFlags)
{
    const ColourScheme fresh;
    expectScheme (fresh, 0, "default");
    expectScheme (ColourScheme::processDefault(), 0, "process default");

    ColourScheme scheme;
    // Scheme 6 clears two flags that scheme 1 has set, so select has to write the flags each time
    // and not only when it clears them.
    scheme.select (6);
    scheme.select (1);
    expectScheme (scheme, 1, "6 then 1");

    scheme.select (8);
    scheme.select (4);
    // Scheme 3 must come out just as it does when selected first, with nothing left of the flag
    // cleared by 8 or the colours of 4.
    scheme.select (3);
    expectScheme (scheme, 3, "8, 4 then 3: each turn starts from the stored palette");
}

TEST (ColourSchemeTest, MenuNamesFollowTheSchemeOrder)
{
    EXPECT_STREQ (ColourScheme::names[0], "salviro blue");
    EXPECT_STREQ (ColourScheme::names[6], "red and blue");
    EXPECT_STREQ (ColourScheme::names[7], "Kalvo blue");
    EXPECT_STREQ (ColourScheme::names[8], "Modern retro");
}
