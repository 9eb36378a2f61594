/*
 * Renders short blocks through a test host and compares samples, counters and recorded events with
 * values worked out by hand. Voices of constant level mostly stand in for the instruments, so an
 * expected sample is a plain product of voice level, pan gain, volume and bus gain. Input arrives
 * as MIDI passed to a block, as direct writes to the shared state or parameters, or as events on
 * the aggregator. A direct write to the layout shows in the note map only after a rebuild. Work
 * that an event or the audio thread puts off is done by the next block or by calling timerCallback
 * by hand.
 */
#include "EngineFixture.h"

#include "core/ProcessWide.h"
#include "engine/instruments/InstrumentRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;
using namespace testvoices;

namespace
{
    // Writes the types straight into the shared state, so no type-change event is sent and the
    // slots keep the voices they hold. Slots past the end of the list keep their earlier type.
    void setLayout (Engine& engine, const std::vector<int>& types)
    {
        auto& layout = engine.host.tymba().state().slotLayout;

        for (size_t i = 0; i < types.size(); ++i)
            layout.types[i] = types[i];

        // The map is built from the offsets, so they must be brought up to date first; the other
        // way round it would still show the previous layout.
        updateNoteOffsets (layout);
        engine.synth->rebuildNoteMap();
    }

    float sampleOf (const juce::AudioBuffer<float>& buffer, int channel, int index)
    {
        return buffer.getSample (channel, index);
    }

    // Compares with exact zero over the whole block, so the faintest leak from another channel
    // fails.
    bool silent (const juce::AudioBuffer<float>& buffer, int channel)
    {
        return buffer.getMagnitude (channel, 0, buffer.getNumSamples()) == 0.0f;
    }
}

TEST (Synthesizer, DefaultLayoutNoteMap)
{
    Engine engine;
    // A hi-hat owns two notes and the other types one. The hi-hats in slots 3 and 4 therefore take
    // notes 3-4 and 5-6, ten slots fill notes 0 to 11, and the rest of the 24 stay at -1.
    const int expected[kNumNotes] = { 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9,
                                      -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };

    for (int note = 0; note < kNumNotes; ++note)
        EXPECT_EQ (engine.synth->getNoteMapEntry (note), expected[note]) << "note " << note;
}

TEST (Synthesizer, NotesReachTheSlotThatOwnsThemModulo24)
{
    const std::vector<int> defaults { kKick, kKick, kKick, kHiHat, kHiHat, kTom, kTom, kTom, kSnare, kCymbal };
    const std::vector<int> allToms (10, kTom);
    // A hi-hat in slot 9 starts at note 11. Its second note would be 12, which the cases below
    // expect to stay unmapped.
    auto hiHatLast = defaults;
    hiHatLast[9] = kHiHat;

    struct Case { const std::vector<int>* layout; int note; int slot; };
    // Worked examples: 127 modulo 24 is 7, the first tom in slot 5; 35 becomes 11, the cymbal in
    // slot 9. With ten toms each slot owns one note, so 29 becomes 5 and plays slot 5, while note
    // 10 has no owner.
    const Case cases[] = {
        { &defaults, 0, 0 }, { &defaults, 2, 2 }, { &defaults, 3, 3 }, { &defaults, 4, 3 },
        { &defaults, 5, 4 }, { &defaults, 6, 4 }, { &defaults, 7, 5 }, { &defaults, 11, 9 },
        { &defaults, 12, -1 }, { &defaults, 23, -1 }, { &defaults, 27, 3 }, { &defaults, 35, 9 },
        { &defaults, 127, 5 }, { &defaults, 12 + 24, -1 }, { &allToms, 9, 9 }, { &allToms, 10, -1 }, { &allToms, 24 + 5, 5 },
        { &hiHatLast, 11, 9 }, { &hiHatLast, 12, -1 },
    };

    Engine engine;
    std::vector<std::vector<std::shared_ptr<BaseVoice>>> voices;

    // The voices go in once and outlive the layout changes. They last 16 samples, so one started
    // at sample 5 ends at 21, inside its 64-sample block, and is free again for the next case.
    for (int slot = 0; slot < kNumPlayableSlots; ++slot)
        voices.push_back (engine.inject (slot, 0.01f, 0.01f, 16));

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("note " + std::to_string (c.note));
        setLayout (engine, *c.layout);

        // The start counters run on through all cases, so only the difference across one block
        // tells which slot this note reached.
        std::vector<int> before;
        for (const auto& slotVoices : voices)
            before.push_back (startsOf (slotVoices));

        engine.host.process (64, { noteAt (5, c.note) });

        for (int slot = 0; slot < kNumPlayableSlots; ++slot)
            EXPECT_EQ (startsOf (voices[(size_t) slot]) - before[(size_t) slot], slot == c.slot ? 1 : 0) << "slot " << slot;
    }
}

TEST (Synthesizer, EveryNoteOnIsAnnouncedWithItsNoteModulo24)
{
    Engine engine;
    EventRecorder recorder (engine.host.tymba().getEventAggregator(), { kEventNotePlayed });

    // By the remainder, 27 becomes 3 and 60 becomes 12, while 20 stays as it is. Under the default
    // layout 20 and 12 belong to no slot.
    engine.host.process (256, { noteAt (0, 27), noteAt (10, 20), noteAt (20, 60), { 30, TestHost::noteOff (27) },
                                noteAt (40, 61, 0.0f) });

    // An unmapped note is announced too; a note-off and a velocity-0 note-on are not notes.
    EXPECT_EQ (recorder.valuesOf (kEventNotePlayed), (std::vector<int> { 3, 20, 12 }));
}

TEST (Synthesizer, ANoteOnAndItsNoteOffInOneBlockStillPlay)
{
    Engine engine;
    engine.setPanAndVolume (0, 0.5, 1.0);
    // With 1500 samples from offset 10 the voice sounds from sample 10 to 1509. The note-off at 20
    // must not shorten that, since a stop with tail-off lets a level voice play on.
    engine.inject (0, 0.5f, 0.5f, 1500);

    const auto out = engine.host.render (2048, { noteAt (10, 0), { 20, TestHost::noteOff (0) } });

    // Slot 0's own pair, before pan and volume.
    EXPECT_EQ (sampleOf (out, 6, 9), 0.0f);
    EXPECT_FLOAT_EQ (sampleOf (out, 6, 10), 0.5f);
    EXPECT_FLOAT_EQ (sampleOf (out, 7, 1509), 0.5f);
    EXPECT_EQ (sampleOf (out, 6, 1510), 0.0f);
    // The main mix carries the level after the gains: 0.5 x 0.5 at centre pan and full volume.
    EXPECT_NEAR (sampleOf (out, 0, 1000), 0.25f, 1.0e-6f);
}

TEST (Synthesizer, PanLawAndVolumeSetTheSlotGains)
{
    const float h = std::sqrt (0.5f);
    struct Case { double pan, volume; float left, right; };
    const Case cases[] = {
        { 0.5, 1.0, 0.5f, 0.5f }, { 0.0, 1.0, h, 0.0f }, { 1.0, 1.0, 0.0f, h },
        { 0.25, 0.5, std::sqrt (0.75f) * 0.5f * h, 0.5f * 0.5f * h }, { 0.5, 0.0, 0.0f, 0.0f },
        { 0.5, 2.0, 1.0f, 1.0f },
        { -0.5, 1.0, h, 0.0f }, { 1.5, 1.0, 0.0f, h },  // out of range, as a state document may hold
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("pan " + std::to_string (c.pan) + " volume " + std::to_string (c.volume));
        Engine engine;
        engine.setPanAndVolume (2, c.pan, c.volume);
        engine.inject (2, 0.25f, 0.25f);

        const auto& out = engine.host.process (256, { noteAt (0, 2) });

        // The stored gains are checked apart from the rendered samples, so a failure shows whether
        // the pan law or the mixing is off.
        EXPECT_NEAR (engine.instrument (2).gainLeft.load(), c.left, 1.0e-6f);
        EXPECT_NEAR (engine.instrument (2).gainRight.load(), c.right, 1.0e-6f);
        EXPECT_NEAR (sampleOf (out, 0, 100), 0.25f * c.left, 1.0e-6f);
        EXPECT_NEAR (sampleOf (out, 1, 100), 0.25f * c.right, 1.0e-6f);

        // The slots that no note reaches keep their gains.
        EXPECT_EQ (engine.instrument (10).gainLeft.load(), 1.0f);
        EXPECT_EQ (engine.instrument (11).gainRight.load(), 1.0f);
    }
}

// Channels come in pairs: main, group 1, group 2, then the slots from channel 6, so slot n starts
// at 6 + 2n and slot 3 at 12.
TEST (Synthesizer, OutputChannelsCarryMainMixGroupsAndSlots)
{
    Engine engine;
    engine.setPanAndVolume (0, 0.5, 1.0);
    engine.setPanAndVolume (3, 0.5, 1.0);
    engine.inject (0, 0.1f, 0.2f);  // routed to group 1
    engine.inject (3, 0.3f, 0.4f);  // routed to group 2

    // Group 2 raised by its drive (1.5): its output is after bus processing,
    // the slot's own output before it.
    engine.parameters()[kGroup2Block * kParametersPerSlot + GroupBus::kDrive] = 1.0;
    // The drive was written straight into the parameter array. This call passes the change on to
    // the group bus before the block renders.
    engine.synth->parametersChanged (kGroup2Block);

    const auto& out = engine.host.process (512, { noteAt (0, 0), noteAt (0, 3) });
    ASSERT_EQ (out.getNumChannels(), 32);

    struct Expect { int channel; float level; };
    // Slot 3 on the left: 0.3 x 0.5 pan gain is 0.15, and the drive of 1.5 makes it 0.225. Slot 0
    // adds 0.1 x 0.5 = 0.05, so the main mix holds 0.275. The main mix thus takes the groups after
    // their drive.
    const Expect expected[] = {
        { 0, 0.05f + 0.225f }, { 1, 0.1f + 0.3f },  // main mix
        { 2, 0.05f }, { 3, 0.1f },                  // group 1
        { 4, 0.225f }, { 5, 0.3f },                 // group 2, after its drive
        { 6, 0.1f }, { 7, 0.2f },                   // slot 0, before pan and volume
        { 12, 0.3f }, { 13, 0.4f },                 // slot 3
    };

    for (const auto& e : expected)
    {
        // The first and last samples are both checked, so a gain that fades in or a block that
        // stops short would show.
        EXPECT_NEAR (sampleOf (out, e.channel, 0), e.level, 1.0e-6f) << "channel " << e.channel;
        EXPECT_NEAR (sampleOf (out, e.channel, 511), e.level, 1.0e-6f) << "channel " << e.channel;
    }

    // Channels 0 to 7 are all covered above. From 8 on only slot 3's pair may sound, which rules
    // out spill into a neighbouring slot's output.
    for (int channel = 8; channel < 32; ++channel)
    {
        if (channel != 12 && channel != 13)
        {
            EXPECT_TRUE (silent (out, channel)) << "channel " << channel;
        }
    }
}

TEST (Synthesizer, GroupRoutingFollowsTheInstrumentBuffer)
{
    Engine engine;
    engine.setPanAndVolume (0, 0.5, 1.0);
    engine.inject (0, 0.2f, 0.2f);

    auto& out1 = engine.host.process (256, { noteAt (0, 0) });
    EXPECT_NEAR (sampleOf (out1, 2, 100), 0.1f, 1.0e-6f);
    EXPECT_TRUE (silent (out1, 4));

    // The routing is read again for every block: the voice started in the first block moves to
    // group 2 without a new note, and its share of the main mix stays at 0.1.
    engine.instrument (0).group = 1;
    const auto& out2 = engine.host.process (256);
    EXPECT_TRUE (silent (out2, 2));
    EXPECT_NEAR (sampleOf (out2, 4, 100), 0.1f, 1.0e-6f);
    EXPECT_NEAR (sampleOf (out2, 0, 100), 0.1f, 1.0e-6f);

    // Any group other than 0 feeds group 2.
    engine.instrument (0).group = 7;
    const auto& out3 = engine.host.process (256);
    EXPECT_NEAR (sampleOf (out3, 5, 100), 0.1f, 1.0e-6f);

    // The default routing: slots 0-2 to group 1, the others to group 2.
    for (int slot = 1; slot < kNumSlots; ++slot)
        EXPECT_EQ (engine.instrument (slot).group.load(), slot < 3 ? 0 : 1) << slot;
}

TEST (Synthesizer, OnlyTheMainPairGetsTheFullMainMix)
{
    // Without the extra outputs there are two channels, and both groups must still reach them: 0.1
    // x 0.5 + 0.3 x 0.5 = 0.2 on the left, 0.2 x 0.5 + 0.4 x 0.5 = 0.3 on the right.
    Engine engine (false);
    engine.setPanAndVolume (0, 0.5, 1.0);
    engine.setPanAndVolume (3, 0.5, 1.0);
    engine.inject (0, 0.1f, 0.2f);
    engine.inject (3, 0.3f, 0.4f);

    const auto& out = engine.host.process (256, { noteAt (0, 0), noteAt (0, 3) });
    ASSERT_EQ (out.getNumChannels(), 2);
    EXPECT_NEAR (sampleOf (out, 0, 100), 0.2f, 1.0e-6f);
    EXPECT_NEAR (sampleOf (out, 1, 100), 0.3f, 1.0e-6f);
}

TEST (Synthesizer, DisabledBusesAreSkippedWithoutShiftingTheOthers)
{
    TestHost host;
    auto layout = host.processor().getBusesLayout();

    // Bus 0 is the main pair, buses 1 and 2 are the groups and bus 3 + n is slot n, so 2 and 6
    // leave group 2 and slot 3. Disabled buses take up no channels, which puts these at 2-3 and
    // 4-5.
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
        layout.outputBuses.getReference (bus) = (bus == 2 || bus == 6) ? juce::AudioChannelSet::stereo()
                                                                        : juce::AudioChannelSet::disabled();
    ASSERT_TRUE (host.setLayout (layout));
    host.prepare (44100.0, 256);

    auto* synth = host.tymba().getSynthesizer().get();
    auto* parameters = host.tymba().getParameters();
    synth->getDrumSlot (3).installVoices (kTom, levelVoices (3, parameters, 0.3f, 0.4f));

    // Main pair, then group 2, then drum 4 (slot 3).
    const auto& out = host.process (256, { noteAt (0, 3) });
    ASSERT_EQ (out.getNumChannels(), 6);
    EXPECT_NEAR (sampleOf (out, 4, 100), 0.3f, 1.0e-6f);
    EXPECT_NEAR (sampleOf (out, 5, 100), 0.4f, 1.0e-6f);
    // No pan or volume is set here, so the mixed outputs are checked only for carrying sound, not
    // for a level.
    EXPECT_FALSE (silent (out, 2));
    EXPECT_FALSE (silent (out, 0));
}

TEST (Synthesizer, ABlockOf8096RendersWholeAndALongerOneInPieces)
{
    // The host is prepared for 8097 samples so that both block sizes stay within the announced
    // maximum.
    Engine engine (true, 8097);
    engine.setPanAndVolume (0, 0.5, 1.0);
    engine.inject (0, 0.2f, 0.2f);

    const auto& rendered = engine.host.process (8096, { noteAt (0, 0) });
    EXPECT_NEAR (sampleOf (rendered, 0, 8095), 0.1f, 1.0e-6f);
    EXPECT_NEAR (sampleOf (rendered, 6, 8095), 0.2f, 1.0e-6f);

    // The note plays on into the second piece, on every output it feeds.
    const auto& longer = engine.host.process (8097);
    ASSERT_EQ (longer.getNumChannels(), 32);
    EXPECT_NEAR (sampleOf (longer, 0, 8095), 0.1f, 1.0e-6f);
    // Sample 8095 is the last of the first piece and 8096 is the only one of the second, so this
    // catches a second piece that is dropped or written to the wrong place.
    EXPECT_NEAR (sampleOf (longer, 0, 8096), 0.1f, 1.0e-6f);
    EXPECT_NEAR (sampleOf (longer, 6, 8096), 0.2f, 1.0e-6f);
    EXPECT_TRUE (silent (longer, 8)) << "the other slots stay silent";
}

TEST (Synthesizer, SendsAtZeroAddNothing)
{
    Engine engine;
    engine.setPanAndVolume (0, 0.5, 1.0);
    engine.inject (0, 0.2f, 0.2f);

    for (const int index : { 1000, 1050, 1001, 1051 })
        engine.parameters()[index] = 0.0;

    const auto& out = engine.host.process (256, { noteAt (0, 0) });
    // 0.2 x 0.5 is the slot's own share. Anything the sends added would lift the sample above it.
    EXPECT_NEAR (sampleOf (out, 0, 200), 0.1f, 1.0e-6f);
}

TEST (Synthesizer, ParameterBlocksOutsideTheSlotsAndBusesAreIgnored)
{
    Engine engine;
    auto& layout = engine.host.tymba().state().slotLayout;

    // Offsets changed behind the map's back: only a handled block rebuilds it.
    layout.types[0] = kHiHat;
    updateNoteOffsets (layout);

    // None of these blocks may rebuild the map, so note 1 still belongs to slot 1.
    engine.synth->parametersChanged (15);
    engine.synth->parametersChanged (12);
    engine.synth->parametersChanged (23);
    engine.synth->parametersChanged (-2);
    EXPECT_EQ (engine.synth->getNoteMapEntry (1), 1);

    // Block 3 is a slot, and handling it rebuilds the whole map, not just that slot's part. Slot 0
    // is now a hi-hat with notes 0 and 1, so note 1 moves to slot 0.
    engine.synth->parametersChanged (3);
    EXPECT_EQ (engine.synth->getNoteMapEntry (1), 0);
}

TEST (Synthesizer, PreparationBuildsTheLayoutOnceAndKeepsSlotsAlreadyBuilt)
{
    TestHost host;
    auto* synth = host.tymba().getSynthesizer().get();
    auto* parameters = host.tymba().getParameters();

    for (int slot = 0; slot < kNumSlots; ++slot)
        EXPECT_FALSE (synth->getDrumSlot (slot).hasBeenBuilt());

    // Built before the first preparation, as a state document does.
    auto early = levelVoices (5, parameters, 0.1f, 0.1f);
    synth->getDrumSlot (5).installVoices (kTom, early);

    host.prepare (44100.0, 256);
    // Comparing the pointers shows that the very voice installed earlier is still there, not an
    // equal one built anew by the preparation.
    EXPECT_EQ (synth->getDrumSlot (5).getVoices().front(), early.front());
    EXPECT_EQ (synth->getSlotType (0), kKick);
    EXPECT_EQ (synth->getSlotType (3), kHiHat);
    EXPECT_EQ (synth->getSlotType (11), kTom);
    EXPECT_NE (synth->getDrumSlot (0).getKickBuffer(), nullptr);

    // Slot 6 was built by the first preparation. The same address after the second shows that its
    // voices were not rebuilt.
    const auto* slot6Voice = synth->getDrumSlot (6).getVoices().front().get();
    host.prepare (44100.0, 256);
    EXPECT_EQ (synth->getDrumSlot (6).getVoices().front().get(), slot6Voice);
}

TEST (Synthesizer, AnAuditionPlaysTheSlotsFirstNoteAtTheNextBlockWithoutAnnouncingIt)
{
    Engine engine;
    auto slot4 = engine.inject (4, 0.1f, 0.1f, 16);
    auto slot0 = engine.inject (0, 0.1f, 0.1f, 16);
    EventRecorder recorder (engine.host.tymba().getEventAggregator(), { kEventNotePlayed });
    auto aggregator = engine.host.tymba().getEventAggregator();

    // The event only leaves a request behind. The slot starts when the audio side renders its next
    // block, hence no starts until process has run.
    aggregator->publishGuarded (kEventAuditionSlot, 4, false);
    EXPECT_EQ (startsOf (slot4), 0);
    engine.host.process (64);
    EXPECT_EQ (startsOf (slot4), 1);

    // Out of range: note 0.
    aggregator->publishGuarded (kEventAuditionSlot, 15, false);
    engine.host.process (64);
    EXPECT_EQ (startsOf (slot0), 1);
    EXPECT_TRUE (recorder.valuesOf (kEventNotePlayed).empty());
}

TEST (Synthesizer, ATypeChangeRebuildsTheSlotAndTheNoteMapNowAndOneSecondLater)
{
    Engine engine;
    juce::int64 now = 0;
    // The clock must be replaced before the event is sent, because the delayed callback's due time
    // is reckoned from it.
    engine.synth->setClock ([&] { return now; });
    auto& layout = engine.host.tymba().state().slotLayout;
    auto aggregator = engine.host.tymba().getEventAggregator();

    layout.types[5] = kHiHat;
    aggregator->publishGuarded (kEventSlotTypeChanged, 5, false);

    EXPECT_EQ (engine.synth->getSlotType (5), kHiHat);
    // As a hi-hat, slot 5 will own notes 7 and 8. This first rebuild still sees the old offsets,
    // where note 8 is slot 6; the rebuild a second later finds the new ones and gives slot 5.
    EXPECT_EQ (engine.synth->getNoteMapEntry (8), 6) << "the offsets change after the synthesiser's handler";
    ASSERT_EQ (engine.synth->getNumQueuedCallbacks(), 1u);

    // At 999 the callback is not yet due and must stay queued; at 1001 it runs once and leaves the
    // queue.
    now = 999;
    engine.synth->timerCallback();
    EXPECT_EQ (engine.synth->getNoteMapEntry (8), 6);

    now = 1001;
    engine.synth->timerCallback();
    EXPECT_EQ (engine.synth->getNoteMapEntry (8), 5);
    EXPECT_EQ (engine.synth->getNumQueuedCallbacks(), 0u);
}

TEST (Synthesizer, ATypeChangeForAnIndexOutsideTheSlotsIsIgnored)
{
    Engine engine;
    engine.synth->setClock ([] { return juce::int64 (0); });

    for (const int value : { -1, 12, 1000 })
        engine.synth->onEvent (kEventSlotTypeChanged, value);

    EXPECT_EQ (engine.synth->getNumQueuedCallbacks(), 0u);
}

TEST (Synthesizer, ARateChangeSeenOnTheAudioThreadIsAnnouncedFromTheMessageThread)
{
    Engine engine;
    // A second instance with its own aggregator tells the broadcast to all instances apart from an
    // event on the engine's own bus.
    TestHost other;
    auto voices = engine.inject (0, 0.1f, 0.1f);
    EventRecorder own (engine.host.tymba().getEventAggregator(), { kEventSampleRateChanged });
    EventRecorder elsewhere (other.tymba().getEventAggregator(), { kEventSampleRateChanged });

    // Another instance moved the process-wide rate.
    setCurrentSampleRate (96000.0);
    engine.host.process (64, { noteAt (0, 0) });

    // The block puts the engine's own rate back but sends no event from the audio thread; it
    // leaves that to timerCallback.
    EXPECT_EQ (currentSampleRate.load(), 44100.0);
    EXPECT_TRUE (own.events.empty());
    EXPECT_TRUE (elsewhere.events.empty());

    // The voices hear of the rate from rendering alone, exactly once, before any timer call.
    engine.host.process (64);
    for (const auto& voice : voices)
        EXPECT_EQ (asLevel (voice).rateChanges.load(), 1);

    engine.synth->timerCallback();
    EXPECT_EQ (own.valuesOf (kEventSampleRateChanged).size(), 2u) << "its own bus, then the broadcast";
    EXPECT_EQ (elsewhere.valuesOf (kEventSampleRateChanged).size(), 1u);

    // The pending announcement was used up by the first call, so a second one sends nothing.
    engine.synth->timerCallback();
    EXPECT_EQ (elsewhere.valuesOf (kEventSampleRateChanged).size(), 1u);
}

TEST (Synthesizer, SequencerModeNoLongerPlaysSlotsFromNotes)
{
    Engine engine;
    auto voices = engine.inject (0, 0.1f, 0.1f);
    // Note 0 starts slot 0 in the normal mode, so a count of zero can only come from this flag.
    engine.host.tymba().state().sequencerMode = true;
    engine.host.process (128, { noteAt (0, 0) });
    EXPECT_EQ (startsOf (voices), 0);
}

TEST (Synthesizer, PeakLevelIsTheLastSpansMagnitude)
{
    Engine engine;
    engine.inject (1, 0.3f, -0.6f);
    engine.host.process (128, { noteAt (0, 1) });
    // The peak is the larger magnitude of the two channels, sign ignored: 0.3 and -0.6 give 0.6.
    EXPECT_FLOAT_EQ (engine.instrument (1).peakLevel.load(), 0.6f);
    EXPECT_EQ (engine.instrument (2).peakLevel.load(), 0.0f);

    // The reset is a request that the next block takes up and clears.
    engine.instrument (1).peakResetRequested = true;
    engine.host.process (128);
    EXPECT_FALSE (engine.instrument (1).peakResetRequested.load());
}

TEST (Synthesizer, AStateLoadedBeforeTheFirstPreparationKeepsItsSlotParameters)
{
    for (const bool loaded : { false, true })
    {
        SCOPED_TRACE (loaded ? "after a state load" : "fresh");
        TestHost host;
        auto* parameters = host.tymba().getParameters();

        // 0.123 is a marker: a parameter that still holds it after the preparation was not
        // overwritten by an instrument's defaults.
        for (int i = 0; i < 40; ++i)
            parameters[i] = 0.123;

        if (loaded)
            host.tymba().getEventAggregator()->publishGuarded (kEventStateLoaded, 0, false);

        // This first preparation builds the instruments. A state load announced before it must
        // keep them from writing their defaults over the loaded values.
        host.prepare (44100.0, 256);

        int kept = 0;
        for (int i = 0; i < 40; ++i)
            kept += parameters[i].load() == 0.123 ? 1 : 0;

        // The kick's defaults replace the block of a fresh instance.
        if (loaded)
            EXPECT_EQ (kept, 40);
        else
            EXPECT_LT (kept, 40);
    }
}

TEST (Synthesizer, EveryVoiceStartsWithTheOneSoundOfTheSynthesizer)
{
    Engine engine;
    auto first = engine.inject (0, 0.1f, 0.1f);
    auto second = engine.inject (1, 0.1f, 0.1f);

    engine.host.process (128, { noteAt (0, 0), noteAt (10, 1) });
    // The first voice of slot 0 is still sounding, so this note goes to the second one. The voices
    // are long enough for all three to hold their sound when it is compared.
    engine.host.process (128, { noteAt (0, 0) });

    auto* sound = first[0]->getCurrentlyPlayingSound().get();
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (first[1]->getCurrentlyPlayingSound().get(), sound);
    EXPECT_EQ (second[0]->getCurrentlyPlayingSound().get(), sound);
}
