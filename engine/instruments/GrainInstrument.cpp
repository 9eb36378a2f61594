/*
 * Reads and sets a grain texture's source by name. Before the slot is built the name lives in its
 * pending thump; afterwards it lives in the slot's first granular buffer. A build carries the
 * pending name over to the new texture.
 */
#include "engine/instruments/GrainInstrument.h"

#include "engine/DrumSlot.h"
#include "engine/GranularBuffer.h"

bool GrainInstrument::getGrainName (DrumSlot& slot, std::string& name) const
{
    if (! slot.hasBeenBuilt())
    {
        std::string path;
        return slot.getPendingThump (name, path) && ! name.empty();
    }

    const auto grains = slot.getFirstGranularBuffer();

    if (grains == nullptr)
        return false;

    name = grains->getThump().name;
    return ! name.empty();
}

void GrainInstrument::setGrainByName (DrumSlot& slot, const std::string& name) const
{
    // An empty name changes nothing, so the current or pending choice stays.
    if (name.empty())
        return;

    if (! slot.hasBeenBuilt())
        slot.setPendingThump (name, {});
    else if (const auto grains = slot.getFirstGranularBuffer())
        grains->setThumpByName (name);
}

void GrainInstrument::applyPendingGrain (InstrumentBuild& build, GranularBuffer& grains)
{
    if (build.pendingThump == nullptr || build.pendingThump->name.empty())
        return;

    grains.setThumpByName (build.pendingThump->name);
    // Set only when a name was really applied, so the code that runs the build can tell whether
    // the pending thump was used.
    build.usedPendingThump = true;
}
