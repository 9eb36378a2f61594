#pragma once

#include "engine/instruments/GrainInstrument.h"

// The cymbal: a long grain texture and the analog layer in cymbal mode with
// one decay, shared by the slot's three voices.
class CymbalInstrument : public GrainInstrument
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "cymbal"; }

    std::vector<InstrumentParameterName> parameterNames() const override;
    bool isAutomatable (int offset) const noexcept override;
    void writeDefaults (ParamValue* parameters, int slot) const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
