/*
 * Checks the default slots with the note lookup built on their offsets, and the exact byte layout
 * of the sequencer steps. The layout is tested through raw addresses, so reordering or padding the
 * entries fails here.
 */
#include "core/SlotLayout.h"

#include <gtest/gtest.h>

TEST (SlotLayout, Defaults)
{
    SlotLayout layout;
    const int types[] = { 0, 0, 0, 1, 1, 2, 2, 2, 3, 4, 2, 2 };
    const int offsets[] = { 0, 1, 2, 3, 5, 7, 8, 9, 10, 11, 0, 0 };

    for (int i = 0; i < kNumSlots; ++i)
    {
        EXPECT_EQ (layout.types[i], types[i]) << i;
        EXPECT_EQ (layout.noteOffsets[i], offsets[i]) << i;
    }
}

TEST (SlotLayout, FindSlotForNote)
{
    SlotLayout layout; // offsets 0, 1, 2, 3, 5, 7, 8, 9, 10, 11
    // A note between two offsets belongs to the lower slot: note 4 lies between 3 and 5 and gives
    // slot 3. The last two slots also have offset 0, yet note 0 finds slot 0.
    const int expected[] = { 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };

    for (int note = 0; note < kNumNotes; ++note)
        EXPECT_EQ (layout.findSlotForNote (note), expected[note]) << note;

    EXPECT_EQ (layout.findSlotForNote (-1), -1);
}

TEST (SequencerSteps, ByteLayout)
{
    SequencerSteps steps;
    steps.clear();

    // 11 * 160 + 15 * 10 + 9 = 1919.
    EXPECT_EQ (SequencerSteps::entryIndex (11, 15, 9), 1919);
    EXPECT_EQ (SequencerSteps::entryIndex (1, 2, 3), 160 + 20 + 3);

    const auto* base = reinterpret_cast<const unsigned char*> (&steps);
    // Entries take two bytes, trigger before open, so entry 1919 starts at byte 3838.
    EXPECT_EQ (reinterpret_cast<const unsigned char*> (&steps.at (11, 15, 9).trigger) - base, 3838);
    EXPECT_EQ (reinterpret_cast<const unsigned char*> (&steps.at (11, 15, 9).open) - base, 3839);
    EXPECT_EQ (reinterpret_cast<const unsigned char*> (&steps.at (2, 3, 4).trigger) - base, 2 * 320 + 3 * 20 + 4 * 2);
    EXPECT_EQ (steps.pattern (3), &steps.at (3, 0, 0));

    steps.at (5, 6, 7).trigger = 1;
    steps.at (5, 6, 7).open = 1;
    int set = 0;
    // The sum covers the whole array, so a stray write to another entry would raise it above 2.
    for (const auto& entry : steps.entries)
        set += entry.trigger + entry.open;
    EXPECT_EQ (set, 2);
}
