#include "core/SlotLayout.h"

#include "engine/VoiceHelpers.h"

void SlotLayout::setDefaults()
{
    static constexpr int defaultTypes[kNumSlots] = { kKick, kKick, kKick, kHiHat, kHiHat, kTom,
                                                     kTom, kTom, kSnare, kCymbal, kTom, kTom };
    for (int i = 0; i < kNumSlots; ++i)
    {
        types[i] = defaultTypes[i];
        noteOffsets[i] = 0;
    }

    updateNoteOffsets();
}

void SlotLayout::updateNoteOffsets()
{
    int next = 0;

    for (int i = 0; i < kNumPlayableSlots; ++i)
    {
        noteOffsets[i] = next;
        next += types[i] == kHiHat ? 2 : 1;
    }
}

std::string SlotLayout::getTypeName (int slot) const
{
    if (slot < 0 || slot >= kNumSlots)
        return instrumentTypeName (-1);

    return instrumentTypeName (types[slot]);
}

int SlotLayout::findSlotForNote (int note) const
{
    for (int i = 0; i < kNumPlayableSlots; ++i)
    {
        if (noteOffsets[i] == note)
            return i;

        if (noteOffsets[i] > note)
            return i - 1;
    }

    return -1;
}

void SequencerSteps::clear() noexcept
{
    for (auto& entry : entries)
    {
        entry.trigger = 0;
        entry.open = 0;
    }
}
