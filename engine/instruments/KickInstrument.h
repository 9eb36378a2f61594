#pragma once

#include "engine/instruments/InstrumentDescription.h"

// The synthesised kick (KalvoVoice): three voices that play live, and a render
// voice whose note is pre-rendered in the background into the slot's kick
// buffer, which three buffer voices play once it is ready.
class KickInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "kick"; }

    std::vector<InstrumentParameterName> parameterNames() const override;
    bool isAutomatable (int offset) const noexcept override;
    void writeDefaults (ParamValue* parameters, int slot) const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;
    bool rendersInBackground() const noexcept override { return true; }
    bool hasThumpPlayer() const noexcept override { return true; }

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;
};
