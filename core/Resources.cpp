/*
 * Looks up embedded resources through the generated table, confirming each hash match by name
 * before its bytes are handed out, and builds the list of plain sample names when the library
 * loads.
 */
#include "core/Resources.h"

#include "NamedResourceData.h"

#include <utility>

const char* getNamedResource (const char* name, int& size)
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    // The generated lookup matches on the hash alone, which would hand out
    // another resource's bytes for any name that happens to collide.
    int bytes = 0;
    const auto* data = NamedResourceData::getNamedResource (name, bytes);

    // The second lookup has to recognise the name itself. Size is still 0 here, so a refused name
    // leaves nothing half set.
    if (data == nullptr || NamedResourceData::getNamedResourceOriginalFilename (name) == nullptr)
        return nullptr;

    size = bytes;
    return data;
}

std::uint32_t namedResourceHash (const char* name) noexcept
{
    std::uint32_t hash = 0;

    // "ab" gives 97 * 31 + 98 = 3105. A byte above 127 counts as negative: 0xE9 adds -23.
    if (name != nullptr)
        for (; *name != 0; ++name)
            hash = hash * 31u + (std::uint32_t) (std::int32_t) (signed char) *name;

    return hash;
}

int getNumNamedResources() noexcept
{
    return NamedResourceData::namedResourceListSize;
}

const char* getNamedResourceName (int index) noexcept
{
    if (index < 0 || index >= NamedResourceData::namedResourceListSize)
        return nullptr;

    return NamedResourceData::namedResourceList[index];
}

const std::vector<std::string> sampleResourceNames = []
{
    std::vector<std::string> names;

    // 5 + 22 + 7 + 11 makes the 45 names, numbered from 1.
    for (const auto& [prefix, count] : { std::pair<const char*, int> { "hihat_", 5 }, { "kick_", 22 }, { "misc_", 7 }, { "snare_", 11 } })
        for (int i = 1; i <= count; ++i)
            names.push_back (prefix + std::to_string (i) + "_wav");

    return names;
}();
