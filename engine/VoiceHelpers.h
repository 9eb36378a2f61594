#pragma once

#include <string>

// "kick", "hihat", "tom", "snare", "cymbal", "sample", "morv", "dummy"; "unknown" otherwise.
std::string instrumentTypeName (int type);

// Builds the process-wide wavetables the voices share; the work happens once per process.
void buildWavetables();
