#include "engine/instruments/CymbalInstrument.h"

#include "core/SlotLayout.h"
#include "engine/instruments/StateFields.h"

int CymbalInstrument::type() const noexcept { return kCymbal; }

std::vector<InstrumentParameterName> CymbalInstrument::parameterNames() const
{
    return { { 0, "decay" }, { 1, "decay random" }, { 4, "grain mix" }, { 5, "analog mix" }, { 6, "noise mix" },
             { 7, "analog complexity" }, { 8, "noise" }, { 9, "noise color" } };
}

void CymbalInstrument::buildVoices (InstrumentBuild& build) const
{
    addDummyVoices (build, voiceCount());
}

void CymbalInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    writeGrainField (writer, slot, "param_thump_name_cymbal_");
}

void CymbalInstrument::readState (StateFieldReader& reader, int slot) const
{
    readGrainField (reader, slot, "param_thump_name_cymbal_");
}
