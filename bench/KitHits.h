#pragma once

#include "testhost/TestHost.h"

#include <benchmark/benchmark.h>

#include <vector>

// The whole processor with the default kit, main bus only, its first
// noteCount notes hit together every 8192 samples in 512-sample host blocks;
// the rate is per sample of output.
inline void renderDefaultKitHits (benchmark::State& state, int noteCount)
{
    TestHost host;
    host.useMainBusOnly();
    host.prepare (44100.0, 512);

    int sinceHit = 1 << 30;

    for (auto _ : state)
    {
        std::vector<TestHost::Midi> midi;

        if (sinceHit >= 8192)
        {
            for (int note = 0; note < noteCount; ++note)
                midi.push_back ({ 0, TestHost::noteOn (note) });

            sinceHit = 0;
        }

        benchmark::DoNotOptimize (host.process (512, midi).getReadPointer (0));
        sinceHit += 512;
    }

    state.SetItemsProcessed (state.iterations() * 512);
}
