/*
 * Checks the record type ThumpData, which stands for a sound either as a pointer to bytes or as a
 * file path. The tests build records by resource lookup, by constructor and field by field, then
 * check naming, validity, equality, sharing and debug text. The rules lean on each other: a name
 * can come from the path, equality looks at the name first, and validity weighs pointer, size and
 * path together. Ownership is followed from a deep copy through plain copies to the last record
 * that still refers to the block.
 */
#include "engine/ThumpData.h"
#include "engine/ThumpLibrary.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

//==============================================================================
TEST (ThumpData, ResourceRecordsAreNamedWithoutTheWavSuffix)
{
    // With an empty second argument the name comes from the resource: kick_16_wav loses its _wav
    // ending and becomes kick_16. The record points at embedded bytes, so it has no path and does
    // not own its data.
    const auto kick = ThumpLibrary::makeResourceThump ("kick_16_wav", "");
    EXPECT_EQ (kick.name, "kick_16");
    EXPECT_NE (kick.data, nullptr);
    EXPECT_GT (kick.size, 0);
    EXPECT_TRUE (kick.path.empty());
    EXPECT_TRUE (kick.isValid());
    EXPECT_FALSE (kick.ownsData);

    // Just the _wav ending is cut, so files_txt keeps its full name. A name given by the caller
    // wins over the derived one.
    EXPECT_EQ (ThumpLibrary::makeResourceThump ("files_txt", "").name, "files_txt");
    EXPECT_EQ (ThumpLibrary::makeResourceThump ("kick_16_wav", "big one").name, "big one");

    // An unknown resource still yields a record, so callers have to ask isValid() before they use
    // the data pointer.
    const auto missing = ThumpLibrary::makeResourceThump ("no_such_wav", "");
    EXPECT_EQ (missing.data, nullptr);
    EXPECT_FALSE (missing.isValid());
}

TEST (ThumpData, PathRecordsTakeTheFileName)
{
    struct Case { const char* path; const char* name; };
    // The rows fix what counts as separator and extension. A backslash separates folders just as a
    // slash does, the last extension alone is dropped (old.thump.wav gives old.thump), and a
    // leading dot starts a name, not an extension.
    const Case cases[] = {
        { "/home/user/thumps/deep kick.wav", "deep kick" },
        { "C:\\Samples\\old.thump.wav", "old.thump" },
        { "/tmp/noextension", "noextension" },
        { "/tmp/.hidden", ".hidden" },
    };

    for (const auto& c : cases)
    {
        ThumpData fromPath (nullptr, 0, "", c.path);
        EXPECT_EQ (fromPath.name, c.name) << c.path;
        EXPECT_TRUE (fromPath.isValid()) << c.path;
    }

    // The path is set after construction, so the constructor had nothing to derive a name from.
    // The order of the checks matters: getDisplayName() works the name out without storing it,
    // while getName() writes it into the record, so the empty name has to be checked between the
    // two.
    ThumpData named (nullptr, 0, "", "");
    named.path = "/a/b/c.wav";
    EXPECT_EQ (named.getDisplayName(), "c");
    EXPECT_TRUE (named.name.empty()) << "the display name is not stored";
    EXPECT_EQ (named.getName(), "c");
    EXPECT_EQ (named.name, "c");
}

TEST (ThumpData, Validity)
{
    static const char bytes[4] = { 1, 2, 3, 4 };

    struct Case { const void* data; int size; const char* name; const char* path; bool valid; };
    // A record is valid with a pointer and a size, or with neither but a path. A size of 4 without
    // a pointer is a contradiction, which even a path does not mend. A name alone is never enough.
    const Case cases[] = {
        { bytes, 4, "x", "", true },
        { nullptr, 4, "x", "", false },
        { nullptr, 4, "x", "/p/x.wav", false },
        { nullptr, 0, "x", "/p/x.wav", true },
        { nullptr, 0, "x", "", false },
        { nullptr, 0, "", "", false },
    };

    for (const auto& c : cases)
    {
        ThumpData record;
        record.data = c.data;
        record.size = c.size;
        record.name = c.name;
        record.path = c.path;
        EXPECT_EQ (record.isValid(), c.valid) << c.name << " " << c.size << " " << c.path;
    }
}

TEST (ThumpData, EqualityRules)
{
    static const char bytes[8] = {};

    // Fields are assigned one by one so that no constructor derives a name from the path. The path
    // rows need names that differ, or the name rule would decide them first.
    auto make = [] (const void* data, int size, const char* name, const char* path)
    {
        ThumpData record;
        record.data = data;
        record.size = size;
        record.name = name;
        record.path = path;
        return record;
    };

    struct Case { ThumpData a, b; bool equal; const char* why; };
    // Any one match makes two records equal: the same name, the same pointer with a size, or the
    // same path that is not empty. In the second row the name kick_1 is enough although one side
    // has bytes and the other a path. Empty paths do not match each other, which the last row
    // shows, but empty names do.
    const Case cases[] = {
        { make (nullptr, 0, "", ""), make (nullptr, 0, "", ""), true, "two empty names" },
        { make (bytes, 8, "kick_1", ""), make (nullptr, 0, "kick_1", "/x.wav"), true, "same name" },
        { make (bytes, 8, "a", ""), make (bytes, 8, "b", ""), true, "same bytes" },
        { make (bytes, 8, "a", ""), make (bytes, 0, "b", ""), false, "same pointer, no size" },
        { make (bytes, 8, "a", ""), make (bytes + 1, 8, "b", ""), false, "different bytes, no path" },
        { make (nullptr, 0, "a", "/t/x.wav"), make (nullptr, 0, "b", "/t/x.wav"), true, "same path" },
        { make (nullptr, 0, "a", "/t/x.wav"), make (nullptr, 0, "b", "/t/y.wav"), false, "different paths" },
        { make (nullptr, 0, "a", "/t/x.wav"), make (nullptr, 0, "b", ""), false, "other has no path" },
        { make (nullptr, 0, "a", ""), make (nullptr, 0, "b", ""), false, "neither has a path" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.a == c.b, c.equal) << c.why;
        EXPECT_EQ (c.a != c.b, ! c.equal) << c.why;
    }
}

TEST (ThumpData, CopiesShareTheOwnedBytes)
{
    const auto resource = ThumpLibrary::makeResourceThump ("kick_3_wav", "");
    // A separate copy of the bytes, to compare with after the records that first held the block
    // are gone.
    const std::vector<char> original ((const char*) resource.data, (const char*) resource.data + resource.size);

    ThumpData survivor;

    {
        ThumpData owner;
        // copyTo() makes a block of its own, hence the new address and ownsData. The result counts
        // as an owner and not as a copy, so its copied flag stays false.
        resource.copyTo (owner);
        ASSERT_TRUE (owner.ownsData);
        EXPECT_NE (owner.data, resource.data);
        EXPECT_FALSE (owner.copied);

        // Plain copying shares the block: the pointer stays the same and the copied flag is set.
        // From here the block passes through copy and assigned to survivor, which lives outside
        // this scope.
        const ThumpData copy (owner);
        EXPECT_TRUE (copy.copied);
        EXPECT_EQ (copy.data, owner.data);

        ThumpData assigned;
        assigned = copy;
        survivor = assigned;
    }

    // Every owner is gone but the last copy: its bytes are still there.
    ASSERT_EQ (survivor.size, (int) original.size());
    // This reads the shared block after owner, copy and assigned were destroyed. If the block
    // belonged to the first owner alone, survivor.data would dangle here.
    EXPECT_EQ (std::memcmp (survivor.data, original.data(), original.size()), 0);

    // A deep copy into a record that owned a block replaces that block.
    ThumpData second;
    // The target first gets a block from another sound, so the next copyTo() has something to
    // replace. The name has to change along with the bytes, from kick_4 to kick_3.
    ThumpLibrary::makeResourceThump ("kick_4_wav", "").copyTo (second);
    survivor.copyTo (second);
    EXPECT_NE (second.data, survivor.data);
    EXPECT_EQ (second.size, survivor.size);
    EXPECT_EQ (second.name, "kick_3");

    // Copying a record without bytes leaves none behind.
    ThumpData (nullptr, 0, "", "/t/file.wav").copyTo (second);
    // Pointer, size and ownership have to be cleared together. A leftover pointer beside the new
    // path would describe two different sounds in one record.
    EXPECT_EQ (second.data, nullptr);
    EXPECT_EQ (second.size, 0);
    EXPECT_FALSE (second.ownsData);
    EXPECT_EQ (second.path, "/t/file.wav");
}

TEST (ThumpData, DebugText)
{
    // An invalid record prints one fixed text. A record with a path and no bytes prints name and
    // path, and leaves out size and data.
    EXPECT_EQ (ThumpData().toString(), "bad ThumpData");
    EXPECT_EQ (ThumpData (nullptr, 0, "", "/t/a.wav").toString(), "name a - path /t/a.wav");

    const auto kick = ThumpLibrary::makeResourceThump ("kick_1_wav", "");
    const auto text = kick.toString();
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test. What follows "data " is left open. The two spaces after "path" surround the empty
    // path.
    EXPECT_EQ (text.rfind ("name kick_1 - path  size " + std::to_string (kick.size) + " data ", 0), 0u) << text;
}
