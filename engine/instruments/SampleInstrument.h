#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The sample player: a WAV sample with EQ, distortion and a drawn amplitude curve.
// Its voices are not built yet: the slot plays three empty voices.
class SampleInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "sample"; }

    std::vector<InstrumentParameterName> parameterNames() const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
