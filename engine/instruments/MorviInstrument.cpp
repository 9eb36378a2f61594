#include "engine/instruments/MorviInstrument.h"

#include "core/SlotLayout.h"
#include "engine/instruments/SampleInstrument.h"
#include "engine/instruments/StateFields.h"

int MorviInstrument::type() const noexcept { return kMorvi; }

std::vector<InstrumentParameterName> MorviInstrument::parameterNames() const
{
    auto names = SampleInstrument().parameterNames();
    names.insert (names.end(), { { 5, "length" }, { 6, "pitch" }, { 7, "lock to note" } });
    return names;
}

void MorviInstrument::buildVoices (InstrumentBuild& build) const
{
    addDummyVoices (build, voiceCount());
}

void MorviInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    writeCurveField (writer, slot, StateCurveKind::morviAmplitude, "ampSplineEnvelopeElement");
    writeCurveField (writer, slot, StateCurveKind::morviPitch, "pitchSplineEnvelopeElement");
}

void MorviInstrument::readState (StateFieldReader& reader, int slot) const
{
    readCurveField (reader, slot, StateCurveKind::morviAmplitude, "ampSplineEnvelopeElement");
    readCurveField (reader, slot, StateCurveKind::morviPitch, "pitchSplineEnvelopeElement");
}
