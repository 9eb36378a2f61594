#include "core/EngineStateAccess.h"

#include "core/PluginProcessor.h"
#include "engine/KalvoSynthesizer.h"

EngineStateAccess::EngineStateAccess (QuonTymbaAudioProcessor& owner, KalvoSynthesizer* synth)
    : processor (owner), synthesizer (synth)
{
    juce::ignoreUnused (synthesizer);
}

void EngineStateAccess::applySlotTypes()
{
    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        processor.parametersChanged (slot);
}

bool EngineStateAccess::hasThumpPlayer (int) { return false; }
bool EngineStateAccess::getThump (int, std::string&, std::string&) { return false; }
void EngineStateAccess::setThumpByName (int, const std::string&) {}
void EngineStateAccess::setThumpFromFile (int, const std::string&) {}

bool EngineStateAccess::getGrainName (int, std::string&) { return false; }
void EngineStateAccess::setGrainByName (int, const std::string&) {}

bool EngineStateAccess::hasSamplePlayer (int) { return false; }
bool EngineStateAccess::getSample (int, juce::MemoryBlock&, std::string&) { return false; }
void EngineStateAccess::setSample (int, const juce::MemoryBlock&, const std::string&) {}
void EngineStateAccess::loadSampleFile (int, const std::string&) {}
void EngineStateAccess::setSampleFolderIfEmpty (int, const std::string&) {}

bool EngineStateAccess::getCurve (int, StateCurveKind, StateCurveArea&) { return false; }
void EngineStateAccess::setCurve (int, StateCurveKind, const StateCurveArea&) {}

bool EngineStateAccess::getGroup (int, int&) { return false; }
void EngineStateAccess::setGroup (int, int) {}
