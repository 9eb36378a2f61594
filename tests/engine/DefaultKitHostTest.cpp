#include "core/ProcessWide.h"
#include "engine/GranularBuffer.h"
#include "engine/HiHatVoice.h"
#include "engine/SnareVoice.h"
#include "engine/TomVoice.h"
#include "plugin/PluginProcessor.h"
#include "tests/engine/EngineFixture.h"
#include "tests/engine/VoiceMeasure.h"

#include <gtest/gtest.h>

// The default kit played through the host stand-in: kicks on slots 0-2,
// hi-hats on 3 and 4 (two notes each), toms on 5-7, the snare on 8 and the
// cymbal on 9. Each slot leaves on its own pair, channels 6 + 2 slot.
namespace
{
    constexpr int slotChannel (int slot) { return 6 + 2 * slot; }

    struct NoteCase
    {
        int note;
        int slot;
    };

    constexpr NoteCase defaultKit[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 3 }, { 5, 4 },
                                        { 6, 4 }, { 7, 5 }, { 8, 6 }, { 9, 7 }, { 10, 8 }, { 11, 9 } };

    double slotRms (const juce::AudioBuffer<float>& out, int slot, int from, int to)
    {
        return dsptest::rms (out.getReadPointer (slotChannel (slot)) + from, to - from);
    }
}

TEST (DefaultKitThroughTheHost, EveryNoteOfTheKitSoundsOnItsSlotAndInTheMainMix)
{
    for (const auto& c : defaultKit)
    {
        enginetest::Engine engine;
        const auto out = engine.host.render (22050, { enginetest::noteAt (0, c.note) });

        EXPECT_TRUE (dsptest::allFinite (out)) << c.note;
        EXPECT_GT (slotRms (out, c.slot, 0, 4410), 0.01) << "note " << c.note << " slot " << c.slot;
        EXPECT_GT (dsptest::rms (out.getReadPointer (0), 4410), 0.005) << "main mix, note " << c.note;

        for (int other = 0; other < kNumPlayableSlots; ++other)
        {
            if (other != c.slot)
            {
                EXPECT_EQ (slotRms (out, other, 0, 22050), 0.0) << "note " << c.note << " reached slot " << other;
            }
        }
    }
}

TEST (DefaultKitThroughTheHost, TheSlotsBuildTheirRealVoices)
{
    enginetest::Engine engine;
    auto& synth = *engine.synth;

    for (const int slot : { 3, 4 })
        for (const auto& voice : synth.getDrumSlot (slot).getVoices())
            EXPECT_NE (dynamic_cast<HiHatVoice*> (voice.get()), nullptr) << slot;

    for (const int slot : { 5, 6, 7 })
        for (const auto& voice : synth.getDrumSlot (slot).getVoices())
        {
            const auto& tom = *voice;
            EXPECT_EQ (typeid (tom), typeid (TomVoice)) << slot;
        }

    for (const auto& voice : synth.getDrumSlot (8).getVoices())
        EXPECT_NE (dynamic_cast<SnareVoice*> (voice.get()), nullptr);

    EXPECT_NE (synth.getDrumSlot (3).getFirstGranularBuffer()->getThump().name.find ("hat3"), std::string::npos);
    EXPECT_NE (synth.getDrumSlot (8).getFirstGranularBuffer()->getThump().name.find ("snare1"), std::string::npos);
    EXPECT_NE (synth.getDrumSlot (9).getFirstGranularBuffer()->getThump().name.find ("cymbal2"), std::string::npos);
}

// The hi-hat's second note plays it open: it rings on where the first note
// has died, and a closed note chokes a ringing open one.
TEST (DefaultKitThroughTheHost, TheHiHatsSecondNotePlaysOpenAndTheFirstChokesIt)
{
    enginetest::Engine closed, open, choked;
    auto* block = open.parameters() + blockStart (3);
    block[kHiHatOpenDecay] = 0.5;
    closed.parameters()[blockStart (3) + kHiHatOpenDecay] = 0.5;
    choked.parameters()[blockStart (3) + kHiHatOpenDecay] = 0.5;

    const auto closedOut = closed.host.render (44100, { enginetest::noteAt (0, 3) });
    const auto openOut = open.host.render (44100, { enginetest::noteAt (0, 4) });
    const auto chokedOut = choked.host.render (44100, { enginetest::noteAt (0, 4), enginetest::noteAt (4410, 3) });

    const double closedLate = slotRms (closedOut, 3, 8820, 13230);
    const double openLate = slotRms (openOut, 3, 8820, 13230);
    EXPECT_GT (openLate, 4.0 * closedLate);

    // After the choke only the closed note's short decay is left.
    EXPECT_LT (slotRms (chokedOut, 3, 4410 + 8820, 4410 + 13230), 0.5 * openLate);
}

TEST (DefaultKitThroughTheHost, ChangingAKickSlotToATomWritesTheTomsDefaults)
{
    enginetest::Engine engine;
    auto* block = engine.parameters() + blockStart (0);
    block[kTomDecay] = 0.77;
    block[20] = 0.33;

    engine.synth->getDrumSlot (0).setType (kTom);

    EXPECT_DOUBLE_EQ (block[kTomTune].load(), 0.4);
    EXPECT_DOUBLE_EQ (block[kTomNoise].load(), 0.2);
    EXPECT_DOUBLE_EQ (block[kTomDecay].load(), 0.77) << "the tom leaves its decay alone";
    EXPECT_DOUBLE_EQ (block[20].load(), 0.33) << "parameters the tom does not write keep their values";

    const auto out = engine.host.render (8820, { enginetest::noteAt (0, 0) });
    EXPECT_GT (slotRms (out, 0, 0, 8820), 0.01);
}

TEST (DefaultKitThroughTheHost, AHiHatSlotsVoicesShareOneTextureAndOneBankAndASnaresTexturesFollowEachOther)
{
    enginetest::Engine engine;
    auto& hat = engine.synth->getDrumSlot (3);
    const auto texture = hat.getFirstGranularBuffer();

    for (const auto& voice : hat.getVoices())
    {
        auto& hiHat = dynamic_cast<HiHatVoice&> (*voice);
        EXPECT_EQ (hiHat.getGranularBuffer(), texture);
        EXPECT_EQ (hiHat.getAnalogLayer().getBank(), dynamic_cast<HiHatVoice&> (*hat.getVoices().front()).getAnalogLayer().getBank());
    }

    auto& snare = engine.synth->getDrumSlot (8);
    std::vector<std::shared_ptr<GranularBuffer>> textures;

    for (const auto& voice : snare.getVoices())
        textures.push_back (dynamic_cast<SnareVoice&> (*voice).getGranularBuffer());

    ASSERT_EQ (textures.size(), 3u);
    EXPECT_NE (textures[0], textures[1]);

    for (const auto& t : textures)
        EXPECT_EQ (t->getNumFollowers(), 2);

    ASSERT_TRUE (textures[2]->setThumpByName ("snare4"));

    for (const auto& t : textures)
        EXPECT_NE (t->getThump().name.find ("snare4"), std::string::npos);
}

// The snare's textures follow one another; a rebuild of the slot must still
// free them all, as it frees the hi-hat's.
TEST (DefaultKitThroughTheHost, NoGrainTextureOutlivesARebuildOfItsSlot)
{
    enginetest::Engine engine;
    std::vector<std::weak_ptr<GranularBuffer>> textures;

    for (const int slot : { 3, 8, 9 })
    {
        auto& drumSlot = engine.synth->getDrumSlot (slot);

        for (const auto& voice : drumSlot.getVoices())
            if (auto* metal = dynamic_cast<HiHatVoice*> (voice.get()))
                textures.push_back (metal->getGranularBuffer());
            else if (auto* snare = dynamic_cast<SnareVoice*> (voice.get()))
                textures.push_back (snare->getGranularBuffer());
    }

    ASSERT_EQ (textures.size(), 9u);
    engine.host.render (2048, { enginetest::noteAt (0, 3), enginetest::noteAt (0, 10), enginetest::noteAt (0, 11) });

    for (const int slot : { 3, 8, 9 })
        engine.synth->getDrumSlot (slot).setType (kTom);

    for (const auto& texture : textures)
        EXPECT_TRUE (texture.expired());
}

TEST (DefaultKitThroughTheHost, TheGrainSourcesRoundTripThroughTheState)
{
    for (const bool prepareFirst : { true, false })
    {
        TestHost source;
        source.prepare (44100.0, 512);
        auto synth = source.tymba().getSynthesizer();
        ASSERT_TRUE (synth->getDrumSlot (3).getFirstGranularBuffer()->setThumpByName ("hat5"));
        ASSERT_TRUE (synth->getDrumSlot (8).getFirstGranularBuffer()->setThumpByName ("snare3"));
        ASSERT_TRUE (synth->getDrumSlot (9).getFirstGranularBuffer()->setThumpByName ("cymbal4"));
        const auto written = source.getState();

        TestHost restored;

        if (prepareFirst)
            restored.prepare (44100.0, 512);

        restored.setState (written);

        // A host may save again before it prepares: nothing is lost.
        EXPECT_EQ (restored.getState(), written) << prepareFirst;

        restored.prepare (44100.0, 512);
        auto restoredSynth = restored.tymba().getSynthesizer();

        for (const int slot : { 3, 8, 9 })
            EXPECT_EQ (restoredSynth->getDrumSlot (slot).getFirstGranularBuffer()->getThump().name,
                       synth->getDrumSlot (slot).getFirstGranularBuffer()->getThump().name) << slot << " " << prepareFirst;

        for (const auto& voice : restoredSynth->getDrumSlot (8).getVoices())
            EXPECT_NE (dynamic_cast<SnareVoice&> (*voice).getGranularBuffer()->getThump().name.find ("snare3"), std::string::npos);

        EXPECT_EQ (restored.getState(), written) << prepareFirst;
    }
}

// The process-wide rate flips between two instances at different rates;
// each voice takes its own instance's rate at its note start.
TEST (DefaultKitThroughTheHost, TwoInstancesAtDifferentRatesEachKeepTheirPitchAndDecay)
{
    enginetest::Engine first;
    TestHost second;
    second.useAllBuses();
    second.prepare (96000.0, 512);

    for (auto* block : { first.parameters() + blockStart (5), second.tymba().state().parameters + blockStart (5) })
    {
        block[kTomFm] = 0.0;
        block[kTomTuneRandom] = 0.0;
        block[kTomNoise] = 0.0;
        block[kTomDecayRandom] = 0.0;
        block[kTomDecay] = 0.5;
        block[kTomStereo] = 0.0;
    }

    juce::AudioBuffer<float> a (1, 44100), b (1, 96000);

    for (int block = 0; block < 44100 / 512; ++block)
    {
        const std::vector<TestHost::Midi> note { enginetest::noteAt (0, 7) };
        const auto& outA = first.host.process (512, block == 0 ? note : std::vector<TestHost::Midi> {});
        a.copyFrom (0, block * 512, outA, slotChannel (5), 0, 512);

        for (int half = 0; half < 2; ++half)
        {
            const auto& outB = second.process (512, block == 0 && half == 0 ? note : std::vector<TestHost::Midi> {});
            const int at = (2 * block + half) * 512;

            if (at + 512 <= b.getNumSamples())
                b.copyFrom (0, at, outB, slotChannel (5), 0, 512);
        }
    }

    const double pitchA = voicetest::strongestFrequency (a.getReadPointer (0), (int) (0.3 * 44100), (int) (0.6 * 44100), 44100.0, 60.0, 90.0);
    const double pitchB = voicetest::strongestFrequency (b.getReadPointer (0), (int) (0.3 * 96000), (int) (0.6 * 96000), 96000.0, 60.0, 90.0);
    EXPECT_NEAR (pitchA, 74.4, 0.5);
    EXPECT_NEAR (pitchB, 74.4, 0.5);

    const double earlyA = dsptest::rms (a.getReadPointer (0) + 4410, 4410), lateA = dsptest::rms (a.getReadPointer (0) + 30870, 4410);
    const double earlyB = dsptest::rms (b.getReadPointer (0) + 9600, 9600), lateB = dsptest::rms (b.getReadPointer (0) + 67200, 9600);
    EXPECT_NEAR (lateA / earlyA, lateB / earlyB, 0.1 * lateA / earlyA);
}
