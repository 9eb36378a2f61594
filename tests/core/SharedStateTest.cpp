#include "core/SharedState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The state document reads and writes the remembered paths on the host's
// thread while a page's chooser sets them on the message thread.
TEST (SharedState, RememberedPathsAreWholeWhileAnotherThreadChangesThem)
{
    SharedState state;
    const std::string first (300, 'a');
    const std::string second = "/home/someone/a much longer folder name for the thumps/" + std::string (200, 'b');

    std::atomic<bool> stop { false };
    std::thread chooser ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            state.setLastOpenedThumpFileOrDir (i % 2 == 0 ? first : second);
            state.setLastOpenedSampleFileOrDir (i % 2 == 0 ? second : first);
        }
    });

    int wrong = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const auto thump = state.getLastOpenedThumpFileOrDir();
        const auto sample = state.getLastOpenedSampleFileOrDir();
        wrong += (thump.empty() || thump == first || thump == second) ? 0 : 1;
        wrong += (sample.empty() || sample == first || sample == second) ? 0 : 1;
    }

    stop = true;
    chooser.join();
    EXPECT_EQ (wrong, 0);
}
