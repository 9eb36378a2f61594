#pragma once

#include "engine/instruments/GrainInstrument.h"

// The snare: the tom's body with claps, a rattle and a grain texture; each
// of its three voices has a texture of its own, and a source set on one is
// set on all.
class SnareInstrument : public GrainInstrument
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "snare"; }

    std::vector<InstrumentParameterName> parameterNames() const override;
    bool isAutomatable (int offset) const noexcept override;
    void writeDefaults (ParamValue* parameters, int slot) const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
