#include "engine/instruments/HiHatInstrument.h"

#include "core/SlotLayout.h"
#include "engine/instruments/StateFields.h"

int HiHatInstrument::type() const noexcept { return kHiHat; }

std::vector<InstrumentParameterName> HiHatInstrument::parameterNames() const
{
    return { { 0, "open decay" }, { 1, "o. d. random" }, { 2, "closed decay" }, { 3, "close d. random" },
             { 4, "grain mix" }, { 5, "analog mix" }, { 6, "noise mix" }, { 7, "analog complexity" },
             { 8, "noise" }, { 9, "noise color" } };
}

void HiHatInstrument::buildVoices (InstrumentBuild& build) const
{
    addDummyVoices (build, voiceCount());
}

void HiHatInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    writeGrainField (writer, slot, "param_thump_name_hihat_");
}

void HiHatInstrument::readState (StateFieldReader& reader, int slot) const
{
    readGrainField (reader, slot, "param_thump_name_hihat_");
}
