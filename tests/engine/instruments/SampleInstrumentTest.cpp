/*
 * Checks how a slot of type kSample loads, stores and plays its sample. The three voices share one
 * set of buffers, so a sample or curve given to the slot once serves them all. Tests go in either
 * through the slot or through the instrument description's state hooks, and read back through the
 * slot, the hooks or a rendered note. A new curve is prepared in the background and has to be
 * waited for before a note is started.
 */
#include "engine/instruments/SampleInstrument.h"

#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/SampleSlotBuffers.h"
#include "tests/engine/CurveAreaFixtures.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/TestVoices.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 5;

    struct SampleSlot
    {
        SampleSlot()
        {
            setCurrentSampleRate (44100.0);
            slot.setIndex (kSlot);
            slot.setParameters (parameters.data());
            slot.setAggregator (std::make_shared<EventAggregator> ("sample slot test"));
            // Setting the type builds the voices, so the index, parameters and aggregator are in
            // place before it.
            slot.setType (kSample);
        }

        std::shared_ptr<SampleObjects> objects() { return SampleInstrument::objectsOf (slot); }

        // Outlives the slot, which holds a pointer into it, because members are destroyed in
        // reverse order.
        dsptest::ParameterArray parameters;
        DrumSlot slot;
    };
}

TEST (SampleInstrument, VoicesShareOneSampleAndTheSlotReportsIt)
{
    SampleSlot s;
    const auto objects = s.objects();
    ASSERT_NE (objects, nullptr);
    ASSERT_EQ (objects->voices.size(), 3u);

    for (auto& voice : objects->voices)
        EXPECT_EQ (voice->getBuffers(), objects->buffers);

    // Before a sample is loaded the slot reports length 0 and a null buffer, so callers have to
    // check the buffer.
    EXPECT_EQ (s.slot.getSampleLength(), 0);
    EXPECT_EQ (s.slot.getSampleBuffer(), nullptr);

    const auto wav = makeWav (makeDc (1234, 0.5f), 44100.0);
    ThumpData sample;
    ThumpData (wav.getData(), (int) wav.getSize(), "dc", {}).copyTo (sample);
    s.slot.setSample (sample);

    EXPECT_EQ (s.slot.getSampleLength(), 1234);
    ASSERT_NE (s.slot.getSampleBuffer(), nullptr);
    EXPECT_EQ (s.slot.getSampleBuffer()->getNumSamples(), 1234);
    EXPECT_EQ (s.slot.getSamplePlayerVoice()->getSample().name, "dc");
}

TEST (SampleInstrument, StateHooksCopyTheDocumentsBytesAndCurve)
{
    SampleSlot s;
    const auto* description = findInstrument (kSample);
    ASSERT_TRUE (description->hasSamplePlayer (s.slot));

    auto wav = makeWav (makeDc (3000, 0.25f), 44100.0);
    description->setSample (s.slot, wav, {});

    // The slot keeps its own bytes: the document's block may go.
    wav.fillWith (0);
    juce::MemoryBlock data;
    // Starts non-empty, so the check below proves that the hook clears the path of an embedded
    // sample.
    std::string path = "unchanged";
    ASSERT_TRUE (description->getSample (s.slot, data, path));
    // The expected bytes are made afresh because the first block has just been zeroed.
    EXPECT_EQ (data, makeWav (makeDc (3000, 0.25f), 44100.0));
    EXPECT_TRUE (path.empty());
    EXPECT_EQ (s.slot.getSampleLength(), 3000);

    // A second embedded sample without name or path still loads.
    description->setSample (s.slot, makeWav (makeDc (500, 0.25f), 44100.0), {});
    EXPECT_EQ (s.slot.getSampleLength(), 500);

    const auto curve = curvetest::ramp();
    description->setCurve (s.slot, StateCurveKind::sampleAmplitude, curve);
    StateCurveArea readBack {};
    ASSERT_TRUE (description->getCurve (s.slot, StateCurveKind::sampleAmplitude, readBack));
    // The curve comes back as given except for the mark that the area is in use, which the
    // expected side gets from markedInUse.
    EXPECT_EQ (readBack, curvetest::markedInUse (curve));
    EXPECT_FALSE (description->getCurve (s.slot, StateCurveKind::morviPitch, readBack));

    description->setSampleFolderIfEmpty (s.slot, "/samples");
    // The folder is already set by the call before, so this one must change nothing.
    description->setSampleFolderIfEmpty (s.slot, "/other");
    EXPECT_EQ (s.slot.getSamplePlayerVoice()->sourceFolder, "/samples");
}

TEST (SampleInstrument, ADrawnCurveReachesTheNextNoteThroughTheSlot)
{
    SampleSlot s;
    EXPECT_FALSE (s.slot.updateSampleEnvelope (nullptr)) << "no sample loaded";

    const auto wav = makeWav (makeDc (4000, 0.5f), 44100.0);
    ThumpData sample;
    ThumpData (wav.getData(), (int) wav.getSize(), "dc", {}).copyTo (sample);
    s.slot.setSample (sample);

    const auto half = curvetest::flat (0.5);
    ASSERT_TRUE (s.slot.updateSampleEnvelope (half.data()));
    // Starting the note before the curve is ready could play it with the previous one.
    ASSERT_TRUE (s.objects()->buffers->waitForCurve (20000));

    // Any voice but the one the slot hands out would do; what counts is that the curve reaches
    // voices through the shared buffers.
    auto& voice = *s.objects()->voices[1];
    testvoices::VoiceStarter starter;
    starter.start (&voice, 1.0f);
    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    voice.renderNextBlock (out, 0, 512);
    // The level 0.5 times the curve 0.5 gives 0.25, and the one-channel sample sounds equally on
    // both outputs.
    EXPECT_NEAR (out.getSample (0, 100), 0.25f, 1e-3f);
    EXPECT_NEAR (out.getSample (1, 100), 0.25f, 1e-3f);
}
