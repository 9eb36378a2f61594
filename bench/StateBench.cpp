#include "testhost/TestHost.h"

#include <benchmark/benchmark.h>

// Hosts ask for the chunk often (some on every edit, for their undo history)
// and set it when a project or preset loads.
static void BM_GetState (benchmark::State& state)
{
    TestHost host;
    host.prepare (44100.0, 512);

    for (auto _ : state)
        benchmark::DoNotOptimize (host.getState().getSize());
}

static void BM_SetState (benchmark::State& state)
{
    TestHost host;
    host.prepare (44100.0, 512);
    const auto chunk = host.getState();

    for (auto _ : state)
        host.setState (chunk);
}

BENCHMARK (BM_GetState)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SetState)->Unit (benchmark::kMillisecond);
