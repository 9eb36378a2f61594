#include "EngineFixture.h"
#include "testhost/AllocationCounter.h"

#include <gtest/gtest.h>

// The host's audio thread must never wait on the heap: every block below,
// with notes on every slot, host automation and the longest block, renders
// without one allocation inside processBlock.
TEST (RealTime, TheAudioPathNeverAllocates)
{
    for (const bool allBuses : { true, false })
    {
        SCOPED_TRACE (allBuses ? "all buses" : "main pair only");
        TestHost host;
        if (allBuses)
            host.useAllBuses();
        else
            host.useMainBusOnly();

        host.prepare (44100.0, 512);
        auto& processor = host.tymba();

        std::vector<TestHost::Midi> everySlot, noteOffs, nothing;
        for (int note = 0; note < kNumNotes; ++note)
        {
            everySlot.push_back ({ note * 7, TestHost::noteOn (note + 36, 0.8f) });
            noteOffs.push_back ({ note * 5, TestHost::noteOff (note + 36) });
        }

        // The first blocks may set up what lives for the instance's life.
        for (int block = 0; block < 4; ++block)
            host.process (512, everySlot);

        host.countAudioThreadAllocations (true);

        for (int block = 0; block < 40; ++block)
        {
            auto* automated = processor.AudioProcessor::getParameters()[(block * 37) % 500];
            automated->setValue (0.3f + 0.01f * (float) block);

            const auto& midi = block % 3 == 0 ? everySlot : block % 3 == 1 ? noteOffs : nothing;
            host.process (block % 10 == 0 ? QuonTymbaAudioProcessor::kMaxBlockSize : 512, midi);
        }

        EXPECT_EQ (host.audioThreadAllocations(), 0);
        host.countAudioThreadAllocations (false);
    }
}

// Without this, a counter that was never linked in would pass the test above.
TEST (RealTime, TheAllocationCounterSeesAnAllocation)
{
    allocationCounter::resetThisThread();
    {
        const allocationCounter::Scope counting;
        auto* volatile p = new int (3);
        delete p;
    }
    EXPECT_EQ (allocationCounter::allocationsOnThisThread(), 1);
}
