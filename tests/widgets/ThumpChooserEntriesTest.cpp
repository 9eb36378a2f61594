/*
 * Checks the list of sounds behind a chooser, which holds embedded sounds first and user files
 * after them. The tests cover which entries are kept, how their texts are formed, how an index
 * outside the list is resolved, and how names and paths are looked up. Embedded entries are faked
 * with a shared byte array, while user files are created on disk in a temporary folder, because
 * adding one depends on what exists there.
 */
#include "widgets/ThumpChooserEntries.h"

#include "tests/widgets/TemporaryFolderTest.h"

#include <gtest/gtest.h>

namespace
{
    // Stands in for sound data: the entries need a non-null pointer and a size. At namespace scope
    // it outlives the lists that point to it.
    const char fakeBytes[16] = {};

    ThumpList embeddedNamed (std::initializer_list<const char*> names)
    {
        ThumpList list;

        for (auto* name : names)
            list.emplace_back (fakeBytes, (int) sizeof (fakeBytes), name, "");

        return list;
    }

    std::vector<std::string> namesOf (const ThumpChooserEntries& entries)
    {
        std::vector<std::string> names;

        for (const auto& entry : entries.getEntries())
            names.push_back (entry.name);

        return names;
    }

    struct UserFolders : TemporaryFolderTest
    {
        // The parent folders are created first, since the write needs them. The content is plain
        // text, so being listed depends on the file's name and not on a valid WAV header.
        juce::File touch (const juce::String& relative)
        {
            auto file = folder.getChildFile (relative);
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("not checked here");
            return file;
        }

        static std::string pathOf (const juce::File& f) { return f.getFullPathName().toStdString(); }
    };
}

// Bytes or a path keep an entry. A size of 100 with a null pointer counts for nothing, while a
// path alone is enough and supplies the name: user.wav gives "user".
TEST (ThumpChooserEntries, DropsEntriesThatNameNoSound)
{
    ThumpList list = embeddedNamed ({ "kick_1" });
    list.emplace_back (nullptr, 100, "bytes promised but missing", "");
    list.emplace_back (nullptr, 0, "", "");
    list.emplace_back (nullptr, 0, "", "/somewhere/user.wav");
    list.emplace_back (fakeBytes, 16, "kick_2", "");

    ThumpChooserEntries entries (list);
    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "kick_1", "user", "kick_2" }));
    EXPECT_EQ (list.size(), 5u);  // the given list is left alone
}

// The text ends where "_stretched" begins, so a name that starts with it gives an empty text but
// keeps its place, and texts and indexes stay aligned. Without the marker an embedded name stays
// whole, "_wav" included; a file loses its folder and extension.
TEST (ThumpChooserEntries, TextsAreCutBeforeStretched)
{
    ThumpList list = embeddedNamed ({ "cymbalthump_cymbal1_stretched_wav", "cymbalthump_cymbal6_wav", "_stretched" });
    list.emplace_back (nullptr, 0, "", "/samples/long_stretched_take.wav");
    list.emplace_back (nullptr, 0, "", "/samples/plain.WAV");

    const auto texts = ThumpChooserEntries (list).getChoiceTexts();
    EXPECT_EQ (texts, juce::StringArray ({ "cymbalthump_cymbal1", "cymbalthump_cymbal6_wav", "", "long", "plain" }));
}

// Three entries make a ring of four, whose spare slot 3 answers with the first entry. So 5 becomes
// 1, "b"; 7 becomes 3, the spare, "a"; -1 also lands on 3, "a"; and -6 becomes 2, "c".
TEST (ThumpChooserEntries, IndexesWrapAroundARingWithOneSpareSlot)
{
    ThumpChooserEntries entries (embeddedNamed ({ "a", "b", "c" }));
    const std::pair<int, const char*> cases[] = { { 0, "a" }, { 2, "c" }, { 3, "a" }, { 5, "b" }, { 7, "a" },
                                                  { -1, "a" }, { -2, "c" }, { -3, "b" }, { -4, "a" }, { -5, "a" }, { -6, "c" } };

    for (const auto& [index, name] : cases)
        EXPECT_EQ (entries.getEntry (index).name, name) << index;

    // With no entries there is nothing to wrap to, so a blank ThumpData comes back.
    const ThumpData empty = ThumpChooserEntries().getEntry (4);
    EXPECT_TRUE (empty.name.empty());
    EXPECT_TRUE (empty.path.empty());
    EXPECT_EQ (empty.data, nullptr);
    EXPECT_EQ (empty.size, 0);
}

// The second pass runs when the whole name matches nothing: "cymbalthump_cymbal6" is retried as
// "cymbal6", where the equal entry 1 beats the later "cymbal6b". An empty name finds nothing,
// although every string contains it.
TEST (ThumpChooserEntries, FindByNameRules)
{
    struct Case { std::initializer_list<const char*> names; const char* wanted; int expected; };
    const Case cases[] = {
        // An equal entry wins over later ones that only contain the name.
        { { "kick_1", "kick_10", "kick_11" }, "kick_1", 0 },
        // Without an equal one, the last that contains it.
        { { "a_kick_1x", "kick_1y", "snare_1" }, "kick_1", 1 },
        // Second pass: the part after the last "_", equal entry first.
        { { "cymbal_11", "cymbal6", "cymbal6b" }, "cymbalthump_cymbal6", 1 },
        { { "hat1", "snare7x", "snare7y" }, "snarethump_snare7", 2 },
        { { "kick_1", "kick_2" }, "snare", -1 },
        { { "kick_1" }, "", -1 },
        { {}, "kick_1", -1 },
    };

    for (const auto& c : cases)
    {
        ThumpChooserEntries entries (embeddedNamed (c.names));
        EXPECT_EQ (entries.findByName (c.wanted), c.expected) << c.wanted;
    }
}

TEST_F (UserFolders, FolderReplacesUserFilesAndListsItsWavFilesByName)
{
    const auto first = touch ("loose/one.wav");
    const auto second = touch ("loose/two.wav");
    touch ("pack/kick10.wav");
    touch ("pack/Kick2.WAV");
    touch ("pack/kick1.wav");
    touch ("pack/notes.txt");
    touch ("pack/.hidden.wav");
    touch ("pack/inner/deeper.wav");

    ThumpChooserEntries entries (embeddedNamed ({ "kick_1", "kick_2" }));
    entries.addUserFileOrFolder (pathOf (first));
    entries.addUserFileOrFolder (pathOf (second));
    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "kick_1", "kick_2", "one", "two" }));

    entries.addUserFileOrFolder (pathOf (folder.getChildFile ("pack")));
    // The order ignores case and compares digits as numbers, so Kick2 precedes kick10. The text
    // file, the hidden file and the one in the inner folder are left out.
    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "kick_1", "kick_2", "kick1", "Kick2", "kick10" }));

    // A single file after a folder keeps the folder's files.
    entries.addUserFileOrFolder (pathOf (first));
    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "kick_1", "kick_2", "kick1", "Kick2", "kick10", "one" }));

    // A folder without WAV files leaves only the embedded sounds.
    touch ("empty/readme.txt");
    entries.addUserFileOrFolder (pathOf (folder.getChildFile ("empty")));
    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "kick_1", "kick_2" }));
}

TEST_F (UserFolders, AFileAlreadyListedIsNotAddedAgain)
{
    const auto file = touch ("remembered.wav");
    ThumpChooserEntries entries (embeddedNamed ({ "kick_1" }));

    // As four state loads in a row would add it.
    for (int i = 0; i < 4; ++i)
        entries.addUserFileOrFolder (pathOf (file));

    // One embedded sound plus one user file, however often the path is added.
    EXPECT_EQ (entries.size(), 2);
}

TEST_F (UserFolders, PathsThatNameNothingAddNothing)
{
    ThumpChooserEntries entries (embeddedNamed ({ "kick_1" }));
    const std::string paths[] = { "", pathOf (folder.getChildFile ("missing.wav")), "relative/kick.wav", "C:\\kicks\\one.wav" };

    for (const auto& path : paths)
        entries.addUserFileOrFolder (path);

    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "kick_1" }));
}

TEST_F (UserFolders, FindByPathSelectsAFileOrTheFirstFileOfAFolder)
{
    touch ("pack/b.wav");
    touch ("pack/a.wav");
    const auto loose = touch ("loose.wav");

    ThumpChooserEntries entries (embeddedNamed ({ "kick_1" }));
    entries.addUserFileOrFolder (pathOf (folder.getChildFile ("pack")));
    entries.addUserFileOrFolder (pathOf (loose));

    // An empty path gives index 0, here the embedded sound. The folder's files follow sorted, a at
    // 1 and b at 2, which puts the loose file at 3.
    EXPECT_EQ (entries.findByPath (""), 0);
    EXPECT_EQ (entries.findByPath (pathOf (folder.getChildFile ("pack"))), 1);
    EXPECT_EQ (entries.getEntry (1).name, "a");
    EXPECT_EQ (entries.findByPath (pathOf (loose)), 3);
    EXPECT_EQ (entries.findByPath ("/nowhere/at/all.wav"), -1);

    // Only user files can be taken out again.
    entries.removeUserEntry (3);
    // Index 0 is an embedded sound, so this call changes nothing.
    entries.removeUserEntry (0);
    EXPECT_EQ (namesOf (entries), (std::vector<std::string> { "kick_1", "a", "b" }));
}
