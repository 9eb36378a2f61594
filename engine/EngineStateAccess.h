#pragma once

#include "core/SharedState.h"
#include "engine/StateEngine.h"

#include <memory>

class DrumSlot;
class InstrumentDescription;
class KalvoSynthesizer;
class ThumpPlayer;

// The state document's view of one instance's engine: the slots' thump
// players, grain buffers, sample voices and curve areas, and the group
// routing. The grain, sample and curve calls go to the instrument
// description of the slot's type. Used on the host's thread that gets or
// sets the state, for the length of one call.
class EngineStateAccess : public StateEngine
{
public:
    EngineStateAccess (SharedState& state, KalvoSynthesizer* synthesizer);

    void applySlotTypes() override;

    bool hasThumpPlayer (int slot) override;
    bool getThump (int slot, std::string& name, std::string& path) override;
    void setThumpByName (int slot, const std::string& name) override;
    void setThumpFromFile (int slot, const std::string& path) override;

    bool getGrainName (int slot, std::string& name) override;
    void setGrainByName (int slot, const std::string& name) override;

    bool hasSamplePlayer (int slot) override;
    bool getSample (int slot, juce::MemoryBlock& data, std::string& path) override;
    void setSample (int slot, const juce::MemoryBlock& data, const std::string& path) override;
    void loadSampleFile (int slot, const std::string& path) override;
    void setSampleFolderIfEmpty (int slot, const std::string& folder) override;

    bool getCurve (int slot, StateCurveKind kind, StateCurveArea& area) override;
    void setCurve (int slot, StateCurveKind kind, const StateCurveArea& area) override;

    bool getGroup (int slot, int& group) override;
    void setGroup (int slot, int group) override;

private:
    DrumSlot* slotAt (int slot) const;
    const InstrumentDescription* instrumentAt (int slot) const;
    const InstrumentDescription* grainInstrumentAt (int slot) const;
    std::shared_ptr<ThumpPlayer> thumpPlayerAt (int slot) const;
    DrumSlot* unbuiltThumpSlotAt (int slot) const;

    SharedState& state;
    KalvoSynthesizer* synthesizer;
};
