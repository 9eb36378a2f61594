#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The spline-drawn drum: the sample player's EQ and distortion with drawn amplitude and
// pitch curves.
// Its voices are not built yet: the slot plays three empty voices.
class MorviInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "morv"; }

    std::vector<InstrumentParameterName> parameterNames() const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
