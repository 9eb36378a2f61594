/*
 * Fills an empty slot with as many dummy voices as voiceCount reports.
 */
#include "engine/instruments/EmptyInstrument.h"

#include "core/SlotLayout.h"

int EmptyInstrument::type() const noexcept { return kDummy; }

void EmptyInstrument::buildVoices (InstrumentBuild& build) const
{
    addDummyVoices (build, voiceCount());
}
