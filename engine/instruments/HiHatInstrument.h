#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The hi-hat: an open and a closed sound on two notes, mixing a grain texture, an analog
// layer and noise.
// Its voices are not built yet: the slot plays three empty voices.
class HiHatInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "hihat"; }
    int noteCount() const noexcept override { return 2; }

    std::vector<InstrumentParameterName> parameterNames() const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
