#include "engine/instruments/TomInstrument.h"

#include "core/SlotLayout.h"

int TomInstrument::type() const noexcept { return kTom; }

std::vector<InstrumentParameterName> TomInstrument::parameterNames() const
{
    return { { 1, "decay" }, { 2, "decay random" }, { 3, "FM" }, { 4, "FM random" }, { 5, "tune" },
             { 6, "tune random" }, { 7, "dist" }, { 8, "dist type" }, { 9, "noise" }, { 10, "pitch" } };
}

void TomInstrument::buildVoices (InstrumentBuild& build) const
{
    addDummyVoices (build, voiceCount());
}
