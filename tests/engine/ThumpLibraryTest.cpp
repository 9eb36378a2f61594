/*
 * Checks the lists ThumpLibrary builds from the embedded sounds: their contents, their order and
 * the names left once a category prefix is cut off. Names are compared as whole vectors, so a
 * missing, extra or moved entry fails. The getters hand out pointers to shared lists, and
 * comparing those pointers shows that repeated or simultaneous calls get the same list.
 */
#include "core/Resources.h"
#include "engine/ThumpLibrary.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

//==============================================================================
static std::vector<std::string> namesOf (const ThumpList& list)
{
    std::vector<std::string> names;

    for (const auto& entry : list)
        names.push_back (entry.name);

    return names;
}

TEST (ThumpLibrary, KickListFollowsThePlainSampleTable)
{
    const auto kicks = ThumpLibrary::getKickThumps();
    ASSERT_NE (kicks, nullptr);

    // The table order is hihat, kick, misc, snare, with numbers counting up inside each group, so
    // kick_2 comes before kick_10. That makes 5 + 22 + 7 + 11 = 45 entries.
    std::vector<std::string> expected;
    for (int i = 1; i <= 5; ++i) expected.push_back ("hihat_" + std::to_string (i));
    for (int i = 1; i <= 22; ++i) expected.push_back ("kick_" + std::to_string (i));
    for (int i = 1; i <= 7; ++i) expected.push_back ("misc_" + std::to_string (i));
    for (int i = 1; i <= 11; ++i) expected.push_back ("snare_" + std::to_string (i));

    EXPECT_EQ (namesOf (*kicks), expected);

    for (const auto& entry : *kicks)
        EXPECT_TRUE (entry.isValid()) << entry.name;

    // This compares the pointers, not the contents: a second call has to return the same list
    // object.
    EXPECT_EQ (ThumpLibrary::getKickThumps(), kicks) << "built once";
}

TEST (ThumpLibrary, CategoryLists)
{
    // The order is that of the table, not of the numbers. Names are cut after the first underscore
    // alone: cymbalthump_cymbal_11 becomes cymbal_11 and keeps its second underscore.
    const std::vector<std::string> cymbals { "cymbal_11", "cymbal1_stretched", "cymbal2_stretched", "cymbal3_stretched",
                                             "cymbal4_stretched", "cymbal5_stretched", "cymbal6", "cymbal7_stretched",
                                             "cymbal8", "cymbal9", "cymbal10" };
    EXPECT_EQ (namesOf (*ThumpLibrary::getCymbalThumps()), cymbals);

    std::vector<std::string> hats, snares;
    for (int i = 1; i <= 7; ++i)
    {
        hats.push_back ("hat" + std::to_string (i));
        snares.push_back ("snare" + std::to_string (i));
    }

    EXPECT_EQ (namesOf (*ThumpLibrary::getHiHatThumps()), hats);
    EXPECT_EQ (namesOf (*ThumpLibrary::getSnareThumps()), snares);

    // The full list keeps the prefixes. The kick, cymbal, hat and snare lists hold 45 + 11 + 7 + 7
    // = 70 entries, and the full list has 75, among them files_txt, which is in none of those
    // four.
    const auto all = namesOf (*ThumpLibrary::getAllThumps());
    ASSERT_EQ (all.size(), 75u);
    EXPECT_EQ (all.front(), "cymbalthump_cymbal_11");
    EXPECT_NE (std::find (all.begin(), all.end(), "files_txt"), all.end());
    EXPECT_NE (std::find (all.begin(), all.end(), "kick_16"), all.end());

    // An empty word matches every entry, so the result is as long as the full list.
    EXPECT_EQ (ThumpLibrary::collectByWord ("")->size(), 75u);

    // A name without an underscore has no prefix to cut and has to come through unchanged.
    ThumpList plain { ThumpData (nullptr, 0, "nounderscore", "") };
    ThumpLibrary::stripCategoryPrefix (plain);
    EXPECT_EQ (plain.front().name, "nounderscore");

    // Of the three hats asked for here, hat6 and hat7 get a high-pass frequency, while hat5 gets
    // 0.
    EXPECT_EQ (ThumpLibrary::thumpHighPassFrequency ("hat6"), 1500.0f);
    EXPECT_EQ (ThumpLibrary::thumpHighPassFrequency ("hat7"), 1500.0f);
    EXPECT_EQ (ThumpLibrary::thumpHighPassFrequency ("hat5"), 0.0f);
}

TEST (ThumpLibrary, ListsAskedForFromTwoThreadsAreTheSameList)
{
    // Both tasks wait on one shared future, so that set_value() releases them at nearly the same
    // moment and their calls can overlap.
    std::promise<void> go;
    auto start = go.get_future().share();

    auto ask = [start]
    {
        start.wait();
        return std::make_pair (ThumpLibrary::getCymbalThumps(), ThumpLibrary::getHiHatThumps());
    };

    // The async policy is needed: a deferred task would run inside get() on this thread, one after
    // the other, and nothing would overlap.
    auto other = std::async (std::launch::async, ask);
    auto mine = std::async (std::launch::async, ask);
    go.set_value();

    const auto a = other.get();
    const auto b = mine.get();
    EXPECT_EQ (a.first, b.first);
    EXPECT_EQ (a.second, b.second);
}
