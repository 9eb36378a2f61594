/*
 * Checks the table of embedded resources: its names and their order, the lookup from a name to
 * bytes and a size, and the hash of the names. The expected names are built here from prefixes and
 * counts, apart from the table under test, and are then used both for the order and for looking up
 * each entry. A failed lookup has to return null and also set the size to 0.
 */
#include "core/Resources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
    // Numbers start at 1 and include the count, so a prefix of "hihat_" with 5 gives "hihat_1_wav"
    // to "hihat_5_wav".
    std::vector<std::string> numbered (const std::string& prefix, int count, const std::string& suffix = "_wav")
    {
        std::vector<std::string> names;

        for (int i = 1; i <= count; ++i)
            names.push_back (prefix + std::to_string (i) + suffix);

        return names;
    }

    void append (std::vector<std::string>& to, const std::vector<std::string>& names)
    {
        to.insert (to.end(), names.begin(), names.end());
    }

    // These 45 names (5 + 22 + 7 + 11) form a run inside the full table and are also compared by
    // themselves with sampleResourceNames.
    std::vector<std::string> expectedPlainSamples()
    {
        std::vector<std::string> names;
        append (names, numbered ("hihat_", 5));
        append (names, numbered ("kick_", 22));
        append (names, numbered ("misc_", 7));
        append (names, numbered ("snare_", 11));
        return names;
    }

    // The whole table in its fixed order.
    std::vector<std::string> expectedNames()
    {
        // The first 16 names follow no plain numbering and are written out. With the 7, 45 and 7
        // appended below they make 75.
        std::vector<std::string> names { "cymbalthump_cymbal_11_wav", "cymbalthump_cymbal1_stretched_wav",
                                         "cymbalthump_cymbal2_stretched_wav", "cymbalthump_cymbal3_stretched_wav",
                                         "cymbalthump_cymbal4_stretched_wav", "cymbalthump_cymbal5_stretched_wav",
                                         "cymbalthump_cymbal6_wav", "cymbalthump_cymbal7_stretched_wav",
                                         "cymbalthump_cymbal8_wav", "cymbalthump_cymbal9_wav", "cymbalthump_cymbal10_wav",
                                         "DD_Hat4_wav", "DD_Hat6_wav", "DD_Hat36_wav", "DD_Hat45_wav", "files_txt" };
        append (names, numbered ("hihatthump_hat", 7));
        append (names, expectedPlainSamples());
        append (names, numbered ("snarethump_snare", 7));
        return names;
    }
}

TEST (NamedResources, TableHoldsTheSeventyFiveNamesInOrder)
{
    const auto expected = expectedNames();
    ASSERT_EQ (expected.size(), 75u);
    ASSERT_EQ (getNumNamedResources(), 75);

    // Converted to a string so that the text is compared and not the pointers.
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ (std::string (getNamedResourceName (i)), expected[(size_t) i]) << "at " << i;

    // The indexes just outside either end give null instead of reading past the table.
    EXPECT_EQ (getNamedResourceName (-1), nullptr);
    EXPECT_EQ (getNamedResourceName (75), nullptr);
    EXPECT_EQ (sampleResourceNames, expectedPlainSamples());
}

TEST (NamedResources, EveryNameFindsDistinctBytes)
{
    // Holds addresses, so two names that led to the same data would be caught even though both
    // lookups succeed.
    std::set<const char*> seen;
    std::set<std::uint32_t> hashes;

    for (const auto& name : expectedNames())
    {
        int size = -1;
        const auto* data = getNamedResource (name.c_str(), size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GT (size, 0) << name;
        EXPECT_TRUE (seen.insert (data).second) << name;
        EXPECT_TRUE (hashes.insert (namedResourceHash (name.c_str())).second) << name;
    }

    int size = -1;
    ASSERT_NE (getNamedResource ("files_txt", size), nullptr);
    EXPECT_EQ (size, 129);
}

TEST (NamedResources, UnknownNamesGiveNothing)
{
    // "kick_1.wav" is the file name, not the resource name; the others are
    // empty, absent, near misses, or names of other embedded content.
    const char* const unknown[] = { "kick_1.wav", "", nullptr, "kick_23_wav", "KICK_1_WAV", "kick_1_wav ",
                                    "DejaVuSans_ttf", "knob_texture_png" };

    for (const auto* name : unknown)
    {
        // Starts at a value other than 0, so the check below proves that the failed lookup wrote
        // the size.
        int size = 123;
        EXPECT_EQ (getNamedResource (name, size), nullptr) << (name != nullptr ? name : "(null)");
        EXPECT_EQ (size, 0);
    }
}

TEST (NamedResources, NameThatCollidesWithAResourceHashGivesNothing)
{
    // Raising the second-last byte by one and lowering the last by 31 keeps
    // h * 31 + c, so this name hashes exactly like a real one.
    const std::string real = "snare_1_wav";
    auto collider = real;
    // The name becomes "snare_1_wbW": 'a' rises to 'b', which adds 31 to the hash, and 'v' (118)
    // falls to 'W' (87), which takes 31 away.
    collider[collider.size() - 2] = (char) (collider[collider.size() - 2] + 1);
    collider[collider.size() - 1] = (char) (collider[collider.size() - 1] - 31);
    ASSERT_NE (collider, real);
    // Without equal hashes the lookup below would fail for an ordinary reason and would not show
    // that the name itself is compared.
    ASSERT_EQ (namedResourceHash (collider.c_str()), namedResourceHash (real.c_str()));

    int size = 123;
    EXPECT_EQ (getNamedResource (collider.c_str(), size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (NamedResources, HashFollowsTheTableRule)
{
    EXPECT_EQ (namedResourceHash ("kick_10_wav"), 657039589u);
    EXPECT_EQ (namedResourceHash ("files_txt"), 2996541608u);
    EXPECT_EQ (namedResourceHash (""), 0u);
    EXPECT_EQ (namedResourceHash (nullptr), 0u);
    // Bytes above 127 count as negative.
    EXPECT_EQ (namedResourceHash ("\xff"), 0xffffffffu);
    // 'a' gives 97, then 97 * 31 - 1 = 3006. Taking the last byte as 255 would give 3262.
    EXPECT_EQ (namedResourceHash ("a\xff"), 97u * 31u - 1u);
}
