#include "core/ProcessWide.h"
#include "engine/MorviVoice.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/EditorPoint.h"
#include "tests/engine/TestVoices.h"
#include "tests/engine/WavFixtures.h"

#include <benchmark/benchmark.h>

namespace
{
    constexpr int block = 512;
    constexpr int waitMs = 20000;

    struct MorviSetup
    {
        MorviSetup()
        {
            setCurrentSampleRate (44100.0);
            setDefaultParameterValues (parameters.data());
            writeDefaultCurve (amplitude.data());
            writeDefaultCurve (pitch.data());
            voice.setCurveAreas (amplitude.data(), pitch.data());
            voice.setDefaults();
        }

        std::vector<ParamValue> parameters = std::vector<ParamValue> ((size_t) kNumParameters);
        CurveArea amplitude {}, pitch {};
        MorviVoice voice { parameters.data(), 0, "bench" };
        testvoices::VoiceStarter starter;
        juce::AudioBuffer<float> buffer { 2, block };
    };

    struct SampleSetup
    {
        SampleSetup()
        {
            setCurrentSampleRate (44100.0);
            setDefaultParameterValues (parameters.data());

            juce::AudioBuffer<float> audio (2, 88200);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    audio.setSample (c, i, 0.5f * std::sin ((float) i * 0.05f * (float) (c + 1)));

            wav = makeWav (audio, 44100.0);
            ThumpData (wav.getData(), (int) wav.getSize(), "bench", {}).copyTo (sample);
            voice.setDefaults();
            voice.setSample (sample);
        }

        std::vector<ParamValue> parameters = std::vector<ParamValue> ((size_t) kNumParameters);
        std::shared_ptr<SampleSlotBuffers> buffers = std::make_shared<SampleSlotBuffers>();
        SamplePlayerVoice voice { parameters.data(), 0, "bench", buffers };
        juce::MemoryBlock wav;
        ThumpData sample;
        testvoices::VoiceStarter starter;
        juce::AudioBuffer<float> buffer { 2, block };
    };
}

// A spline-drawn drum note with the default curves, restarted whenever it
// ends; per sample of output.
static void BM_MorviVoice (benchmark::State& state)
{
    MorviSetup setup;
    setup.parameters[MorviParameter::kStereo] = (double) state.range (0);

    for (auto _ : state)
    {
        if (! setup.voice.isVoiceActive())
            setup.starter.start (&setup.voice);

        setup.buffer.clear();
        setup.voice.renderNextBlock (setup.buffer, 0, block);
        benchmark::DoNotOptimize (setup.buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * block);
}

BENCHMARK (BM_MorviVoice)->Arg (0)->Arg (1);

// The worst block: a note that starts right after a curve edit takes the
// new tables over and renders its first block. The edit and its background
// bake are not timed.
static void BM_MorviNoteStartAfterCurveEdit (benchmark::State& state)
{
    MorviSetup setup;
    int edit = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        setup.amplitude[(size_t) CurveRecord::index (1, CurveRecord::y)] = (double) (++edit % 100) / 100.0;
        setup.voice.reRenderAmplitude();
        setup.voice.getAmplitudeEnvelope().waitForBackgroundBakes (waitMs);
        setup.buffer.clear();
        state.ResumeTiming();

        setup.starter.start (&setup.voice);
        setup.voice.renderNextBlock (setup.buffer, 0, block);
        benchmark::DoNotOptimize (setup.buffer.getReadPointer (0));
    }
}

BENCHMARK (BM_MorviNoteStartAfterCurveEdit)->Unit (benchmark::kMicrosecond)->Iterations (300);

// A two-second stereo sample through its curve, EQ and distortion.
static void BM_SamplePlayerVoice (benchmark::State& state)
{
    SampleSetup setup;

    for (auto _ : state)
    {
        if (! setup.voice.isVoiceActive())
            setup.starter.start (&setup.voice);

        setup.buffer.clear();
        setup.voice.renderNextBlock (setup.buffer, 0, block);
        benchmark::DoNotOptimize (setup.buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * block);
}

BENCHMARK (BM_SamplePlayerVoice);

// A note right after the amplitude curve changed: the buffer with the new
// curve, prepared off the audio thread, is taken over at the note start.
static void BM_SampleNoteStartAfterCurveEdit (benchmark::State& state)
{
    SampleSetup setup;
    int edit = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        setup.buffers->getCurveArea()[CurveRecord::index (1, CurveRecord::y)] = (double) (++edit % 100) / 100.0;
        setup.buffers->curveChanged (false);
        setup.buffers->waitForCurve (waitMs);
        setup.buffer.clear();
        state.ResumeTiming();

        setup.starter.start (&setup.voice);
        setup.voice.renderNextBlock (setup.buffer, 0, block);
        benchmark::DoNotOptimize (setup.buffer.getReadPointer (0));
    }
}

BENCHMARK (BM_SampleNoteStartAfterCurveEdit)->Unit (benchmark::kMicrosecond)->Iterations (300);
