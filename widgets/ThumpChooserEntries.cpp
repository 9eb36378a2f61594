/*
 * Turns a mixed vector of sound records into choice texts and answers lookups by index, name or
 * path. A null data pointer is what separates a user file from an embedded sound, and adding,
 * replacing and removing all rest on that test. Construction, name lookups and completed additions
 * drop invalid records, which shifts later positions, so an index or text list taken before such a
 * call may no longer match.
 */
#include "widgets/ThumpChooserEntries.h"

#include <algorithm>

namespace
{
    bool isUserFile (const ThumpData& entry)
    {
        return entry.data == nullptr;
    }

    bool contains (const std::string& text, const std::string& part)
    {
        return text.find (part) != std::string::npos;
    }
}

ThumpChooserEntries::ThumpChooserEntries (const ThumpList& embedded)
    : entries (embedded.begin(), embedded.end())
{
    removeUnusableEntries();
}

void ThumpChooserEntries::removeUnusableEntries()
{
    entries.erase (std::remove_if (entries.begin(), entries.end(),
                                   [] (const ThumpData& entry) { return ! entry.isValid(); }),
                   entries.end());
}

// Yields exactly one text per entry in entry order, so a position in the texts is also a position
// in the entries.
juce::StringArray ThumpChooserEntries::getChoiceTexts() const
{
    juce::StringArray texts;

    for (const auto& entry : entries)
    {
        auto text = (entry.data != nullptr || entry.size > 0) ? entry.name
                                                              : ThumpData::fileNameWithoutExtension (entry.path);
        // Everything from the marker on is dropped, so "kick_stretched_2" shows as "kick".
        const auto cut = text.find ("_stretched");

        if (cut != std::string::npos)
            text.resize (cut);

        texts.add (juce::String::fromUTF8 (text.c_str()));
    }

    return texts;
}

ThumpData ThumpChooserEntries::getEntry (int index) const
{
    const int count = size();

    if (count == 0)
        return {};

    // The modulus is count + 1 because of the extra place. With three entries, index -1 leaves
    // remainder -1, becomes 3 and so gives entry 0, not the last one.
    int k = index % (count + 1);

    if (k < 0)
        k += count + 1;

    return entries[(size_t) (k == count ? 0 : k)];
}

int ThumpChooserEntries::findByName (const std::string& name)
{
    // Purging comes first so that the returned index fits the list as it stands after the call.
    removeUnusableEntries();

    if (name.empty())
        return -1;

    const auto search = [this] (const std::string& wanted)
    {
        int found = -1;

        for (size_t k = 0; k < entries.size(); ++k)
        {
            if (! contains (entries[k].name, wanted))
                continue;

            // A partial match is only remembered and a later one overwrites it, while an exact
            // match ends the loop at once.
            found = (int) k;

            if (entries[k].name == wanted)
                break;
        }

        return found;
    };

    if (const int found = search (name); found >= 0)
        return found;

    // For example, "Kit_Snare" with no match of its own is searched again as "Snare".
    const auto underscore = name.find_last_of ('_');
    return search (underscore == std::string::npos ? name : name.substr (underscore + 1));
}

int ThumpChooserEntries::findByPath (const std::string& path) const
{
    if (entries.empty())
        return -1;

    if (path.empty())
        return 0;

    for (size_t k = 0; k < entries.size(); ++k)
        if (! entries[k].path.empty() && contains (entries[k].path, path))
            return (int) k;

    return -1;
}

void ThumpChooserEntries::addUserFileOrFolder (const std::string& path)
{
    if (path.empty())
        return;

    const juce::File location (juce::String::fromUTF8 (path.c_str()));

    // Relative paths and paths from another system name nothing here.
    if (! juce::File::isAbsolutePath (location.getFullPathName()) || ! location.exists())
        return;

    if (location.isDirectory())
    {
        // The old user files go before the new ones are added, since both have null data and a
        // later erase would take the new ones too. Embedded sounds stay, and the user files go
        // even if the folder holds no WAV file.
        entries.erase (std::remove_if (entries.begin(), entries.end(), isUserFile), entries.end());
        addWavFilesInFolder (location);
    }
    else
    {
        // Only user files count as duplicates, compared by the exact path text passed in.
        const bool listed = std::any_of (entries.begin(), entries.end(),
                                         [&] (const ThumpData& entry) { return isUserFile (entry) && entry.path == path; });

        if (! listed)
            entries.emplace_back (nullptr, 0, ThumpData::fileNameWithoutExtension (path), path);
    }

    removeUnusableEntries();
}

std::vector<juce::File> ThumpChooserEntries::wavFilesIn (const juce::File& folder)
{
    // The system lists a folder in no fixed order; musicians expect names in
    // order, with numbers counted.
    std::vector<juce::File> files;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
        if (entry.getFile().hasFileExtension ("wav"))
            files.push_back (entry.getFile());

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        // Names that compare as equal in natural order fall back to plain comparison, so the
        // result does not depend on the order the system listed them in.
        const int order = a.getFileName().compareNatural (b.getFileName());
        return order != 0 ? order < 0 : a.getFileName() < b.getFileName();
    });

    return files;
}

void ThumpChooserEntries::addWavFilesInFolder (const juce::File& folder)
{
    const auto files = wavFilesIn (folder);

    for (const auto& file : files)
    {
        const std::string filePath = file.getFullPathName().toStdString();
        entries.emplace_back (nullptr, 0, ThumpData::fileNameWithoutExtension (filePath), filePath);
    }

    removeUnusableEntries();
}

void ThumpChooserEntries::removeUserEntry (int index)
{
    // An index out of range or on an embedded sound is ignored. After a removal, later entries
    // move down by one.
    if (index >= 0 && index < size() && isUserFile (entries[(size_t) index]))
        entries.erase (entries.begin() + index);
}
