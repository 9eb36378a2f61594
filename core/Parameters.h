#pragma once

#include "core/Relaxed.h"

#include <string>

struct SlotLayout;

constexpr int kParametersPerSlot = 50;
constexpr int kNumParameters = 2048;

// One entry of the parameter array: read by index on any thread without a
// lock, always stored as a whole 64-bit value.
using ParamValue = Relaxed<double>;

// Block indices of the non-slot parameter blocks.
constexpr int kReverbBlock = 15;
constexpr int kEchoBlock = 16;
constexpr int kGroup1Block = 20;
constexpr int kGroup2Block = 21;
constexpr int kMainBusBlock = 22;
constexpr int kVelocitySensitivityIndex = 1110;

// 0.5 everywhere, then the fixed defaults of the stereo choices, the groups,
// the main bus and the reverb. Voices overwrite their own block when built.
void setDefaultParameterValues (ParamValue* parameters);
double defaultParameterValue (int index);

// The name a slot parameter has for an instrument type, or empty when none.
std::string voiceParameterName (int p, int type);
std::string parameterNameFor (int index, const SlotLayout& layout);
bool isParameterAutomatableIndex (int index);

// "%.4f" without depending on the process locale.
std::string formatParameterText (double value);
