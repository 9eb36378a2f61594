#pragma once

#include "engine/instruments/GrainInstrument.h"

// The hi-hat: an open and a closed sound on two notes, mixing a grain
// texture and an analog layer that the slot's three voices share.
class HiHatInstrument : public GrainInstrument
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "hihat"; }
    int noteCount() const noexcept override { return 2; }

    std::vector<InstrumentParameterName> parameterNames() const override;
    bool isAutomatable (int offset) const noexcept override;
    void writeDefaults (ParamValue* parameters, int slot) const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
