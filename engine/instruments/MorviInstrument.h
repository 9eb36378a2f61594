#pragma once

#include "engine/CurveArea.h"
#include "engine/instruments/InstrumentDescription.h"

#include <memory>
#include <vector>

class MorviVoice;

// What a spline-drawn drum slot keeps beside its voices: the two curves the
// user draws, which every voice of the slot bakes, and the voices themselves
// (linked to each other), for the page and the state document.
class MorviObjects : public InstrumentObjects
{
public:
    MorviObjects();

    CurveArea amplitudeArea {};
    CurveArea pitchArea {};
    std::vector<std::shared_ptr<MorviVoice>> voices;
};

// The spline-drawn drum: a sine whose pitch and level follow two drawn
// curves over the note's length, then EQ and distortion.
class MorviInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "morv"; }

    std::vector<InstrumentParameterName> parameterNames() const override;
    void writeDefaults (ParamValue* parameters, int slot) const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;

    bool getCurve (DrumSlot& slot, StateCurveKind kind, StateCurveArea& area) const override;
    void setCurve (DrumSlot& slot, StateCurveKind kind, const StateCurveArea& area) const override;

    static std::shared_ptr<MorviObjects> objectsOf (DrumSlot& slot);
};
