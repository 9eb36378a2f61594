#include "engine/VoiceHelpers.h"

std::string instrumentTypeName (int type)
{
    static const char* const names[] = { "kick", "hihat", "tom", "snare", "cymbal", "sample", "morv", "dummy" };

    if (type < 0 || type >= (int) (sizeof (names) / sizeof (names[0])))
        return "unknown";

    return names[type];
}

void buildWavetables()
{
}
