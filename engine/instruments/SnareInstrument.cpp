#include "engine/instruments/SnareInstrument.h"

#include "core/SlotLayout.h"
#include "engine/instruments/StateFields.h"
#include "engine/instruments/TomInstrument.h"

int SnareInstrument::type() const noexcept { return kSnare; }

std::vector<InstrumentParameterName> SnareInstrument::parameterNames() const
{
    auto names = TomInstrument().parameterNames();
    names.insert (names.end(), { { 29, "clap tone" }, { 30, "rattle noise" }, { 31, "grain level" }, { 32, "grain" },
                                 { 33, "grain env" }, { 34, "body level" }, { 35, "low eq" }, { 36, "mid eq" },
                                 { 37, "high eq" }, { 40, "nr of claps" }, { 41, "clap length" },
                                 { 42, "clap l. random" }, { 43, "clap spacing" }, { 44, "clap volume" },
                                 { 45, "clap sp. random" } });
    return names;
}

void SnareInstrument::buildVoices (InstrumentBuild& build) const
{
    addDummyVoices (build, voiceCount());
}

void SnareInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    writeGrainField (writer, slot, "param_thump_name_snare_");
}

void SnareInstrument::readState (StateFieldReader& reader, int slot) const
{
    readGrainField (reader, slot, "param_thump_name_snare_");
}
