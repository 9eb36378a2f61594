/*
 * Builds a sample slot's voices around one shared set of buffers and gives access to the sound and
 * curve in them. The shared buffers and the voices are kept in the slot's instrument objects,
 * which the slot methods look up again on each call and treat as absent when the slot holds
 * another type. The state document carries the sound as Base64 WAV data, a path or both, with the
 * amplitude curve as a separate element. On reading, embedded data takes precedence over the path.
 */
#include "engine/instruments/SampleInstrument.h"

#include "core/OutsidePaths.h"
#include "core/ParameterLayout.h"
#include "core/SlotLayout.h"
#include "engine/DrumSlot.h"
#include "engine/EmbeddableWav.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/SampleSlotBuffers.h"
#include "engine/instruments/StateFields.h"

int SampleInstrument::type() const noexcept { return kSample; }

std::vector<InstrumentParameterName> SampleInstrument::parameterNames() const
{
    return samplePlayerParameterTable().names<InstrumentParameterName>();
}

void SampleInstrument::writeDefaults (ParamValue* parameters, int slot) const
{
    samplePlayerParameterTable().writeDefaults (parameters + blockStart (slot));
}

void SampleInstrument::buildVoices (InstrumentBuild& build) const
{
    // Every voice is given the same buffers, so a sample or curve set once serves all three. Each
    // voice is listed twice: in the objects, which keep its full type, and in build.voices for
    // playing.
    auto objects = std::make_shared<SampleObjects>();
    objects->buffers = std::make_shared<SampleSlotBuffers>();

    for (int i = 0; i < voiceCount(); ++i)
    {
        auto voice = std::make_shared<SamplePlayerVoice> (build.parameters, build.slot,
                                                          "SamplePlayerVoice_" + std::to_string (build.slot),
                                                          objects->buffers);
        objects->voices.push_back (voice);
        build.voices.push_back (voice);
    }

    build.objects = std::move (objects);
}

std::shared_ptr<SampleObjects> SampleInstrument::objectsOf (DrumSlot& slot)
{
    // The cast gives null when the slot has no objects or those of another instrument, and the
    // callers take that as "not a sample slot".
    return std::dynamic_pointer_cast<SampleObjects> (slot.getInstrumentObjects());
}

bool SampleInstrument::hasSamplePlayer (DrumSlot& slot) const
{
    return objectsOf (slot) != nullptr;
}

// True means that the slot is a sample slot, not that it has a sound: an empty one returns true
// with an empty block.
bool SampleInstrument::getSample (DrumSlot& slot, juce::MemoryBlock& data, std::string& path) const
{
    const auto objects = objectsOf (slot);

    if (objects == nullptr)
        return false;

    const auto sample = objects->buffers->getSample();
    // Clears whatever the caller's block held, so an empty sample cannot leave older bytes in it.
    data.reset();

    // The size is signed; checking it first keeps a negative value from turning into a huge count
    // in the cast.
    if (sample.data != nullptr && sample.size > 0)
        data.append (sample.data, (size_t) sample.size);

    path = sample.path;
    return true;
}

void SampleInstrument::setSample (DrumSlot& slot, const juce::MemoryBlock& data, const std::string& path) const
{
    if (const auto objects = objectsOf (slot))
    {
        // The slot keeps its own copy of the document's bytes.
        ThumpData sample;
        // The unnamed ThumpData lives only until the end of this statement, so the copy is taken
        // within it.
        ThumpData (data.getData(), (int) data.getSize(), {}, path).copyTo (sample);
        objects->buffers->setSample (sample, false);
    }
}

void SampleInstrument::loadSampleFile (DrumSlot& slot, const std::string& path) const
{
    if (const auto objects = objectsOf (slot))
        objects->buffers->loadSampleFile (path);
}

// Each voice is checked by itself, and one that already has a folder keeps it.
void SampleInstrument::setSampleFolderIfEmpty (DrumSlot& slot, const std::string& folder) const
{
    if (const auto objects = objectsOf (slot))
        for (auto& voice : objects->voices)
            if (voice->sourceFolder.empty())
                voice->sourceFolder = folder;
}

bool SampleInstrument::getCurve (DrumSlot& slot, StateCurveKind kind, StateCurveArea& area) const
{
    const auto objects = objectsOf (slot);

    if (objects == nullptr || kind != StateCurveKind::sampleAmplitude)
        return false;

    // The table is a bare pointer without a length, so it must hold at least kStateCurveSize
    // values here and in setCurve.
    const double* curve = objects->buffers->getCurveArea();
    std::copy (curve, curve + kStateCurveSize, area.begin());
    return true;
}

void SampleInstrument::setCurve (DrumSlot& slot, StateCurveKind kind, const StateCurveArea& area) const
{
    const auto objects = objectsOf (slot);

    if (objects == nullptr || kind != StateCurveKind::sampleAmplitude)
        return;

    // The table has to be filled before curveChanged is called, or the bake would use the old
    // curve.
    std::copy (area.begin(), area.end(), objects->buffers->getCurveArea());

    // Nothing plays the curve table itself, so a state's curve bakes at once
    // and the next note has it.
    objects->buffers->curveChanged (true);
}

void SampleInstrument::writeState (StateFieldWriter& writer, int slot) const
{
    juce::MemoryBlock data;
    std::string path;

    if (writer.engine().getSample (slot, data, path))
    {
        // Only WAV data that the sample player can play is embedded, and a file
        // is read only when it is such data: a document must never carry the
        // bytes of whatever file a path points at.
        juce::MemoryBlock embedded;

        // Bytes in memory decide alone: if they are not embeddable, the file is not tried in their
        // place, and just the path is written. The file is read only when the slot has a path but
        // no bytes.
        if (data.getSize() > 0)
        {
            if (isEmbeddableWav (data.getData(), data.getSize()))
                embedded = std::move (data);
        }
        else if (! path.empty())
        {
            readEmbeddableWavFile (path, embedded);
        }

        if (embedded.getSize() > 0)
            writer.setAttribute (stateFieldName ("param_thump_data_sample_", slot),
                                 juce::Base64::toBase64 (embedded.getData(), embedded.getSize()));

        // Written with or without embedded data, so a document lacking the bytes can still find
        // the file.
        if (! path.empty())
            writer.setAttribute (stateFieldName ("param_thump_path_sample_", slot), juce::String (path));
    }

    writeCurveField (writer, slot, StateCurveKind::sampleAmplitude, "sampleSplineEnvelopeElement");
}

void SampleInstrument::readState (StateFieldReader& reader, int slot) const
{
    auto& engine = reader.engine();

    // Leaves before the curve as well, so nothing of the slot's fields is read.
    if (! engine.hasSamplePlayer (slot))
        return;

    // Null means the attribute is missing; the test below treats that and empty text alike. Using
    // the pointer avoids copying a long Base64 text.
    const auto* dataText = reader.findAttribute (stateFieldName ("param_thump_data_sample_", slot));
    const auto path = reader.attributeText (stateFieldName ("param_thump_path_sample_", slot));

    // Once there is data text, the path is no longer a source of sound: if decoding fails, the
    // slot's sample stays as it is.
    if (dataText != nullptr && ! dataText->empty())
    {
        juce::MemoryOutputStream decoded (256);

        if (juce::Base64::convertFromBase64 (decoded, dataText->c_str()))
        {
            engine.setSample (slot, decoded.getMemoryBlock(), path);

            // The path goes along with the embedded sound even if its file is absent here, but its
            // folder is used only when the file passes the check.
            if (isOutsideRegularFile (path))
                engine.setSampleFolderIfEmpty (slot, juce::File (path).getParentDirectory().getFullPathName().toStdString());
        }
    }
    else if (! path.empty())
    {
        if (isOutsideRegularFile (path))
            engine.loadSampleFile (slot, path);
    }

    // Read whatever became of the sound, since the curve has an element of its own.
    readCurveField (reader, slot, StateCurveKind::sampleAmplitude, "sampleSplineEnvelopeElement");
}
