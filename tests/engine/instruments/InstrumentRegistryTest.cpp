/*
 * Checks the lookup from a type number to its instrument description, and the note offsets that
 * follow from the types in the slots. A slot's offset is the sum of the note counts before it, so
 * changing one slot to or from a hi-hat moves the notes of the slots after it.
 */
#include "engine/instruments/InstrumentRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs the offset calculation on a layout that starts with the given types. Slots past the end of
// the list keep their default type, and the list must not be longer than the layout.
std::vector<int> offsetsFor (const std::vector<int>& types)
{
    SlotLayout layout;
    for (size_t i = 0; i < types.size(); ++i)
        layout.types[i] = types[i];

    updateNoteOffsets (layout);

    std::vector<int> offsets;
    for (int i = 0; i < kNumSlots; ++i)
        offsets.push_back (layout.noteOffsets[i]);
    return offsets;
}
} // namespace

TEST (InstrumentRegistry, EveryTypeHasItsDescription)
{
    const char* const names[] = { "kick", "hihat", "tom", "snare", "cymbal", "sample", "morv", "dummy" };

    // The type number also indexes the names, so the order of the type constants is fixed by this
    // test.
    for (int type = kKick; type <= kDummy; ++type)
    {
        const auto* instrument = findInstrument (type);
        ASSERT_NE (instrument, nullptr) << type;
        EXPECT_EQ (instrument->type(), type);
        EXPECT_STREQ (instrument->typeName(), names[type]);
        EXPECT_EQ (instrument->noteCount(), type == kHiHat ? 2 : 1) << type;
    }

    EXPECT_EQ (findInstrument (-1), nullptr);
    EXPECT_EQ (findInstrument (kDummy + 1), nullptr);
    EXPECT_EQ (instrumentTypeName (kDummy + 1), "unknown");
}

TEST (InstrumentRegistry, DefaultLayoutOffsetsFollowTheNoteCounts)
{
    SlotLayout defaults;
    std::vector<int> types, offsets;

    for (int i = 0; i < kNumSlots; ++i)
    {
        types.push_back (defaults.types[i]);
        offsets.push_back (defaults.noteOffsets[i]);
    }

    // The offsets stored in a fresh layout must equal the calculated ones, so a change to the
    // default types needs matching default offsets.
    EXPECT_EQ (offsetsFor (types), offsets);
}

TEST (InstrumentRegistry, HiHatsTakeTwoNotes)
{
    // Two hi-hats take notes 0 to 3, so the third slot starts at 4. The last two entries stay 0
    // and do not continue the sum.
    EXPECT_EQ (offsetsFor ({ 1, 1, 0, 0, 0, 2, 2, 2, 3, 4 }),
               (std::vector<int> { 0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0 }));
    EXPECT_EQ (offsetsFor ({ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }),
               (std::vector<int> { 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 0, 0 }));
    // An unknown type takes one note, like every type but the hi-hat.
    EXPECT_EQ (offsetsFor ({ 99, -3, 7, 1, 0, 0, 0, 0, 0, 0 }),
               (std::vector<int> { 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 0, 0 }));
}
