/*
 * Turns the state document's reads and writes for a slot into calls on the engine's objects. A
 * slot number is first resolved to a slot, its thump player or its instrument description, and the
 * call then goes there. When nothing answers, the getters return false and the setters do nothing,
 * so the caller needs no checks of its own. Thump and grain calls also reach slots that are not
 * built yet, going by the type in the slot layout, while sample and curve calls go by the slot's
 * own instrument alone.
 */
#include "engine/EngineStateAccess.h"

#include "engine/DrumSlot.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/ThumpData.h"
#include "engine/ThumpPlayer.h"
#include "engine/instruments/InstrumentRegistry.h"

// A null synth is accepted: slotAt, applySlotTypes and the group calls check for it. The state is
// held by reference and the synthesizer by plain pointer, so both must outlive this object.
EngineStateAccess::EngineStateAccess (SharedState& sharedState, KalvoSynthesizer* synth)
    : state (sharedState), synthesizer (synth)
{
}

DrumSlot* EngineStateAccess::slotAt (int slot) const
{
    // The range check for the slot lookups: a bad number gives null here. unbuiltThumpSlotAt and
    // grainInstrumentAt index the slot layout only after passing it.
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
                drumSlot->setType (state.slotLayout.types[slot]);

        // Called for each playable slot, also when its type was not set above.
        if (synthesizer != nullptr)
            synthesizer->parametersChanged (slot);
    }
}

// The description of a built slot's type, or null.
const InstrumentDescription* EngineStateAccess::instrumentAt (int slot) const
{
    auto* drumSlot = slotAt (slot);
    return drumSlot != nullptr ? drumSlot->getInstrument() : nullptr;
}

// A playable slot that is not built yet keeps the document's thump for its
// build when its type has a thump player: hosts often restore a project
// before they prepare the plug-in, and may save it again before preparing.
DrumSlot* EngineStateAccess::unbuiltThumpSlotAt (int slot) const
{
    auto* drumSlot = slotAt (slot);

    // Once built, a slot is served by thumpPlayerAt alone; a built type without a thump player
    // therefore takes no pending thump.
    if (drumSlot == nullptr || drumSlot->hasBeenBuilt())
        return nullptr;

    const auto* instrument = findInstrument (state.slotLayout.types[slot]);
    return instrument != nullptr && instrument->hasThumpPlayer() ? drumSlot : nullptr;
}

bool EngineStateAccess::hasThumpPlayer (int slot)
{
    return thumpPlayerAt (slot) != nullptr || unbuiltThumpSlotAt (slot) != nullptr;
}

bool EngineStateAccess::getThump (int slot, std::string& name, std::string& path)
{
    if (const auto player = thumpPlayerAt (slot))
    {
        // The player copies its record under kickBufferLock.
        auto thump = player->getThumpData();
        // Name and path come from the one copy, so they belong to the same thump even if another
        // thread sets a new one meanwhile.
        name = thump.getName();
        path = thump.path;
        return true;
    }

    if (auto* unbuilt = unbuiltThumpSlotAt (slot))
        return unbuilt->getPendingThump (name, path);

    return false;
}

void EngineStateAccess::setThumpByName (int slot, const std::string& name)
{
    // The shared pointer keeps the player alive for the call, even if the slot lets go of it
    // meanwhile.
    if (const auto player = thumpPlayerAt (slot))
        player->setThumpByName (name);
    else if (auto* unbuilt = unbuiltThumpSlotAt (slot))
        unbuilt->setPendingThump (name, {});
}

void EngineStateAccess::setThumpFromFile (int slot, const std::string& path)
{
    // A pending thump gets either a name or a path; the other goes in empty, here the name.
    if (const auto player = thumpPlayerAt (slot))
        player->setThumpFromFile (path);
    else if (auto* unbuilt = unbuiltThumpSlotAt (slot))
        unbuilt->setPendingThump ({}, path);
}

// A slot that is not built yet answers for the type the layout gives it,
// which keeps the document's grain for its build.
const InstrumentDescription* EngineStateAccess::grainInstrumentAt (int slot) const
{
    auto* drumSlot = slotAt (slot);

    if (drumSlot == nullptr)
        return nullptr;

    // After the build the slot's own instrument decides, even if the layout already names another
    // type.
    return drumSlot->hasBeenBuilt() ? drumSlot->getInstrument() : findInstrument (state.slotLayout.types[slot]);
}

bool EngineStateAccess::getGrainName (int slot, std::string& name)
{
    const auto* instrument = grainInstrumentAt (slot);
    // A non-null instrument means that slotAt found the slot, so the dereference holds. The sample
    // and curve calls below rely on the same rule.
    return instrument != nullptr && instrument->getGrainName (*slotAt (slot), name);
}

void EngineStateAccess::setGrainByName (int slot, const std::string& name)
{
    if (const auto* instrument = grainInstrumentAt (slot))
        instrument->setGrainByName (*slotAt (slot), name);
}

bool EngineStateAccess::hasSamplePlayer (int slot)
{
    const auto* instrument = instrumentAt (slot);
    return instrument != nullptr && instrument->hasSamplePlayer (*slotAt (slot));
}

bool EngineStateAccess::getSample (int slot, juce::MemoryBlock& data, std::string& path)
{
    const auto* instrument = instrumentAt (slot);
    return instrument != nullptr && instrument->getSample (*slotAt (slot), data, path);
}

void EngineStateAccess::setSample (int slot, const juce::MemoryBlock& data, const std::string& path)
{
    if (const auto* instrument = instrumentAt (slot))
        instrument->setSample (*slotAt (slot), data, path);
}

void EngineStateAccess::loadSampleFile (int slot, const std::string& path)
{
    if (const auto* instrument = instrumentAt (slot))
        instrument->loadSampleFile (*slotAt (slot), path);
}

void EngineStateAccess::setSampleFolderIfEmpty (int slot, const std::string& folder)
{
    if (const auto* instrument = instrumentAt (slot))
        instrument->setSampleFolderIfEmpty (*slotAt (slot), folder);
}

bool EngineStateAccess::getCurve (int slot, StateCurveKind kind, StateCurveArea& area)
{
    const auto* instrument = instrumentAt (slot);
    return instrument != nullptr && instrument->getCurve (*slotAt (slot), kind, area);
}

void EngineStateAccess::setCurve (int slot, StateCurveKind kind, const StateCurveArea& area)
{
    if (const auto* instrument = instrumentAt (slot))
        instrument->setCurve (*slotAt (slot), kind, area);
}

bool EngineStateAccess::getGroup (int slot, int& group)
{
    const auto buffers = synthesizer != nullptr ? synthesizer->getInstrumentBuffers() : nullptr;

    // The limit is the buffers' own size rather than kNumSlots, since the slot number indexes them
    // directly. On failure group keeps the caller's value.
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
