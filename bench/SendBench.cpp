#include "engine/EchoEffect.h"
#include "engine/ReverbUnit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr int blockSize = 512;

    void reportPerSample (benchmark::State& state)
    {
        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["time_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    // A drum-like hit at the start of every eighth block, silence between.
    struct Hits
    {
        explicit Hits (bool silent)
        {
            if (! silent)
                for (int i = 0; i < blockSize; ++i)
                    hit[(size_t) i] = 0.5f * std::exp (-i / 150.0f) * std::sin (0.03f * (float) i);
        }

        void fill (std::vector<float>& left, std::vector<float>& right)
        {
            const bool hitBlock = (block++ % 8) == 0;

            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = hitBlock ? hit[(size_t) i] : 0.0f;
        }

        std::vector<float> hit = std::vector<float> ((size_t) blockSize, 0.0f);
        int block = 0;
    };

    // Feeds the send's blocks: hits, or silence once the send has come to rest.
    template <typename Send>
    void runSend (benchmark::State& state, Send& send)
    {
        const bool silent = state.range (0) != 0;
        std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
        Hits hits (silent);

        for (int i = 0; silent && i < 2000 && ! send.isResting(); ++i)
            send.process (left.data(), right.data(), blockSize);

        for (auto _ : state)
        {
            hits.fill (left, right);
            send.process (left.data(), right.data(), blockSize);
            benchmark::DoNotOptimize (left.data());
            benchmark::ClobberMemory();
        }

        state.SetLabel (silent ? "silent, tail over" : "hits");
        reportPerSample (state);
    }
}

// The reverb send at its default controls on 512-sample blocks. Argument 0:
// hits coming in; 1: silent input once the tail has died away.
static void BM_ReverbProcess (benchmark::State& state)
{
    auto reverb = std::make_unique<ReverbUnit>();
    reverb->prepare (44100.0, blockSize);
    reverb->setControls (0.2f, 0.4f, 0.0f, 0.45f);
    runSend (state, *reverb);
}

BENCHMARK (BM_ReverbProcess)->Arg (0)->Arg (1);

// The echo send at 120 bpm, time 0.5, feedback 0.5 on 512-sample blocks.
// Argument 0: hits coming in; 1: silent input once the tail has died away.
static void BM_EchoProcess (benchmark::State& state)
{
    auto echo = std::make_unique<EchoEffect>();
    echo->prepare (44100.0, blockSize);
    echo->setParameters (0.5, 0.5, 2.0, 1.0, 0.5, 0.5);
    runSend (state, *echo);
}

BENCHMARK (BM_EchoProcess)->Arg (0)->Arg (1);
