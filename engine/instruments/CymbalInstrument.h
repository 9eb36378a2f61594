#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The cymbal: grain texture, analog layer and noise with one decay.
// Its voices are not built yet: the slot plays three empty voices.
class CymbalInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "cymbal"; }

    std::vector<InstrumentParameterName> parameterNames() const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
