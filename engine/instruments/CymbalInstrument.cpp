/*
 * Builds three voices around one grain texture and one analog buffer, and passes the type's
 * parameters and state field through. Names, automatable flags and defaults come from a single
 * table, so they agree on the offsets. A build starts from the library's first cymbal, lets a
 * waiting document name replace it, and then makes the voices.
 */
#include "engine/instruments/CymbalInstrument.h"

#include "core/SlotLayout.h"
#include "engine/AnalogHihatBuffer.h"
#include "engine/CymbalVoice.h"
#include "engine/GranularBuffer.h"
#include "engine/ThumpLibrary.h"
#include "engine/instruments/StateFields.h"

int CymbalInstrument::type() const noexcept { return kCymbal; }

std::vector<InstrumentParameterName> CymbalInstrument::parameterNames() const
{
    return cymbalParameterTable().names<InstrumentParameterName>();
}

bool CymbalInstrument::isAutomatable (int offset) const noexcept
{
    return cymbalParameterTable().isAutomatable (offset);
}

void CymbalInstrument::writeDefaults (ParamValue* parameters, int slot) const
{
    // The table's indices count from the start of a block, so the pointer moves to the slot's own
    // block first.
    cymbalParameterTable().writeDefaults (parameters + blockStart (slot));
}

void CymbalInstrument::buildVoices (InstrumentBuild& build) const
{
    const auto cymbals = ThumpLibrary::getCymbalThumps();
    // A null or empty list gives an empty ThumpData, since front on an empty vector is undefined.
    const ThumpData first = cymbals != nullptr && ! cymbals->empty() ? cymbals->front() : ThumpData();

    auto grains = std::make_shared<GranularBuffer> (build.aggregator, first, 512, 0.25f, false, 384000, 0.2857143f, true);
    applyPendingGrain (build, *grains);

    auto bank = std::make_shared<AnalogHihatBuffer> (build.parameters, build.slot);

    for (int i = 0; i < voiceCount(); ++i)
        build.voices.push_back (std::make_shared<CymbalVoice> (build.parameters, build.slot,
                                                               "cymbalVoice_" + std::to_string (build.slot), grains, bank));

    // The move comes last because the loop copies this pointer into the voices; moved earlier, it
    // would hand them null.
    build.granularBuffers.push_back (std::move (grains));
}

void CymbalInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    writeGrainField (writer, slot, "param_thump_name_cymbal_");
}

void CymbalInstrument::readState (StateFieldReader& reader, int slot) const
{
    readGrainField (reader, slot, "param_thump_name_cymbal_");
}
