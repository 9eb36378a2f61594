#include "bench/KitHits.h"
#include "core/ProcessWide.h"
#include "engine/AnalogHihatBuffer.h"
#include "engine/CymbalVoice.h"
#include "engine/HiHatVoice.h"
#include "engine/SnareVoice.h"
#include "engine/TomVoice.h"
#include "testhost/TestHost.h"
#include "tests/engine/TestVoices.h"

#include <benchmark/benchmark.h>

// One voice of each drum rendering its note with the instrument's defaults,
// restarted whenever it ends, in host blocks of 512 samples; the rate is per
// sample of output.
namespace
{
    constexpr int kBlock = 512;
    constexpr int kSlot = 3;

    struct Shared
    {
        Shared()
        {
            setCurrentSampleRate (44100.0);
            buildNoteFrequencyTable();
            setDefaultParameterValues (parameters.data());
        }

        std::vector<ParamValue> parameters = std::vector<ParamValue> ((size_t) kNumParameters);
    };

    template <typename Voice>
    void renderLoop (benchmark::State& state, Voice& voice, bool open = false)
    {
        testvoices::VoiceStarter starter;
        juce::AudioBuffer<float> buffer (2, kBlock);

        for (auto _ : state)
        {
            if (! voice.isVoiceActive())
            {
                starter.start (&voice);

                if constexpr (std::is_base_of_v<HiHatVoice, Voice>)
                    voice.setOpen (open);
            }

            buffer.clear();
            voice.renderNextBlock (buffer, 0, kBlock);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.SetItemsProcessed (state.iterations() * kBlock);
    }
}

static void BM_TomVoice (benchmark::State& state)
{
    Shared shared;
    TomVoice voice (shared.parameters.data(), kSlot, "tom");
    voice.setDefaults();
    shared.parameters[kSlot * kParametersPerSlot + kTomStereo] = (double) state.range (0) * 0.5;
    renderLoop (state, voice);
}

BENCHMARK (BM_TomVoice)->Arg (0)->Arg (1);

static void BM_SnareVoice (benchmark::State& state)
{
    Shared shared;
    auto grains = std::make_shared<GranularBuffer> (nullptr, ThumpData(), 383, 0.25f, false, 192000, 0.4f);
    SnareVoice voice (shared.parameters.data(), kSlot, grains, "snare");
    voice.setDefaults();
    shared.parameters[kSlot * kParametersPerSlot + kTomStereo] = (double) state.range (0) * 0.5;
    renderLoop (state, voice);
}

BENCHMARK (BM_SnareVoice)->Arg (0)->Arg (1);

template <typename Voice>
static void metalVoice (benchmark::State& state, const char* thump)
{
    Shared shared;
    auto grains = std::make_shared<GranularBuffer> (nullptr, ThumpData(), 383, 0.25f, false, 192000, 0.4f);
    grains->setThumpByName (thump);
    auto bank = std::make_shared<AnalogHihatBuffer> (shared.parameters.data(), kSlot);
    Voice voice (shared.parameters.data(), kSlot, "metal", grains, bank);
    voice.setDefaults();
    shared.parameters[kSlot * kParametersPerSlot + kHiHatStereo] = (double) state.range (0) * 0.5;
    renderLoop (state, voice, true);
}

static void BM_HiHatVoiceOpen (benchmark::State& state) { metalVoice<HiHatVoice> (state, "hat3"); }
static void BM_CymbalVoice (benchmark::State& state) { metalVoice<CymbalVoice> (state, "cymbal2"); }

BENCHMARK (BM_HiHatVoiceOpen)->Arg (0)->Arg (1);
BENCHMARK (BM_CymbalVoice)->Arg (0)->Arg (1);

// The oscillator bank alone with eight pairs on both channels: the costliest
// part of a hi-hat, rendered once per active voice per block.
static void BM_AnalogBankEightPairs (benchmark::State& state)
{
    Shared shared;
    auto* block = shared.parameters.data() + kSlot * kParametersPerSlot;
    block[5] = 1.0;
    block[7] = 1.0;
    block[8] = 0.2;
    AnalogHihatBuffer bank (shared.parameters.data(), kSlot);
    const float rate = (float) state.range (0);

    for (auto _ : state)
    {
        bank.render (kBlock, 2, rate);
        benchmark::DoNotOptimize (bank.getChannel (0));
    }

    state.SetItemsProcessed (state.iterations() * kBlock);
}

BENCHMARK (BM_AnalogBankEightPairs)->Arg (44100)->Arg (96000);

// Building the slot's starting texture (five grain sizes over the default
// hat) and a later rebuild from another thump.
static void BM_GrainTextureBuild (benchmark::State& state)
{
    const bool composite = state.range (0) != 0;

    for (auto _ : state)
    {
        GranularBuffer buffer (nullptr, ThumpData(), 383, 0.25f, ! composite, 192000, 0.4f);
        benchmark::DoNotOptimize (buffer.getTexture());
    }
}

BENCHMARK (BM_GrainTextureBuild)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The whole processor with the default kit, every one of its twelve notes
// hit together every 8192 samples; per sample of output.
static void BM_DefaultKitAllNotes (benchmark::State& state)
{
    renderDefaultKitHits (state, 12);
}

BENCHMARK (BM_DefaultKitAllNotes);
