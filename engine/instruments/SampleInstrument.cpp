#include "engine/instruments/SampleInstrument.h"

#include "core/OutsidePaths.h"
#include "core/SlotLayout.h"
#include "engine/EmbeddableWav.h"
#include "engine/instruments/StateFields.h"

int SampleInstrument::type() const noexcept { return kSample; }

std::vector<InstrumentParameterName> SampleInstrument::parameterNames() const
{
    return { { 0, "low eq" }, { 1, "mid eq" }, { 2, "high eq" }, { 3, "dist" }, { 4, "dist type" } };
}

void SampleInstrument::buildVoices (InstrumentBuild& build) const
{
    addDummyVoices (build, voiceCount());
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

        if (! path.empty())
            writer.setAttribute (stateFieldName ("param_thump_path_sample_", slot), juce::String (path));
    }

    writeCurveField (writer, slot, StateCurveKind::sampleAmplitude, "sampleSplineEnvelopeElement");
}

void SampleInstrument::readState (StateFieldReader& reader, int slot) const
{
    auto& engine = reader.engine();

    if (! engine.hasSamplePlayer (slot))
        return;

    const auto* dataText = reader.findAttribute (stateFieldName ("param_thump_data_sample_", slot));
    const auto path = reader.attributeText (stateFieldName ("param_thump_path_sample_", slot));

    if (dataText != nullptr && ! dataText->empty())
    {
        juce::MemoryOutputStream decoded (256);

        if (juce::Base64::convertFromBase64 (decoded, dataText->c_str()))
        {
            engine.setSample (slot, decoded.getMemoryBlock(), path);

            if (isOutsideRegularFile (path))
                engine.setSampleFolderIfEmpty (slot, juce::File (path).getParentDirectory().getFullPathName().toStdString());
        }
    }
    else if (! path.empty())
    {
        if (isOutsideRegularFile (path))
            engine.loadSampleFile (slot, path);
    }

    readCurveField (reader, slot, StateCurveKind::sampleAmplitude, "sampleSplineEnvelopeElement");
}
