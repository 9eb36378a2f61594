#include "plugin/PluginProcessor.h"
#include "engine/KalvoSynthesizer.h"
#include "testhost/TestHost.h"
#include "tests/engine/TestVoices.h"

#include <benchmark/benchmark.h>

// One block of the whole mix path: all twelve slots sounding into their
// buffers, both groups, the sends and the main bus with its default settings,
// and every output pair. The slots hold voices that only add a level, so the
// figure is the engine's own cost, which the instrument voices add to.
static void BM_EngineMixPath (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, blockSize);

    auto* synth = host.tymba().getSynthesizer().get();
    auto* parameters = host.tymba().getParameters();

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        std::vector<std::shared_ptr<BaseVoice>> voices;
        voices.push_back (std::make_shared<testvoices::DroneVoice> (slot, parameters, 0.02f, 0.03f));
        synth->getDrumSlot (slot).installVoices (kTom, voices);
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (host.process (blockSize).getReadPointer (0));

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["time_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (BM_EngineMixPath)->Arg (64)->Arg (512);
