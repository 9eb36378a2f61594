#pragma once

#include "core/Parameters.h"

#include <string>
#include <vector>

// One parameter of an instrument's block of 50, as the instrument declares it:
// its index in the block, the name the host and the pages show, whether the
// instrument writes a default when a slot becomes this type (and which), and
// whether hosts may automate it.
struct VoiceParameter
{
    int index;
    const char* name;
    bool writesDefault;
    double defaultValue;
    bool automatable;
};

// An instrument's parameter list; tables are static data in the
// instrument's own files.
struct VoiceParameterTable
{
    const VoiceParameter* entries;
    int count;

    const VoiceParameter* begin() const noexcept { return entries; }
    const VoiceParameter* end() const noexcept { return entries + count; }

    // The name of index p, or empty when the instrument does not name it.
    std::string nameOf (int p) const
    {
        for (const auto& entry : *this)
            if (entry.index == p && entry.name != nullptr)
                return entry.name;

        return {};
    }

    // The named entries as {index, name} records of the caller's type.
    template <typename Name>
    std::vector<Name> names() const
    {
        std::vector<Name> result;

        for (const auto& entry : *this)
            if (entry.name != nullptr)
                result.push_back ({ entry.index, entry.name });

        return result;
    }

    // Whether hosts may automate index p: what the table says, else yes.
    bool isAutomatable (int p) const noexcept
    {
        for (const auto& entry : *this)
            if (entry.index == p)
                return entry.automatable;

        return true;
    }

    // Writes every default into a slot's block; the others keep their values.
    void writeDefaults (ParamValue* slotParameters) const noexcept
    {
        for (const auto& entry : *this)
            if (entry.writesDefault)
                slotParameters[entry.index] = entry.defaultValue;
    }
};

template <size_t N>
constexpr VoiceParameterTable makeVoiceParameterTable (const VoiceParameter (&entries)[N]) noexcept
{
    return { entries, (int) N };
}
