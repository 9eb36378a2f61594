#pragma once

#include "engine/ThumpData.h"
#include "engine/ThumpLibrary.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The options of a thump chooser: the embedded sounds of a family, then WAV
// files the user added one by one or as a whole folder. Kept apart from the
// widget so that the list rules can be checked without a display.
// Message thread only.
class ThumpChooserEntries
{
public:
    ThumpChooserEntries() = default;
    explicit ThumpChooserEntries (const ThumpList& embedded);

    // Erases every entry that names no sound, keeping the order of the rest.
    void removeUnusableEntries();

    // One text per entry: the name of an embedded sound, the file name
    // without extension of a user file, cut before "_stretched".
    juce::StringArray getChoiceTexts() const;

    // The entry an index shows. The list is a ring with one extra place
    // behind the last entry, which stands for the first: with three entries
    // index 3 gives entry 0, index 5 entry 1 and index -2 entry 2. An empty
    // list gives an empty record.
    ThumpData getEntry (int index) const;

    // The index to select for a name, or -1: an entry equal to the name wins,
    // else the last one containing it; failing both, the same with the part
    // of the name after its last "_".
    int findByName (const std::string& name);

    // The first entry whose path contains the given one (the first entry for
    // an empty path), or -1.
    int findByPath (const std::string& path) const;

    // A folder replaces every user file added before with its own WAV files;
    // a file is appended unless it is listed already. Nothing happens for an
    // empty path or one that names nothing on disk.
    void addUserFileOrFolder (const std::string& path);

    // Appends the WAV files directly inside the folder, sorted by name.
    void addWavFilesInFolder (const juce::File& folder);

    // The WAV files directly inside the folder in the order a folder is
    // listed: by name, numbers counted ("kick2" before "kick10").
    static std::vector<juce::File> wavFilesIn (const juce::File& folder);

    // Drops the user file at an index (one that could not be loaded).
    void removeUserEntry (int index);

    int size() const noexcept { return (int) entries.size(); }
    const std::vector<ThumpData>& getEntries() const noexcept { return entries; }

private:
    std::vector<ThumpData> entries;
};
