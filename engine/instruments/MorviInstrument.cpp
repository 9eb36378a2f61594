#include "engine/instruments/MorviInstrument.h"

#include "core/ParameterLayout.h"
#include "core/SlotLayout.h"
#include "engine/DrumSlot.h"
#include "engine/EditorPoint.h"
#include "engine/MorviVoice.h"
#include "engine/instruments/StateFields.h"

MorviObjects::MorviObjects()
{
    // A slot plays its default curves from the start, whether or not a page
    // ever drew them.
    writeDefaultCurve (amplitudeArea.data());
    writeDefaultCurve (pitchArea.data());
}

int MorviInstrument::type() const noexcept { return kMorvi; }

std::vector<InstrumentParameterName> MorviInstrument::parameterNames() const
{
    return morviParameterTable().names<InstrumentParameterName>();
}

void MorviInstrument::writeDefaults (ParamValue* parameters, int slot) const
{
    morviParameterTable().writeDefaults (parameters + blockStart (slot));
}

void MorviInstrument::buildVoices (InstrumentBuild& build) const
{
    auto objects = std::make_shared<MorviObjects>();

    for (int i = 0; i < voiceCount(); ++i)
    {
        auto voice = std::make_shared<MorviVoice> (build.parameters, build.slot,
                                                   "MorviVoice_" + std::to_string (build.slot));
        voice->setCurveAreas (objects->amplitudeArea.data(), objects->pitchArea.data());
        objects->voices.push_back (voice);
    }

    for (auto& a : objects->voices)
        for (auto& b : objects->voices)
            a->addLinkedVoice (b);

    // The first bake, from the block as it stands: a state document's values
    // are not followed by the defaults, which would bake again.
    for (auto& voice : objects->voices)
    {
        voice->followParameters();
        build.voices.push_back (voice);
    }

    build.objects = std::move (objects);
}

std::shared_ptr<MorviObjects> MorviInstrument::objectsOf (DrumSlot& slot)
{
    return std::dynamic_pointer_cast<MorviObjects> (slot.getInstrumentObjects());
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

bool MorviInstrument::getCurve (DrumSlot& slot, StateCurveKind kind, StateCurveArea& area) const
{
    const auto objects = objectsOf (slot);

    if (objects == nullptr || kind == StateCurveKind::sampleAmplitude)
        return false;

    area = kind == StateCurveKind::morviPitch ? objects->pitchArea : objects->amplitudeArea;
    return true;
}

void MorviInstrument::setCurve (DrumSlot& slot, StateCurveKind kind, const StateCurveArea& area) const
{
    const auto objects = objectsOf (slot);

    if (objects == nullptr || kind == StateCurveKind::sampleAmplitude)
        return;

    const bool pitch = kind == StateCurveKind::morviPitch;
    (pitch ? objects->pitchArea : objects->amplitudeArea) = area;

    // The document's parameters are in place by now; its curves bake in the
    // background and reach each voice at its next note.
    for (auto& voice : objects->voices)
    {
        voice->followParameters();

        if (pitch)
            voice->reRenderPitch();
        else
            voice->reRenderAmplitude();
    }
}
