#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The tom: a tuned, FM-modulated body with noise and distortion.
// Its voices are not built yet: the slot plays three empty voices.
class TomInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "tom"; }

    std::vector<InstrumentParameterName> parameterNames() const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;
};
