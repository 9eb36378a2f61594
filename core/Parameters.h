#pragma once

#include "core/ParameterLayout.h"
#include "core/Relaxed.h"

#include <string>

// One entry of the parameter array: read by index on any thread without a
// lock, always stored as a whole 64-bit value.
using ParamValue = Relaxed<double>;

// 0.5 everywhere, then the fixed defaults of the stereo choices, the groups,
// the main bus and the reverb. Voices overwrite their own block when built.
void setDefaultParameterValues (ParamValue* parameters);
double defaultParameterValue (int index);

// "%.4f" without depending on the process locale.
std::string formatParameterText (double value);
