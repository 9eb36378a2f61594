#pragma once

#include "core/Relaxed.h"

#include <cstdint>

enum InstrumentType
{
    kKick = 0,
    kHiHat = 1,
    kTom = 2,
    kSnare = 3,
    kCymbal = 4,
    kSample = 5,
    kMorvi = 6,
    kDummy = 7
};

constexpr int kNumSlots = 12;
constexpr int kNumPlayableSlots = 10;
constexpr int kNumNotes = 24;

// The instrument type of every slot and the first note of each playable slot.
// Written on the message or host thread, read by the audio thread; each entry
// is stored whole. How many notes a type takes is the instrument's to say:
// updateNoteOffsets (engine/instruments/InstrumentRegistry.h) recomputes the
// offsets after a type change.
struct SlotLayout
{
    Relaxed<int> types[kNumSlots];
    Relaxed<int> noteOffsets[kNumSlots];

    SlotLayout() { setDefaults(); }

    // The default kit, with the note offsets its types give.
    void setDefaults();
    int findSlotForNote (int note) const;
};

// One step of one slot: whether it plays, and whether a hi-hat plays open.
struct StepEntry
{
    Relaxed<std::uint8_t> trigger;
    Relaxed<std::uint8_t> open;
};

constexpr int kNumPatterns = 12;
constexpr int kStepsPerPattern = 16;
constexpr int kStepsPerPatternEntries = kStepsPerPattern * kNumPlayableSlots; // 160
constexpr int kNumStepEntries = kNumPatterns * kStepsPerPatternEntries;      // 1920

// Pattern-major, then step, then slot: entry pattern * 160 + step * 10 + slot,
// at byte pattern * 320 + step * 20 + slot * 2. The sequencer pages write the
// bytes on the message thread while the step player reads them.
struct SequencerSteps
{
    StepEntry entries[kNumStepEntries];

    static constexpr int entryIndex (int pattern, int step, int slot) noexcept
    {
        return pattern * kStepsPerPatternEntries + step * kNumPlayableSlots + slot;
    }

    StepEntry& at (int pattern, int step, int slot) noexcept { return entries[entryIndex (pattern, step, slot)]; }
    const StepEntry& at (int pattern, int step, int slot) const noexcept { return entries[entryIndex (pattern, step, slot)]; }

    StepEntry* pattern (int p) noexcept { return entries + p * kStepsPerPatternEntries; }

    void clear() noexcept;
};

static_assert (sizeof (StepEntry) == 2, "a step entry is two bytes");
static_assert (sizeof (SequencerSteps) == 3840, "the step store is 3840 bytes");
