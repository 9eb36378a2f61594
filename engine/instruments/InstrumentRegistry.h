#pragma once

#include "core/SlotLayout.h"
#include "engine/instruments/InstrumentDescription.h"

#include <string>

// Every instrument type's description, by its number in the slot layout
// (InstrumentType). Adding a type adds one line to InstrumentRegistry.cpp.

// The description of a type, or null for a number no type has.
const InstrumentDescription* findInstrument (int type) noexcept;

// "kick", "hihat", "tom", "snare", "cymbal", "sample", "morv", "dummy"; "unknown" otherwise.
std::string instrumentTypeName (int type);

// The first note of each playable slot after its types changed: each slot
// takes its instrument's note count.
void updateNoteOffsets (SlotLayout& layout);

// The value the default kit holds at a parameter once its slots are built:
// the default instrument's own value in a slot block, the construction value
// elsewhere; 0 outside the array. What hosts offer as the parameter's default.
double defaultKitParameterValue (int index);

// The host's name of a parameter for the slot types of the layout, "" outside the array.
std::string parameterNameFor (int index, const SlotLayout& layout);

// Whether hosts may automate a parameter. The flags do not follow type
// changes, since hosts read them once: the first three slots, the default
// kit's kicks, carry the kick's flags whatever they hold.
bool isParameterAutomatableIndex (int index);
