#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The factory samples and the text note embedded in the library, found by
// name. A resource's name is its file name with the dot made an underscore
// ("kick_1.wav" is "kick_1_wav"). The bytes are read-only and live as long as
// the library; the lookup allocates nothing and may be called from any thread.

// The resource's bytes and, in size, their count; null and size 0 for a null
// or empty name or one that is not in the table.
const char* getNamedResource (const char* name, int& size);

// The hash the lookup table is keyed by: h = h * 31 + c over the name's bytes
// taken as signed 8-bit values, wrapping at 32 bits.
std::uint32_t namedResourceHash (const char* name) noexcept;

// All 75 resource names in table order.
int getNumNamedResources() noexcept;
const char* getNamedResourceName (int index) noexcept;

// The 45 plain samples (hi-hats, kicks, misc, snares), in table order.
extern const std::vector<std::string> sampleResourceNames;
