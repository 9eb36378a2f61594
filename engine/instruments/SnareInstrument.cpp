/*
 * Builds a snare slot as pairs of one grain buffer and one voice, and saves the grain source by
 * name. All buffers are made and linked first, then any pending source is applied, and the voices
 * come last. Names, defaults and automation flags come from the shared snare parameter table.
 */
#include "engine/instruments/SnareInstrument.h"

#include "core/SlotLayout.h"
#include "engine/GranularBuffer.h"
#include "engine/SnareVoice.h"
#include "engine/instruments/StateFields.h"

int SnareInstrument::type() const noexcept { return kSnare; }

std::vector<InstrumentParameterName> SnareInstrument::parameterNames() const
{
    return snareParameterTable().names<InstrumentParameterName>();
}

bool SnareInstrument::isAutomatable (int offset) const noexcept
{
    return snareParameterTable().isAutomatable (offset);
}

void SnareInstrument::writeDefaults (ParamValue* parameters, int slot) const
{
    snareParameterTable().writeDefaults (parameters + blockStart (slot));
}

void SnareInstrument::buildVoices (InstrumentBuild& build) const
{
    // The first textures wait for the slot's build to finish: the voices'
    // defaults or the document's name usually replace them first.
    for (int i = 0; i < voiceCount(); ++i)
        build.granularBuffers.push_back (std::make_shared<GranularBuffer> (build.aggregator, ThumpData(), 383, 0.25f,
                                                                            false, 192000, 0.4f, true));

    // Links every buffer to each of the others but not to itself: three buffers get two followers
    // each, six links in all.
    for (auto& grains : build.granularBuffers)
        for (auto& other : build.granularBuffers)
            if (other != grains)
                grains->addFollower (other);

    // Applied to the first buffer only, so it must come after the linking that passes a source on
    // to the others.
    applyPendingGrain (build, *build.granularBuffers.front());

    for (auto& grains : build.granularBuffers)
        build.voices.push_back (std::make_shared<SnareVoice> (build.parameters, build.slot, grains, "snare"));
}

void SnareInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    writeGrainField (writer, slot, "param_thump_name_snare_");
}

void SnareInstrument::readState (StateFieldReader& reader, int slot) const
{
    readGrainField (reader, slot, "param_thump_name_snare_");
}
