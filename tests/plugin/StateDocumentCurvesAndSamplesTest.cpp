/*
 * Saves the state of one plug-in instance, loads it into a fresh one and plays a note there, so
 * that document, slots, voices and envelopes are checked together. Samples travel either embedded
 * in the document or as a file path, and curves are set and read back through the instrument's
 * description. Most results are judged by where the sound ends, since that shows sample length,
 * sample rate and curve at once. Envelopes are baked in the background, so the tests with drawn
 * curves wait for that before they play.
 */
#include "plugin/PluginProcessor.h"
#include "core/ParameterLayout.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/MorviVoice.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "engine/instruments/MorviInstrument.h"
#include "testhost/TestHost.h"
#include "tests/engine/CurveAreaFixtures.h"
#include "tests/engine/DspTestSignals.h"
#include "tests/engine/WavFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

// The curves and samples of a state document, through the whole plug-in and
// its real engine: what one instance saves, another plays.
namespace
{
    constexpr int kSampleSlot = 4;
    constexpr int kMorviSlot = 6;
    constexpr int waitMs = 20000;

    // A plug-in with all buses on, prepared at 44.1 kHz. Tests use one to save and another to
    // load, so nothing but the document can carry the sound across.
    struct Instance
    {
        // The slot types are written before prepare because the first preparation builds the
        // voices. With no list the default types stay, and a loaded document has to change them.
        explicit Instance (std::initializer_list<std::pair<int, int>> types = {})
        {
            host.useAllBuses();

            for (const auto& [slot, type] : types)
                host.tymba().state().slotLayout.types[slot] = type;

            host.prepare (44100.0, 512);
        }

        DrumSlot& slot (int n) { return host.tymba().getSynthesizer()->getDrumSlot (n); }

        // A note on a slot, rendered; the slot's own output pair, before pan,
        // volume and the buses.
        juce::AudioBuffer<float> playSlot (int n, int samples)
        {
            // Looked up rather than fixed, because a slot's note moves with the types of the slots
            // before it.
            const int note = host.tymba().state().slotLayout.noteOffsets[n];
            const auto all = host.render (samples, { { 0, TestHost::noteOn (note) } });
            juce::AudioBuffer<float> out (2, samples);

            // A bus has two channels. With the first drum on bus 3, slot 4 is read from channels
            // 14 and 15.
            for (int c = 0; c < 2; ++c)
                out.copyFrom (c, 0, all, (kFirstSlotOutputBus + n) * 2 + c, 0, samples);

            return out;
        }

        TestHost host;
    };

    ThumpData ownedSample (const juce::MemoryBlock& wav)
    {
        ThumpData sample;
        // The object built on the WAV bytes is a temporary that ends with this statement; copyTo
        // fills the one that is returned.
        ThumpData (wav.getData(), (int) wav.getSize(), "dc", {}).copyTo (sample);
        return sample;
    }

    // Searches the left channel backwards for a sample that is not exactly zero. The sounding
    // length is the result plus one, and silence gives -1.
    int lastSounding (const juce::AudioBuffer<float>& audio)
    {
        for (int i = audio.getNumSamples() - 1; i >= 0; --i)
            if (audio.getSample (0, i) != 0.0f)
                return i;

        return -1;
    }

    // Edits a saved state as XML, which must be well formed, since parse returns null otherwise.
    // Removal comes last, so a name in both lists ends up removed.
    juce::MemoryBlock withAttributes (const juce::MemoryBlock& state, std::initializer_list<std::pair<const char*, juce::String>> set,
                                      std::initializer_list<const char*> removed)
    {
        auto root = juce::XmlDocument::parse (state.toString());

        for (const auto& [name, value] : set)
            root->setAttribute (name, value);

        for (const auto* name : removed)
            root->removeAttribute (name);

        const auto text = root->toString();
        // The block copies the bytes, so it stays valid after the string is gone.
        return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}

TEST (StateDocumentCurvesAndSamples, AnEmbeddedSampleAndItsCurvePlayInTheNextInstance)
{
    Instance saved ({ { kSampleSlot, kSample } });
    saved.slot (kSampleSlot).setSample (ownedSample (makeWav (makeDc (5000, 0.5f), 44100.0)));
    findInstrument (kSample)->setCurve (saved.slot (kSampleSlot), StateCurveKind::sampleAmplitude, curvetest::ramp());

    const auto state = saved.host.getState();
    EXPECT_TRUE (juce::XmlDocument::parse (state.toString())->hasAttribute ("param_thump_data_sample_4"));

    Instance loaded;
    loaded.host.setState (state);
    auto& slot = loaded.slot (kSampleSlot);
    ASSERT_EQ (slot.getType(), kSample);
    EXPECT_EQ (slot.getSampleLength(), 5000);

    StateCurveArea curve {};
    ASSERT_TRUE (findInstrument (kSample)->getCurve (slot, StateCurveKind::sampleAmplitude, curve));
    // The curve comes back marked as in use, so the drawn one is marked as well before they are
    // compared.
    EXPECT_EQ (curve, curvetest::markedInUse (curvetest::ramp()));

    // File and host both run at 44.1 kHz, so 5000 frames end at index 4999. Frame 2500 is the
    // middle of the ramp, where 0.5 is halved to 0.25.
    const auto out = loaded.playSlot (kSampleSlot, 8192);
    EXPECT_NEAR (out.getSample (0, 0), 0.5f, 1e-3f);
    EXPECT_NEAR (out.getSample (1, 2500), 0.25f, 1e-3f) << "the ramp halves it at half length, on both channels";
    EXPECT_EQ (lastSounding (out), 4999);
}

TEST (StateDocumentCurvesAndSamples, ASampleNamedByAnAbsolutePathPlays)
{
    // Picks a folder name that is not taken yet, so deleting the folder at the end cannot remove
    // anything else.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("tymba-state-sample", "");
    const auto file = writeFileIn (folder, "kit.wav", makeWav (makeDc (3000, 0.25f), 48000.0));

    Instance saved ({ { kSampleSlot, kSample } });
    // The embedded data is taken out, which leaves the path as the one source of the sample.
    const auto document = withAttributes (saved.host.getState(), { { "param_thump_path_sample_4", file.getFullPathName() } },
                                          { "param_thump_data_sample_4" });

    Instance loaded;
    loaded.host.setState (document);
    auto* voice = loaded.slot (kSampleSlot).getSamplePlayerVoice().get();
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice->getSample().name, "kit");
    // 3000 × 44100 / 48000 = 2756.25, of which the whole frames count.
    EXPECT_EQ (loaded.slot (kSampleSlot).getSampleLength(), 2756) << "3000 frames at 48 kHz, played at 44.1 kHz";

    const auto out = loaded.playSlot (kSampleSlot, 4096);
    EXPECT_NEAR (out.getSample (0, 100), 0.25f * 0.999f, 0.01f);
    EXPECT_EQ (lastSounding (out) + 1, 2756);

    folder.deleteRecursively();
}

TEST (StateDocumentCurvesAndSamples, DrawnCurvesAndTheLengthOfASplineDrawnDrumComeBack)
{
    Instance saved ({ { kMorviSlot, kMorvi } });
    auto& parameters = saved.host.tymba().state().parameters;
    parameters[blockStart (kMorviSlot) + MorviParameter::kLength] = 0.0;   // 10 ms
    parameters[blockStart (kMorviSlot) + MorviParameter::kTopPitch] = 0.5;

    const auto* description = findInstrument (kMorvi);
    description->setCurve (saved.slot (kMorviSlot), StateCurveKind::morviAmplitude, curvetest::flat (0.5));
    description->setCurve (saved.slot (kMorviSlot), StateCurveKind::morviPitch, curvetest::flat (0.0));
    const auto state = saved.host.getState();

    Instance loaded;
    loaded.host.setState (state);
    auto& slot = loaded.slot (kMorviSlot);
    ASSERT_EQ (slot.getType(), kMorvi);

    StateCurveArea curve {};
    ASSERT_TRUE (description->getCurve (slot, StateCurveKind::morviAmplitude, curve));
    EXPECT_EQ (curve, curvetest::markedInUse (curvetest::flat (0.5)));

    // Every voice is checked, as the test does not choose which one plays the note. Without the
    // wait it could be rendered before the drawn curves are ready.
    for (auto& voice : MorviInstrument::objectsOf (slot)->voices)
    {
        ASSERT_TRUE (voice->getAmplitudeEnvelope().waitForBackgroundBakes (waitMs));
        ASSERT_TRUE (voice->getPitchEnvelope().waitForBackgroundBakes (waitMs));
        // 10 ms at 44.1 kHz is 441 samples, so the last one heard below is index 440.
        EXPECT_EQ (voice->getLengthInSamples(), 441);
    }

    const auto out = loaded.playSlot (kMorviSlot, 4096);
    EXPECT_EQ (lastSounding (out), 440);
    EXPECT_NEAR (dsptest::peak (out.getReadPointer (0), 441), 0.5f, 0.01f);
    EXPECT_TRUE (dsptest::allFinite (out.getReadPointer (0), 4096));
}

// The voices are built and take their length while the host's first
// preparation sets its rate: the note still lasts the length at that rate.
TEST (StateDocumentCurvesAndSamples, ASplineDrawnDrumPreparedAt48kHzLastsItsLengthThere)
{
    // Not an Instance, because that would make 44.1 kHz the first rate to be prepared.
    TestHost host;
    host.useAllBuses();
    host.tymba().state().slotLayout.types[kMorviSlot] = kMorvi;
    host.prepare (48000.0, 512);

    auto& slot = host.tymba().getSynthesizer()->getDrumSlot (kMorviSlot);
    const auto voices = MorviInstrument::objectsOf (slot)->voices;

    // The rate change reaches the voices on the audio thread; their timers
    // follow it on the message thread.
    host.process (512);
    // 48240 samples at 48 kHz are 1.005 s, the length at the default setting of 0.5; a voice still
    // working at 44.1 kHz would have about 44320. Messages must be pumped here, or the timers
    // would not run.
    ASSERT_TRUE (TestHost::pumpMessagesUntil ([&]
    {
        return std::all_of (voices.begin(), voices.end(), [] (const auto& v) { return v->getLengthInSamples() == 48240; });
    }, waitMs));

    // Comes after the lengths have settled, so that the bakes waited for belong to the new rate.
    for (auto& voice : voices)
        ASSERT_TRUE (voice->getAmplitudeEnvelope().waitForBackgroundBakes (waitMs)
                     && voice->getPitchEnvelope().waitForBackgroundBakes (waitMs));

    const int note = host.tymba().state().slotLayout.noteOffsets[kMorviSlot];
    const auto all = host.render (60000, { { 0, TestHost::noteOn (note) } });
    juce::AudioBuffer<float> out (1, 60000);
    out.copyFrom (0, 0, all, (kFirstSlotOutputBus + kMorviSlot) * 2, 0, 60000);
    // Compares whole hundreds, so an end anywhere from 48200 to 48299 passes.
    EXPECT_EQ (lastSounding (out) / 100, 48239 / 100);
}
