/*
 * Builds three voices that share one grain texture and one analog buffer, and connects the type's
 * parameter table and state field to the slot. The texture has its final source before the voices
 * receive it. Writing and reading the state use the same field prefix, so a saved grain name is
 * found again.
 */
#include "engine/instruments/HiHatInstrument.h"

#include "core/SlotLayout.h"
#include "engine/AnalogHihatBuffer.h"
#include "engine/GranularBuffer.h"
#include "engine/HiHatVoice.h"
#include "engine/instruments/StateFields.h"

int HiHatInstrument::type() const noexcept { return kHiHat; }

std::vector<InstrumentParameterName> HiHatInstrument::parameterNames() const
{
    return hiHatParameterTable().names<InstrumentParameterName>();
}

bool HiHatInstrument::isAutomatable (int offset) const noexcept
{
    return hiHatParameterTable().isAutomatable (offset);
}

void HiHatInstrument::writeDefaults (ParamValue* parameters, int slot) const
{
    // The incoming pointer covers the blocks of all slots; without the block offset the defaults
    // would land in the first block.
    hiHatParameterTable().writeDefaults (parameters + blockStart (slot));
}

void HiHatInstrument::buildVoices (InstrumentBuild& build) const
{
    // The slot's texture is the third hat's whatever the defaults: the
    // first texture would be replaced at once, so it is never built.
    auto grains = std::make_shared<GranularBuffer> (build.aggregator, ThumpData(), 383, 0.25f, false, 192000, 0.4f, true);
    grains->setThumpByName ("hat3");
    // Runs after the default name, so that a name from the document wins; in the reverse order
    // "hat3" would overwrite it.
    applyPendingGrain (build, *grains);

    auto bank = std::make_shared<AnalogHihatBuffer> (build.parameters, build.slot);

    // The shared pointers are copied into each voice, so the texture and the analog buffer live as
    // long as the last holder.
    for (int i = 0; i < voiceCount(); ++i)
        build.voices.push_back (std::make_shared<HiHatVoice> (build.parameters, build.slot,
                                                              "hihatvoice_" + std::to_string (build.slot), grains, bank));

    build.granularBuffers.push_back (std::move (grains));
}

void HiHatInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    writeGrainField (writer, slot, "param_thump_name_hihat_");
}

void HiHatInstrument::readState (StateFieldReader& reader, int slot) const
{
    readGrainField (reader, slot, "param_thump_name_hihat_");
}
