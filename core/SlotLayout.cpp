#include "core/SlotLayout.h"

void SlotLayout::setDefaults()
{
    // The two hi-hats take two notes each; a test checks these offsets
    // against the instruments' own note counts.
    static constexpr int defaultTypes[kNumSlots] = { kKick, kKick, kKick, kHiHat, kHiHat, kTom,
                                                     kTom, kTom, kSnare, kCymbal, kTom, kTom };
    static constexpr int defaultOffsets[kNumSlots] = { 0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 0, 0 };

    for (int i = 0; i < kNumSlots; ++i)
    {
        types[i] = defaultTypes[i];
        noteOffsets[i] = defaultOffsets[i];
    }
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
