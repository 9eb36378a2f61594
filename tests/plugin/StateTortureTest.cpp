#include "tests/plugin/OutputChecks.h"
#include "tests/plugin/StateDocumentFixture.h"

#include "core/Random15.h"
#include "engine/DrumSlot.h"
#include "engine/instruments/InstrumentRegistry.h"
#include "tests/engine/CurveAreaFixtures.h"

#include <set>

// Whatever a host hands back as a state, the instance keeps playing, and the
// real state given after it restores everything exactly. (Documents whose
// numbers are hostile have tests of their own.)
using namespace statetest;

namespace
{
    // Where fillRandomState puts its sample player and its spline-drawn drum.
    constexpr int kSampleSlot = 3;
    constexpr int kMorviSlot = 4;

    struct Saved
    {
        Saved()
        {
            EXPECT_TRUE (userThump.replaceWithData (wav.getData(), wav.getSize()));
            source.prepare (44100.0, 256);
            fillRandomState (source.tymba(), 31, userThump);

            // The kit's sample player gets an embedded sample and a drawn
            // curve, its spline-drawn drum both of its curves.
            auto& synth = *source.tymba().getSynthesizer();
            ThumpData sample;
            ThumpData (wav.getData(), (int) wav.getSize(), "hit", {}).copyTo (sample);
            synth.getDrumSlot (kSampleSlot).setSample (sample);
            findInstrument (kSample)->setCurve (synth.getDrumSlot (kSampleSlot), StateCurveKind::sampleAmplitude, curvetest::ramp());
            findInstrument (kMorvi)->setCurve (synth.getDrumSlot (kMorviSlot), StateCurveKind::morviAmplitude, curvetest::flat (0.5));
            findInstrument (kMorvi)->setCurve (synth.getDrumSlot (kMorviSlot), StateCurveKind::morviPitch, curvetest::ramp());
            state = source.getState();
        }

        TempFolder temp;
        juce::File userThump = temp.file ("user thump.wav");
        juce::MemoryBlock wav = wavBytes (2500);
        TestHost source;
        juce::MemoryBlock state;
    };

    // A block with the whole kit struck, checked.
    void playChecked (TestHost& host, const std::string& where)
    {
        std::vector<TestHost::Midi> notes;

        for (int note = 0; note < 12; ++note)
            notes.push_back ({ note * 3, TestHost::noteOn (note) });

        for (int b = 0; b < 2; ++b)
        {
            const auto& out = host.process (256, b == 0 ? notes : std::vector<TestHost::Midi> {});
            ASSERT_EQ (torture::firstBadSample (out, 256), "") << where;
        }
    }
}

TEST (StateTorture, BrokenStatesThenTheRealOneRestoreEverythingExactly)
{
    Saved saved;
    const auto real = textOf (saved.state);
    ASSERT_GT (real.size(), 1000u);

    std::vector<std::pair<std::string, juce::MemoryBlock>> broken;

    // Truncated at lengths spread over the whole document, the first few bytes included.
    for (const size_t length : { size_t { 0 }, size_t { 1 }, size_t { 2 }, size_t { 5 }, size_t { 17 } })
        broken.push_back ({ "first " + std::to_string (length) + " bytes", blockOf (real.substr (0, length)) });

    for (int cut = 1; cut < 12; ++cut)
    {
        const size_t length = real.size() * (size_t) cut / 12 + (size_t) cut * 37;
        broken.push_back ({ "first " + std::to_string (length) + " bytes", blockOf (real.substr (0, length)) });
    }

    broken.push_back ({ "all but the last byte", blockOf (real.substr (0, real.size() - 1)) });

    // Random bytes, and the real document with random bytes written into it.
    Random15 random (77);

    for (int n = 0; n < 3; ++n)
    {
        std::string noise ((size_t) random.next() * 4 + 1, '\0');

        for (auto& c : noise)
            c = (char) (random.next() & 0xff);

        broken.push_back ({ "random bytes " + std::to_string (n), blockOf (noise) });

        auto damaged = real;

        for (int k = 0; k < 40; ++k)
            damaged[(size_t) random.next() * damaged.size() / (Random15::maxValue + 1)] = (char) (random.next() & 0xff);

        broken.push_back ({ "damaged document " + std::to_string (n), blockOf (damaged) });
    }

    TestHost host;
    host.useAllBuses();
    host.prepare (44100.0, 256);

    for (const auto& [what, bytes] : broken)
    {
        SCOPED_TRACE (what);
        host.setState (bytes);
        playChecked (host, what);

        host.setState (saved.state);
        expectSameState (saved.source.tymba(), host.tymba());
        ASSERT_EQ (textOf (host.getState()), real);
        playChecked (host, what + ", then the real state");
    }
}

TEST (StateTorture, SaveLoadSaveIsByteIdenticalWithEverySlotTypeSampleCurveAndPattern)
{
    Saved saved;
    const auto first = textOf (saved.state);

    // Every playable type appears in the saved kit, and some step of every
    // pattern is set.
    std::set<int> types;

    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        types.insert (saved.source.tymba().state().slotLayout.types[slot]);

    EXPECT_EQ (types.size(), 8u);

    ASSERT_EQ (saved.source.tymba().getSynthesizer()->getDrumSlot (kSampleSlot).getSampleLength(), 2500);
    EXPECT_NE (first.find ("param_thump_data_sample_" + std::to_string (kSampleSlot)), std::string::npos);

    TestHost second;
    second.prepare (44100.0, 256);
    second.setState (saved.state);
    const auto again = textOf (second.getState());
    EXPECT_EQ (again, first);

    // Once more through a third instance that was never prepared.
    TestHost third;
    third.setState (blockOf (again));
    EXPECT_EQ (textOf (third.getState()), first);
}
