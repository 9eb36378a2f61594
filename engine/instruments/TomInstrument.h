#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The tom: a tuned, FM-modulated body with noise and distortion, three
// voices per slot; its parameters are the tom voice's table.
class TomInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "tom"; }

    std::vector<InstrumentParameterName> parameterNames() const override;
    bool isAutomatable (int offset) const noexcept override;
    void writeDefaults (ParamValue* parameters, int slot) const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;
};
