#pragma once

#include "engine/ThumpData.h"

#include <list>
#include <memory>
#include <string>

using ThumpList = std::list<ThumpData>;

// The factory thump lists, built from the embedded resources on first use and
// never changed afterwards. Any thread may ask: every list is built under
// thumpLibraryLock, and callers get a shared pointer to the finished list.
namespace ThumpLibrary
{
    // "hihat_1" ... "snare_11", in the order of the plain sample table.
    std::shared_ptr<const ThumpList> getKickThumps();
    // Every embedded resource in table order, named without "_wav".
    std::shared_ptr<const ThumpList> getAllThumps();
    std::shared_ptr<const ThumpList> getHiHatThumps();
    std::shared_ptr<const ThumpList> getSnareThumps();
    std::shared_ptr<const ThumpList> getCymbalThumps();

    // A record over the embedded bytes; an empty display name gives the
    // resource name up to its first "_wav".
    ThumpData makeResourceThump (const std::string& resourceName, const std::string& displayName);

    // Every embedded resource whose name contains the word, in table order.
    std::shared_ptr<ThumpList> collectByWord (const std::string& word);

    // Drops everything up to and including the first "_" of every name.
    void stripCategoryPrefix (ThumpList& list);

    // The grain buffer's extra high-pass for the two brightest hi-hat thumps.
    float thumpHighPassFrequency (const std::string& name);
}
