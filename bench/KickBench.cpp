#include "bench/KitHits.h"
#include "core/ProcessWide.h"
#include "engine/KalvoVoice.h"
#include "testhost/TestHost.h"
#include "tests/engine/TestVoices.h"

#include <benchmark/benchmark.h>

// One kick voice rendering its note, restarted whenever it ends, in host
// blocks of 512 samples; the rate is per sample of output.
static void BM_KickVoice (benchmark::State& state)
{
    setCurrentSampleRate (44100.0);
    buildNoteFrequencyTable();

    std::vector<ParamValue> parameters ((size_t) kNumParameters);
    setDefaultParameterValues (parameters.data());

    auto player = std::make_shared<ThumpPlayer> (parameters.data(), nullptr, "", 0);
    KalvoVoice voice (parameters.data(), player, 0);
    voice.setDefaults();

    // The sub with phase modulation is the costliest path through the body.
    parameters[kSubMix] = (double) state.range (0) * 0.5;
    parameters[kPhaseMod] = (double) state.range (0) * 0.5;

    testvoices::VoiceStarter starter;
    juce::AudioBuffer<float> buffer (2, 512);

    for (auto _ : state)
    {
        if (! voice.isVoiceActive())
            starter.start (&voice);

        buffer.clear();
        voice.renderNextBlock (buffer, 0, 512);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * 512);
}

BENCHMARK (BM_KickVoice)->Arg (0)->Arg (1);

// The whole processor with the default kit, its three kick slots hit
// together every 8192 samples; per sample of output.
static void BM_KickKit (benchmark::State& state)
{
    renderDefaultKitHits (state, 3);
}

BENCHMARK (BM_KickKit);
