#include "core/EngineStateAccess.h"

#include "core/PluginProcessor.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/ThumpData.h"
#include "engine/ThumpPlayer.h"

EngineStateAccess::EngineStateAccess (QuonTymbaAudioProcessor& owner, KalvoSynthesizer* synth)
    : processor (owner), synthesizer (synth)
{
}

DrumSlot* EngineStateAccess::slotAt (int slot) const
{
    if (synthesizer == nullptr || slot < 0 || slot >= kNumSlots)
        return nullptr;

    return &synthesizer->getDrumSlot (slot);
}

std::shared_ptr<ThumpPlayer> EngineStateAccess::thumpPlayerAt (int slot) const
{
    auto* drumSlot = slotAt (slot);
    return drumSlot != nullptr ? drumSlot->getThumpPlayer() : nullptr;
}

void EngineStateAccess::applySlotTypes()
{
    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        // A slot that is not usable yet (index, parameters and at least one
        // voice) is built from the layout when the host prepares.
        if (auto* drumSlot = slotAt (slot))
            if (drumSlot->isReady() && drumSlot->hasParameters() && drumSlot->getIndex() >= 0 && ! drumSlot->getVoices().empty())
                drumSlot->setType (processor.slotLayout.types[slot]);

        processor.parametersChanged (slot);
    }
}

// A playable slot that is not built yet keeps the document's thump for its
// build when its type is the kick: hosts often restore a project before they
// prepare the plug-in, and may save it again before preparing.
DrumSlot* EngineStateAccess::unbuiltKickSlotAt (int slot) const
{
    auto* drumSlot = slotAt (slot);

    if (drumSlot == nullptr || drumSlot->hasBeenBuilt() || processor.slotLayout.types[slot] != kKick)
        return nullptr;

    return drumSlot;
}

bool EngineStateAccess::hasThumpPlayer (int slot)
{
    return thumpPlayerAt (slot) != nullptr || unbuiltKickSlotAt (slot) != nullptr;
}

bool EngineStateAccess::getThump (int slot, std::string& name, std::string& path)
{
    if (const auto player = thumpPlayerAt (slot))
    {
        // The player copies its record under kickBufferLock.
        auto thump = player->getThumpData();
        name = thump.getName();
        path = thump.path;
        return true;
    }

    if (auto* unbuilt = unbuiltKickSlotAt (slot))
        return unbuilt->getPendingThump (name, path);

    return false;
}

void EngineStateAccess::setThumpByName (int slot, const std::string& name)
{
    if (const auto player = thumpPlayerAt (slot))
        player->setThumpByName (name);
    else if (auto* unbuilt = unbuiltKickSlotAt (slot))
        unbuilt->setPendingThump (name, {});
}

void EngineStateAccess::setThumpFromFile (int slot, const std::string& path)
{
    if (const auto player = thumpPlayerAt (slot))
        player->setThumpFromFile (path);
    else if (auto* unbuilt = unbuiltKickSlotAt (slot))
        unbuilt->setPendingThump ({}, path);
}

// Grain buffers, sample voices and curve areas come with their instruments;
// until then a slot has none of them.
bool EngineStateAccess::getGrainName (int, std::string&) { return false; }
void EngineStateAccess::setGrainByName (int, const std::string&) {}

bool EngineStateAccess::hasSamplePlayer (int) { return false; }
bool EngineStateAccess::getSample (int, juce::MemoryBlock&, std::string&) { return false; }
void EngineStateAccess::setSample (int, const juce::MemoryBlock&, const std::string&) {}
void EngineStateAccess::loadSampleFile (int, const std::string&) {}
void EngineStateAccess::setSampleFolderIfEmpty (int, const std::string&) {}

bool EngineStateAccess::getCurve (int, StateCurveKind, StateCurveArea&) { return false; }
void EngineStateAccess::setCurve (int, StateCurveKind, const StateCurveArea&) {}

bool EngineStateAccess::getGroup (int slot, int& group)
{
    const auto buffers = synthesizer != nullptr ? synthesizer->getInstrumentBuffers() : nullptr;

    if (buffers == nullptr || slot < 0 || slot >= (int) buffers->size())
        return false;

    group = (*buffers)[(size_t) slot].group.load();
    return true;
}

void EngineStateAccess::setGroup (int slot, int group)
{
    const auto buffers = synthesizer != nullptr ? synthesizer->getInstrumentBuffers() : nullptr;

    if (buffers != nullptr && slot >= 0 && slot < (int) buffers->size())
        (*buffers)[(size_t) slot].group = group;
}
