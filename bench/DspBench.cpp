#include "core/Parameters.h"
#include "engine/GroupBus.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr int blockSize = 512;

    // A drum-like stereo block: a decaying low sine with some bright noise.
    juce::AudioBuffer<float> makeSource()
    {
        juce::AudioBuffer<float> source (2, blockSize);
        juce::Random random (3);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                source.setSample (ch, i, 0.8f * std::exp (-i / 200.0f) * std::sin (0.02f * (float) i)
                                             + 0.1f * (random.nextFloat() - 0.5f));

        return source;
    }

    void reportPerSample (benchmark::State& state)
    {
        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["time_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void copyInto (juce::AudioBuffer<float>& block, const juce::AudioBuffer<float>& source)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, 0, blockSize);
    }
}

// One group's processing of a 512-sample stereo block at the group defaults,
// with the distortion type of the argument (the default is the tube curve).
// The copy of the source block into the group buffer is included.
static void BM_GroupBusProcess (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    std::vector<ParamValue> parameters ((size_t) kNumParameters);
    setDefaultParameterValues (parameters.data());
    parameters[(size_t) (kGroup1Block * kParametersPerSlot + GroupBus::kDistType)] = (double) state.range (0) / 100.0;

    GroupBus group (parameters.data(), GroupBus::kGroup1Bus);
    const auto source = makeSource();
    juce::AudioBuffer<float> block (2, 8096);

    for (auto _ : state)
    {
        copyInto (block, source);
        group.processGroup (block, 0, blockSize);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetLabel (distortionTypeNames()[(int) state.range (0)].toStdString());
    reportPerSample (state);
}

BENCHMARK (BM_GroupBusProcess)->DenseRange (0, 4);

// The main bus chain on the main pair of a full 32-channel output: drive, EQ,
// distortion, compressor, output gain and limiter. Argument 0: the main bus
// defaults (flat EQ, which skips); 1: the EQ engaged as well.
static void BM_MainBusProcess (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    std::vector<ParamValue> parameters ((size_t) kNumParameters);
    setDefaultParameterValues (parameters.data());

    if (state.range (0) != 0)
    {
        const int base = kMainBusBlock * kParametersPerSlot;
        parameters[(size_t) (base + GroupBus::kGroupEqLow)] = 0.7;
        parameters[(size_t) (base + GroupBus::kGroupEqMid)] = 0.4;
        parameters[(size_t) (base + GroupBus::kGroupEqHigh)] = 0.6;
    }

    GroupBus main (parameters.data(), GroupBus::kMainBus);
    const auto source = makeSource();
    juce::AudioBuffer<float> output (32, blockSize);
    output.clear();

    for (auto _ : state)
    {
        copyInto (output, source);
        main.processMain (output, 0, blockSize);
        benchmark::DoNotOptimize (output.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetLabel (state.range (0) != 0 ? "eq engaged" : "defaults");
    reportPerSample (state);
}

BENCHMARK (BM_MainBusProcess)->Arg (0)->Arg (1);
