#pragma once

#include "engine/DrumSlot.h"

// What the drum slot tests reach inside a slot: its locks, to stand in for
// the threads that take them, its render thread and its render voice.
struct DrumSlotTestAccess
{
    static juce::CriticalSection& renderLock (DrumSlot& slot) { return slot.renderLock; }
    static juce::CriticalSection& slotLock (DrumSlot& slot) { return slot.slotLock; }
    static juce::CriticalSection& voiceLock (DrumSlot& slot) { return slot.voiceLock; }
    static UpdateKickBufferThread& renderThread (DrumSlot& slot) { return slot.renderThread; }
    static BaseVoice* renderVoice (DrumSlot& slot) { return slot.renderVoice.get(); }
};
