#pragma once

#include "engine/instruments/InstrumentDescription.h"

#include <memory>
#include <vector>

class SampleSlotBuffers;
class SamplePlayerVoice;

// What a sample slot keeps beside its voices: the sound they share and the
// voices themselves, for the page and the state document.
class SampleObjects : public InstrumentObjects
{
public:
    std::shared_ptr<SampleSlotBuffers> buffers;
    std::vector<std::shared_ptr<SamplePlayerVoice>> voices;
};

// The sample player: a WAV sample with EQ, distortion and a drawn amplitude curve.
class SampleInstrument : public InstrumentDescription
{
public:
    int type() const noexcept override;
    const char* typeName() const noexcept override { return "sample"; }

    std::vector<InstrumentParameterName> parameterNames() const override;
    void writeDefaults (ParamValue* parameters, int slot) const override;

    int voiceCount() const noexcept override { return 3; }
    void buildVoices (InstrumentBuild& build) const override;

    void writeState (StateFieldWriter& writer, int slot) const override;
    void readState (StateFieldReader& reader, int slot) const override;

    bool hasSamplePlayer (DrumSlot& slot) const override;
    bool getSample (DrumSlot& slot, juce::MemoryBlock& data, std::string& path) const override;
    void setSample (DrumSlot& slot, const juce::MemoryBlock& data, const std::string& path) const override;
    void loadSampleFile (DrumSlot& slot, const std::string& path) const override;
    void setSampleFolderIfEmpty (DrumSlot& slot, const std::string& folder) const override;

    bool getCurve (DrumSlot& slot, StateCurveKind kind, StateCurveArea& area) const override;
    void setCurve (DrumSlot& slot, StateCurveKind kind, const StateCurveArea& area) const override;

    static std::shared_ptr<SampleObjects> objectsOf (DrumSlot& slot);
};
