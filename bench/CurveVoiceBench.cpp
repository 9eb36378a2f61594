/*
 * Times two curve-driven voices, the spline-drawn drum and the sample player, in two ways: steady
 * rendering and the first block after a curve edit. Each setup struct builds one voice with its
 * parameters, curve or sample data and an output buffer. Two templates drive them, relying only on
 * the shared member names voice, starter and buffer. The edit cases pass in a callable that
 * changes one curve point and waits for the bake, so the timed part begins with the new curve
 * ready.
 */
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
            // The voice is given pointers into this struct's arrays, and a later edit writes to
            // the same amplitude array before asking for a re-render.
            voice.setCurveAreas (amplitude.data(), pitch.data());
            voice.setDefaults();
        }

        // Members are built in declaration order, so the parameters must stay above the voice,
        // whose initializer takes their address.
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

            // Channel 1 advances twice as fast as channel 0: at 44100 Hz, 0.05 radians per sample
            // is about 351 Hz on the left and 702 Hz on the right.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    audio.setSample (c, i, 0.5f * std::sin ((float) i * 0.05f * (float) (c + 1)));

            wav = makeWav (audio, 44100.0);
            ThumpData (wav.getData(), (int) wav.getSize(), "bench", {}).copyTo (sample);
            voice.setDefaults();
            voice.setSample (sample);
        }

        std::vector<ParamValue> parameters = std::vector<ParamValue> ((size_t) kNumParameters);
        // Shared with the voice, so a benchmark can edit the curve through this pointer.
        std::shared_ptr<SampleSlotBuffers> buffers = std::make_shared<SampleSlotBuffers>();
        SamplePlayerVoice voice { parameters.data(), 0, "bench", buffers };
        juce::MemoryBlock wav;
        ThumpData sample;
        testvoices::VoiceStarter starter;
        juce::AudioBuffer<float> buffer { 2, block };
    };
}

// Notes played back to back in host blocks; per sample of output.
template <typename Setup>
static void renderNotesBackToBack (benchmark::State& state, Setup& setup)
{
    for (auto _ : state)
    {
        // Checked once per block, so a note that ends inside a block leaves the rest of it without
        // a new note.
        if (! setup.voice.isVoiceActive())
            setup.starter.start (&setup.voice);

        setup.buffer.clear();
        setup.voice.renderNextBlock (setup.buffer, 0, block);
        benchmark::DoNotOptimize (setup.buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * block);
}

// The worst block: a note that starts right after a curve edit takes the
// new curve over and renders its first block. The edit and its background
// bake, done by editAndWait, are not timed.
template <typename Setup, typename Edit>
static void noteStartsAfterCurveEdits (benchmark::State& state, Setup& setup, Edit&& editAndWait)
{
    for (int edit = 0; state.KeepRunning(); ++edit)
    {
        state.PauseTiming();
        // Heights step by 0.01 and wrap: edit 37 gives 0.37, edit 100 gives 0.0 again. Consecutive
        // edits therefore always differ.
        editAndWait ((double) (edit % 100) / 100.0);
        setup.buffer.clear();
        state.ResumeTiming();

        // Starts without an isVoiceActive check, since only one block of each note is rendered
        // before the next start.
        setup.starter.start (&setup.voice);
        setup.voice.renderNextBlock (setup.buffer, 0, block);
        benchmark::DoNotOptimize (setup.buffer.getReadPointer (0));
    }
}

// A spline-drawn drum note with the default curves, mono and stereo.
static void BM_MorviVoice (benchmark::State& state)
{
    MorviSetup setup;
    setup.parameters[MorviParameter::kStereo] = (double) state.range (0);
    renderNotesBackToBack (state, setup);
}

BENCHMARK (BM_MorviVoice)->Arg (0)->Arg (1);

static void BM_MorviNoteStartAfterCurveEdit (benchmark::State& state)
{
    MorviSetup setup;
    noteStartsAfterCurveEdits (state, setup, [&] (double y)
    {
        setup.amplitude[(size_t) CurveRecord::index (1, CurveRecord::y)] = y;
        setup.voice.reRenderAmplitude();
        setup.voice.getAmplitudeEnvelope().waitForBackgroundBakes (waitMs);
    });
}

// The fixed count bounds the untimed bakes too; 300 edits run through the 100 heights three times.
BENCHMARK (BM_MorviNoteStartAfterCurveEdit)->Unit (benchmark::kMicrosecond)->Iterations (300);

// A two-second stereo sample through its curve, EQ and distortion.
static void BM_SamplePlayerVoice (benchmark::State& state)
{
    SampleSetup setup;
    renderNotesBackToBack (state, setup);
}

BENCHMARK (BM_SamplePlayerVoice);

// The buffer with the new curve, prepared off the audio thread, is taken
// over at the note start.
static void BM_SampleNoteStartAfterCurveEdit (benchmark::State& state)
{
    SampleSetup setup;
    noteStartsAfterCurveEdits (state, setup, [&] (double y)
    {
        // Write the point first, then announce the change, then wait.
        setup.buffers->getCurveArea()[CurveRecord::index (1, CurveRecord::y)] = y;
        setup.buffers->curveChanged (false);
        setup.buffers->waitForCurve (waitMs);
    });
}

BENCHMARK (BM_SampleNoteStartAfterCurveEdit)->Unit (benchmark::kMicrosecond)->Iterations (300);
