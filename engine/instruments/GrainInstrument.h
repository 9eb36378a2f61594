#pragma once

#include "engine/instruments/InstrumentDescription.h"

// What the hi-hat, snare and cymbal share: a grain texture whose source the
// state document saves by name. A slot that is not built yet keeps the
// document's name for its build, as a kick slot keeps its thump, so that a
// host restoring a project before it prepares loses nothing.
class GrainInstrument : public InstrumentDescription
{
public:
    bool getGrainName (DrumSlot& slot, std::string& name) const override;
    void setGrainByName (DrumSlot& slot, const std::string& name) const override;

protected:
    // Sets the document's name on the slot's grain texture when one waits.
    static void applyPendingGrain (InstrumentBuild& build, GranularBuffer& grains);
};
