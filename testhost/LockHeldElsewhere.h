#pragma once

#include <juce_core/juce_core.h>

#include <thread>

// Holds a lock on a thread of its own for as long as it lives, so that a test
// can show that some path never waits for that lock.
class LockHeldElsewhere
{
public:
    explicit LockHeldElsewhere (const juce::CriticalSection& lockToHold)
        : holder ([this, &lockToHold]
          {
              const juce::ScopedLock sl (lockToHold);
              locked.signal();
              release.wait (-1);
          })
    {
        locked.wait (-1);
    }

    ~LockHeldElsewhere()
    {
        release.signal();
        holder.join();
    }

private:
    juce::WaitableEvent locked, release;
    std::thread holder;
};
