#include "testhost/TestHost.h"

#include <benchmark/benchmark.h>

// One host block through the whole processor path at typical host block sizes.
static void BM_ProcessBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, blockSize);

    for (auto _ : state)
        benchmark::DoNotOptimize (host.process (blockSize).getReadPointer (0));

    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (BM_ProcessBlock)->Arg (64)->Arg (512);
