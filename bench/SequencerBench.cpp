#include "plugin/PluginProcessor.h"
#include "engine/KalvoSynthesizer.h"
#include "testhost/TestHost.h"

#include <benchmark/benchmark.h>

namespace
{
    void reportPerSample (benchmark::State& state, int blockSize)
    {
        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["time_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void setSends (QuonTymbaAudioProcessor& processor, double level)
    {
        for (const int block : { kGroup1Block, kGroup2Block })
            for (const int send : { kBusReverbSend, kBusEchoSend })
                processor.getParameters()[blockStart (block) + send] = level;
    }
}

// The whole plug-in on 512-sample blocks in sequencer mode with the default
// layout's own voices: every step of pattern 0 triggers all ten slots, with
// shuffle, extra and skip chances, and both sends of both groups up.
static void BM_SequencerBusyPatternWithSends (benchmark::State& state)
{
    constexpr int blockSize = 512;
    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, blockSize);
    auto& processor = host.tymba();
    auto& shared = processor.state();
    shared.sequencerMode = true;
    shared.sequencerLoopMode = 1;
    shared.sequencerShuffle = 0.5f;

    for (int step = 0; step < kStepsPerPattern; ++step)
        for (int slot = 0; slot < kNumPlayableSlots; ++slot)
            shared.sequencerSteps.at (0, step, slot).trigger = 1;

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
    {
        shared.stepExtraChance[slot] = 0.3f;
        shared.stepSkipChance[slot] = 0.2f;
    }

    setSends (processor, 0.3);
    host.process (blockSize, { { 0, TestHost::noteOn (0) } });

    for (auto _ : state)
        benchmark::DoNotOptimize (host.process (blockSize).getReadPointer (0));

    reportPerSample (state, blockSize);
}

BENCHMARK (BM_SequencerBusyPatternWithSends);

// Nothing playing, after every tail has ended: argument 0 with the sends at
// 0, 1 with all four sends up. The difference is what resting sends cost.
static void BM_SilentEngineWithSends (benchmark::State& state)
{
    constexpr int blockSize = 512;
    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, blockSize);
    setSends (host.tymba(), state.range (0) != 0 ? 0.3 : 0.0);

    // A hit, then long enough for the reverb and the echo to come to rest.
    host.process (blockSize, { { 0, TestHost::noteOn (0) } });
    host.render (60 * 44100);

    for (auto _ : state)
        benchmark::DoNotOptimize (host.process (blockSize).getReadPointer (0));

    state.SetLabel (state.range (0) != 0 ? "sends up" : "sends at 0");
    reportPerSample (state, blockSize);
}

BENCHMARK (BM_SilentEngineWithSends)->Arg (0)->Arg (1);
