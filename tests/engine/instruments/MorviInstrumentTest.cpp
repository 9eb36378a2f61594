/*
 * Checks what a slot of type kMorvi builds and how curves and parameters reach its voices. The
 * fixture wires up a slot and sets its type; tests then change a parameter or a curve, wait for
 * the background bakes of the envelopes and render notes from the voices directly. Without that
 * wait a test could measure a voice before its new curve is in place.
 */
#include "engine/instruments/MorviInstrument.h"

#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "engine/MorviVoice.h"
#include "tests/engine/CurveAreaFixtures.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/TestVoices.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 6;
    constexpr int waitMs = 20000;

    struct MorviSlot
    {
        MorviSlot()
        {
            setCurrentSampleRate (44100.0);
            slot.setIndex (kSlot);
            slot.setParameters (parameters.data());
            slot.setAggregator (std::make_shared<EventAggregator> ("morvi slot test"));
            // The type is set last because this call builds the voices, and the build reads the
            // parameters handed over above.
            slot.setType (kMorvi);
        }

        // Fetched from the slot at each call, so a test that sets the type again gets the objects
        // of the latest build.
        std::shared_ptr<MorviObjects> objects() { return MorviInstrument::objectsOf (slot); }
        // Each slot owns a run of kParametersPerSlot values in one shared array, and n counts from
        // the start of this slot's run.
        ParamValue& param (int n) { return parameters.data()[kSlot * kParametersPerSlot + n]; }

        // A failed ASSERT returns from this helper only; the test that called it carries on with
        // the failure recorded.
        void waitForBakes()
        {
            for (auto& voice : objects()->voices)
            {
                ASSERT_TRUE (voice->getPitchEnvelope().waitForBackgroundBakes (waitMs));
                ASSERT_TRUE (voice->getAmplitudeEnvelope().waitForBackgroundBakes (waitMs));
            }
        }

        // The samples of one note on one voice, until it ends.
        std::vector<float> play (MorviVoice& voice, int limit)
        {
            std::vector<float> out;
            juce::AudioBuffer<float> buffer (2, 512);
            starter.start (&voice, 1.0f);

            // The limit is checked between blocks, so the result is a whole number of 512-sample
            // blocks: a limit of 8000 gives 8192 samples if the voice lasts that long.
            while ((int) out.size() < limit && voice.isVoiceActive())
            {
                buffer.clear();
                voice.renderNextBlock (buffer, 0, 512);
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            }

            return out;
        }

        // Declared before the slot, so it is destroyed after the slot that was given a pointer
        // into it.
        dsptest::ParameterArray parameters;
        DrumSlot slot;
        testvoices::VoiceStarter starter;
    };

    // Searches from the end, because the last block of a finished note is padded with zeros. Gives
    // -1 when every sample is zero or there are none.
    int lastSounding (const std::vector<float>& samples)
    {
        for (int i = (int) samples.size() - 1; i >= 0; --i)
            if (samples[(size_t) i] != 0.0f)
                return i;

        return -1;
    }
}

TEST (MorviInstrument, BuildsThreeLinkedVoicesOnTheSlotsDefaultCurves)
{
    MorviSlot s;
    const auto objects = s.objects();
    ASSERT_NE (objects, nullptr);
    ASSERT_EQ (objects->voices.size(), 3u);
    EXPECT_EQ (s.slot.getMorviVoice(), objects->voices.back());

    // The areas hold the default chain before any page drew it.
    EXPECT_EQ (objects->amplitudeArea[(size_t) CurveRecord::index (1, CurveRecord::y)], 0.05);
    EXPECT_EQ (objects->pitchArea[(size_t) CurveRecord::index (2, CurveRecord::type)], 0.03);

    s.waitForBakes();

    for (auto& voice : objects->voices)
    {
        EXPECT_EQ (voice->getLengthInSamples(), 44320);
        const auto out = s.play (*voice, 50000);
        // Dividing by 100 leaves a tolerance: any last sounding sample from 44300 to 44399 passes,
        // since the fade to 0 may reach exact zeros a little before the end.
        EXPECT_EQ (lastSounding (out) / 100, 44319 / 100) << "the default amplitude curve falls to 0 at the end";
        EXPECT_TRUE (dsptest::allFinite (out.data(), (int) out.size()));
    }
}

TEST (MorviInstrument, ABuildFromADocumentsParametersBakesTheirLength)
{
    MorviSlot s;
    s.param (MorviParameter::kLength) = 0.25;
    // The length is stored before this second build, which has to pick it up. The last check of
    // the test shows that building with false leaves the stored value alone.
    s.slot.setType (kMorvi, false);
    s.waitForBakes();

    const int expected = (int) (44100.0f * MorviVoice::lengthSecondsFromValue (0.25));

    for (auto& voice : s.objects()->voices)
        EXPECT_EQ (voice->getLengthInSamples(), expected);

    EXPECT_EQ (s.param (MorviParameter::kLength).load(), 0.25);
}

TEST (MorviInstrument, CurvesFromADocumentAreClampedCopiedAndReachEveryVoice)
{
    MorviSlot s;
    auto amplitude = curvetest::flat (0.5);
    amplitude[(size_t) CurveRecord::index (1, CurveRecord::y)] = -1.0e6;  // hostile: would multiply by 1e6

    const auto* description = findInstrument (kMorvi);
    description->setCurve (s.slot, StateCurveKind::morviAmplitude, amplitude);
    description->setCurve (s.slot, StateCurveKind::morviPitch, curvetest::flat (0.0));
    s.waitForBakes();

    StateCurveArea readBack {};
    ASSERT_TRUE (description->getCurve (s.slot, StateCurveKind::morviAmplitude, readBack));
    // The area reads back with the extreme value still in it, so clamping applies to what the
    // voices play and not to the stored curve.
    EXPECT_EQ (readBack, curvetest::markedInUse (amplitude)) << "the document's area is kept as it came";
    // A curve kind that belongs to another instrument is refused.
    EXPECT_FALSE (description->getCurve (s.slot, StateCurveKind::sampleAmplitude, readBack));

    for (auto& voice : s.objects()->voices)
    {
        const auto out = s.play (*voice, 8000);
        const float peak = dsptest::peak (out.data(), 8000);
        EXPECT_LE (peak, 1.0f);
        EXPECT_GT (peak, 0.5f) << "from 0.5 at the start up to the top, clamped";
    }
}
