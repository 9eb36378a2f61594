#include "plugin/PluginProcessor.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "testhost/BusyKit.h"
#include "testhost/LockWaitCounter.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The host's audio thread in the busiest steady state a session reaches: the
// full default kit from the step player on every step at 120 bpm with both
// sends up, every slot's output on, host automation arriving on a thread of
// its own and the editor open on the message thread, which runs its timers
// and repaints meanwhile. After a warm-up second, processBlock neither
// allocates nor waits for a lock that another thread holds.
TEST (AudioThread, FullKitWithAutomationAndEditorNeitherAllocatesNorWaits)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int warmUpBlocks = (int) rate / blockSize;
    constexpr int countedBlocks = 3 * warmUpBlocks;

    TestHost host;
    host.useAllBuses();
    TestHost::Transport transport;
    transport.isPlaying = true;
    host.setTransport (transport);
    host.prepare (rate, blockSize);

    auto& processor = host.tymba();
    setUpBusyKit (processor, 0.3);

    ASSERT_NE (host.openEditor(), nullptr);

    std::vector<int> automated;

    for (int index = 0; index < kNumParameters; ++index)
        if (isParameterAutomatableIndex (index) && (index / kParametersPerSlot < kNumPlayableSlots
                                                    || index / kParametersPerSlot == kMainBusBlock))
            automated.push_back (index);

    ASSERT_FALSE (automated.empty());

    std::atomic<bool> finished { false };
    long allocations = -1, blockingLocks = -1, waits = -1;
    float peak = 0.0f;

    std::thread audio ([&]
    {
        host.process (blockSize, { { 0, TestHost::noteOn (0) } });

        for (int b = 0; b < warmUpBlocks; ++b)
            host.process (blockSize);

        host.countAudioThreadAllocations (true);

        for (int b = 0; b < countedBlocks; ++b)
            peak = juce::jmax (peak, host.process (blockSize).getMagnitude (0, 0, blockSize));

        allocations = host.audioThreadAllocations();
        blockingLocks = host.audioThreadBlockingLocks();
        waits = host.audioThreadLockWaits();
        host.countAudioThreadAllocations (false);
        finished = true;
    });

    std::thread automation ([&]
    {
        auto& parameters = processor.AudioProcessor::getParameters();

        for (int round = 0; ! finished.load(); ++round)
        {
            // Small moves around the defaults, a few parameters at a time as
            // a host's automation lanes send them.
            for (int k = 0; k < 8; ++k)
            {
                const int index = automated[(size_t) ((round * 8 + k) % (int) automated.size())];
                auto* parameter = parameters[index];
                const float value = parameter->getValue();
                parameter->setValue (juce::jlimit (0.0f, 1.0f, value + ((round & 1) != 0 ? 0.01f : -0.01f)));
            }

            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // The message thread runs the editor's timers and repaints meanwhile.
    const bool done = TestHost::pumpMessagesUntil ([&] { return finished.load(); }, 120000);
    audio.join();
    finished = true;
    automation.join();
    host.closeEditor();

    ASSERT_TRUE (done) << "the audio thread did not get through its blocks";
    EXPECT_GT (peak, 0.01f) << "the kit played";
    EXPECT_EQ (allocations, 0);

    if (lockWaitCounter::available())
    {
        EXPECT_EQ (waits, 0) << "of " << blockingLocks << " blocking lock calls";
        RecordProperty ("blocking_lock_calls", (int) blockingLocks);
    }
}

// Without this, a counter that never sees a lock call would pass the test above.
TEST (AudioThread, TheLockCounterSeesAWait)
{
    if (! lockWaitCounter::available())
        GTEST_SKIP() << "the sanitizers keep the mutex calls to themselves";

    juce::CriticalSection lock;
    juce::WaitableEvent held;
    std::thread holder ([&]
    {
        const juce::ScopedLock sl (lock);
        held.signal();
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    });

    held.wait (-1);
    lockWaitCounter::resetThisThread();
    {
        const lockWaitCounter::Scope counting;
        const juce::ScopedLock waitsForTheHolder (lock);
        const juce::ScopedTryLock isNotCounted (lock);
    }

    holder.join();
    EXPECT_EQ (lockWaitCounter::blockingLocksOnThisThread(), 1);
    EXPECT_EQ (lockWaitCounter::waitsOnThisThread(), 1);
}
