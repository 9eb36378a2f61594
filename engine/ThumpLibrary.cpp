/*
 * Turns the embedded resources into lists of records that refer to the embedded bytes. Each list
 * getter keeps its own static cache and passes a builder to cached, which runs it while that cache
 * is still null. The kick list follows a fixed name table, and the others come from a search
 * through the resource names.
 */
#include "engine/ThumpLibrary.h"

#include "core/ProcessWide.h"
#include "core/Resources.h"

namespace ThumpLibrary
{
    static std::string nameWithoutWavSuffix (const std::string& resourceName)
    {
        const auto suffix = resourceName.find ("_wav");
        return suffix == std::string::npos ? resourceName : resourceName.substr (0, suffix);
    }

    ThumpData makeResourceThump (const std::string& resourceName, const std::string& displayName)
    {
        int size = 0;
        const char* data = getNamedResource (resourceName.c_str(), size);

        // The path stays empty, so isValid depends on the name, the size and the data pointer.
        return ThumpData (data, size, displayName.empty() ? nameWithoutWavSuffix (resourceName) : displayName, {});
    }

    std::shared_ptr<ThumpList> collectByWord (const std::string& word)
    {
        auto list = std::make_shared<ThumpList>();

        for (int i = 0; i < getNumNamedResources(); ++i)
        {
            const std::string resourceName (getNamedResourceName (i));

            // An empty word is found at position 0 of any name, which is how getAllThumps collects
            // the whole table.
            if (resourceName.find (word) != std::string::npos)
                list->push_back (makeResourceThump (resourceName, {}));
        }

        return list;
    }

    void stripCategoryPrefix (ThumpList& list)
    {
        for (auto& thump : list)
        {
            // A name without an underscore is left as it is; "a_b_c" becomes "b_c".
            const auto underscore = thump.name.find ('_');

            if (underscore != std::string::npos)
                thump.name = thump.name.substr (underscore + 1);
        }
    }

    float thumpHighPassFrequency (const std::string& name)
    {
        // Matches anywhere in the name, so a category prefix makes no difference; 0 is returned
        // for other names.
        return name.find ("hat6") != std::string::npos || name.find ("hat7") != std::string::npos ? 1500.0f : 0.0f;
    }

    // Voices are built on the host's thread while pages are built on the
    // message thread, so every list is built and read under the one lock.
    template <typename Build>
    static std::shared_ptr<const ThumpList> cached (std::shared_ptr<const ThumpList>& cache, Build&& build)
    {
        // Taken before the null test, so that two first callers cannot both build; the returned
        // pointer is copied before the lock is released.
        const juce::ScopedLock sl (thumpLibraryLock);

        if (cache == nullptr)
            cache = build();

        return cache;
    }

    static std::shared_ptr<const ThumpList> categoryList (const std::string& word)
    {
        // The list is freshly built with records of its own, so renaming them leaves the other
        // cached lists alone.
        auto list = collectByWord (word);
        stripCategoryPrefix (*list);
        return list;
    }

    std::shared_ptr<const ThumpList> getKickThumps()
    {
        static std::shared_ptr<const ThumpList> cache;
        return cached (cache, []
        {
            auto list = std::make_shared<ThumpList>();

            // No prefix is stripped here, unlike in the category lists.
            for (const auto& resourceName : sampleResourceNames)
                list->push_back (makeResourceThump (resourceName, {}));

            return list;
        });
    }

    std::shared_ptr<const ThumpList> getAllThumps()
    {
        static std::shared_ptr<const ThumpList> cache;
        // ThumpPlayer::setThumpByName compares against these names, so it needs the category
        // prefix that the category lists drop.
        return cached (cache, [] { return collectByWord ({}); });
    }

    std::shared_ptr<const ThumpList> getHiHatThumps()
    {
        static std::shared_ptr<const ThumpList> cache;
        return cached (cache, [] { return categoryList ("hihatthump"); });
    }

    std::shared_ptr<const ThumpList> getSnareThumps()
    {
        static std::shared_ptr<const ThumpList> cache;
        return cached (cache, [] { return categoryList ("snarethump"); });
    }

    std::shared_ptr<const ThumpList> getCymbalThumps()
    {
        static std::shared_ptr<const ThumpList> cache;
        return cached (cache, [] { return categoryList ("cymbalthump"); });
    }
}
