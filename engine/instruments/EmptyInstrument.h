#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The empty slot: one voice that plays nothing. The synthesiser starts every
// slot as one until the host prepares it.
class EmptyInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "dummy"; }

    int voiceCount() const noexcept override { return 1; }
    void buildVoices (InstrumentBuild& build) const override;
};
