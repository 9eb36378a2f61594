/*
 * Describes the tom by passing each question about its parameters to the tom voice's table, and
 * fills a build with the slot's voices.
 */
#include "engine/instruments/TomInstrument.h"

#include "core/SlotLayout.h"
#include "engine/TomVoice.h"

int TomInstrument::type() const noexcept { return kTom; }

std::vector<InstrumentParameterName> TomInstrument::parameterNames() const
{
    return tomParameterTable().names<InstrumentParameterName>();
}

bool TomInstrument::isAutomatable (int offset) const noexcept
{
    return tomParameterTable().isAutomatable (offset);
}

void TomInstrument::writeDefaults (ParamValue* parameters, int slot) const
{
    // parameters is the whole array; blockStart moves it to this slot's block, where the table's
    // offsets begin.
    tomParameterTable().writeDefaults (parameters + blockStart (slot));
}

void TomInstrument::buildVoices (InstrumentBuild& build) const
{
    for (int i = 0; i < voiceCount(); ++i)
        build.voices.push_back (std::make_shared<TomVoice> (build.parameters, build.slot,
                                                            "tom voice " + std::to_string (build.slot) + "_" + std::to_string (i)));
}
