/*
 * Exercises the processor as a host does: its fixed answers, bus layouts, rendering around
 * preparation, tempo, editor and destruction. Parameters, slot layout and event bus belong to one
 * instance, whereas hostTempo and currentSampleRate are shared by the whole process, so tests that
 * read those first bring them to a known value. Several tests rely on order, such as recorders
 * attached after the first preparations. The last one runs the destructor on a second thread
 * against an editor that closes on the first.
 */
#include "plugin/PluginProcessor.h"
#include "core/ProcessWide.h"
#include "engine/KalvoSynthesizer.h"
#include "testhost/EventRecorder.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <thread>

using Layout = juce::AudioProcessor::BusesLayout;

TEST (Processor, AnswersTheHostsQuestions)
{
    TestHost host;
    auto& p = host.tymba();

    EXPECT_EQ (p.getName(), "QuonTymba2");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    // There is one program, and it can be neither renamed nor left: the new name is ignored, and
    // choosing program 5 keeps 0.
    p.changeProgramName (0, "renamed");
    EXPECT_EQ (p.getProgramName (0), "");
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    // Channel names count from one, so channel 31 is "32".
    EXPECT_EQ (p.getOutputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (31), "32");
    EXPECT_EQ (p.getInputChannelName (4), "5");
    EXPECT_TRUE (p.isOutputChannelStereoPair (3));
    EXPECT_TRUE (p.isInputChannelStereoPair (0));

    EXPECT_EQ (juce::String (JucePlugin_Manufacturer), "QuonAudio");
    EXPECT_EQ (juce::String (JucePlugin_VersionString), "2.3.0");
    EXPECT_EQ (JucePlugin_PluginCode, 0x546d6232); // 'Tmb2'
    EXPECT_TRUE (JucePlugin_IsSynth);
}

TEST (Processor, ANewInstanceStartsWithAnIdleSequencerAndAnOpenLimiter)
{
    TestHost host;
    auto& p = host.tymba();

    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        EXPECT_EQ (p.state().stepExtraChance[slot].load(), 0.0f) << slot;
        EXPECT_EQ (p.state().stepSkipChance[slot].load(), 0.0f) << slot;
    }

    // Adds up both flags of every step entry, so a single zero shows the whole pattern to be
    // empty.
    int setBytes = 0;
    for (const auto& entry : p.state().sequencerSteps.entries)
        setBytes += entry.trigger + entry.open;

    EXPECT_EQ (setBytes, 0);
    EXPECT_FALSE (p.state().sequencerMode.load());
    EXPECT_EQ (p.state().sequencerLoopMode.load(), 0);
    EXPECT_EQ (p.state().sequencerShuffle.load(), 0.0f);
    EXPECT_FALSE (p.state().sequencerAutoplay.load());
    EXPECT_EQ (p.getOutputLimiterGain (0), 1.0f);
    EXPECT_EQ (p.getOutputLimiterGain (1), 1.0f);
    // Nine slots with one note each would put slot 9 at offset 9. The other two come from earlier
    // slots that take more than one note, as a hi-hat slot does.
    EXPECT_EQ (p.state().slotLayout.noteOffsets[9], 11);
}

TEST (Processor, SixteenNamedStereoOutputsAndNoInputs)
{
    TestHost host;
    auto& p = host.processor();

    ASSERT_EQ (p.getBusCount (false), 16);
    EXPECT_EQ (p.getBusCount (true), 0);

    // The order fixes the channels: bus n starts at channel 2n, so "drum 1", bus 3, is on channels
    // 6 and 7. Three, ten and three names make up the 16 buses.
    std::vector<juce::String> expected { "Main stereo bus", "group 1", "group 2" };
    for (int i = 1; i <= 10; ++i)
        expected.push_back ("drum " + juce::String (i));
    for (int i = 1; i <= 3; ++i)
        expected.push_back ("disabled" + juce::String (i));

    for (int bus = 0; bus < 16; ++bus)
    {
        const auto* b = p.getBus (false, bus);
        EXPECT_EQ (b->getName(), expected[(size_t) bus]);
        EXPECT_EQ (b->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (b->isEnabledByDefault());
    }

    EXPECT_EQ (host.getNumOutputChannels(), 32);
}

TEST (Processor, BusLayoutsAcceptedAndRefused)
{
    TestHost host;
    auto& p = host.processor();
    const auto all = p.getBusesLayout();

    // The main pair has to be stereo, while each other bus may be stereo or disabled; the layouts
    // below differ from an accepted one in a single respect.
    auto mainOnly = all;
    for (int bus = 1; bus < 16; ++bus)
        mainOnly.outputBuses.getReference (bus) = juce::AudioChannelSet::disabled();

    // Bus 3 is on while 1 and 2 are off, so enabled buses need not be next to each other.
    auto someAux = mainOnly;
    someAux.outputBuses.getReference (3) = juce::AudioChannelSet::stereo();

    auto monoMain = all;
    monoMain.outputBuses.getReference (0) = juce::AudioChannelSet::mono();

    auto noMain = all;
    noMain.outputBuses.getReference (0) = juce::AudioChannelSet::disabled();

    auto surroundAux = all;
    surroundAux.outputBuses.getReference (2) = juce::AudioChannelSet::create5point1();

    auto withInput = all;
    withInput.inputBuses.add (juce::AudioChannelSet::stereo());

    // A default layout has no output bus at all, so the check may not assume that there is a main
    // bus to look at.
    Layout empty;

    // Refers to the layouts above without copying them, so they must outlive the table.
    struct Case { const char* what; const Layout& layout; bool accepted; };
    const Case cases[] = {
        { "all 32 channels", all, true },
        { "main pair only", mainOnly, true },
        { "main pair and one drum", someAux, true },
        { "mono main", monoMain, false },
        { "main disabled", noMain, false },
        { "surround auxiliary", surroundAux, false },
        { "an input", withInput, false },
        { "no buses at all", empty, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (c.layout), c.accepted) << c.what;

    // Real layout changes follow the plain queries: down to 2 channels, a refused request that
    // must change nothing, and back to 32.
    EXPECT_TRUE (host.useMainBusOnly());
    EXPECT_EQ (host.getNumOutputChannels(), 2);
    EXPECT_FALSE (host.setLayout (monoMain));
    EXPECT_EQ (host.getNumOutputChannels(), 2) << "a refused layout keeps the current one";
    EXPECT_TRUE (host.useAllBuses());
    EXPECT_EQ (host.getNumOutputChannels(), 32);
}

TEST (Processor, RendersSilenceOnEveryLayoutBeforeAndAfterPrepare)
{
    for (bool mainOnly : { false, true })
    {
        TestHost host;

        if (mainOnly)
        {
            ASSERT_TRUE (host.useMainBusOnly());
        }

        // The ASSERT leaves just this lambda when it fails, which is also why the lambda must
        // return nothing.
        const auto expectSilence = [&] (const juce::AudioBuffer<float>& out, const char* when)
        {
            ASSERT_EQ (out.getNumChannels(), mainOnly ? 2 : 32) << when;

            for (int c = 0; c < out.getNumChannels(); ++c)
                EXPECT_EQ (out.getMagnitude (c, 0, out.getNumSamples()), 0.0f) << when << ", channel " << c;
        };

        // Until the first preparation the slots have no voices, so even a note is silent.
        expectSilence (host.process (256, { { 0, TestHost::noteOn (24) } }), "before prepare");

        // From here on the slots may have voices, so the second block is sent without a note.
        host.prepare (48000.0, 256);
        expectSilence (host.process (256), "after prepare");
    }
}

TEST (Processor, RecordsTheHostTempoOnlyWhenReported)
{
    TestHost host;
    host.prepare (44100.0, 128);

    TestHost::Transport t;
    // The shared tempo may hold a value from an earlier test; this valid report sets it to 93.5,
    // and the cases after it must leave that alone.
    t.bpm = 93.5;
    host.setTransport (t);
    host.process (128);
    EXPECT_EQ (hostTempo.load(), 93.5);

    t.bpm = 0.0; // a host whose tempo is not valid
    host.setTransport (t);
    host.process (128);
    EXPECT_EQ (hostTempo.load(), 93.5);

    // A position without a tempo, unlike the 0.0 before it.
    t.bpm = {};
    host.setTransport (t);
    host.process (128);
    EXPECT_EQ (hostTempo.load(), 93.5);

    // Two further ways to learn nothing: a play head that gives no position, and no play head at
    // all.
    t.hasPosition = false;
    host.setTransport (t);
    host.process (128);
    host.removePlayHead();
    host.process (128);
    EXPECT_EQ (hostTempo.load(), 93.5);
}

TEST (Processor, TwoInstancesKeepTheirOwnParametersAndBusesAndShareTheProcessValues)
{
    TestHost first, second;
    auto& a = first.tymba();
    auto& b = second.tymba();

    EXPECT_NE (a.getEventAggregator(), b.getEventAggregator());
    EXPECT_NE (a.getSynthesizer(), b.getSynthesizer());

    a.setParameter (10, 0.9f);
    EXPECT_EQ (b.state().parameters[10].load(), 0.5);

    // The type is changed in one instance and the name read from the other, which must still see
    // its own kick.
    a.state().slotLayout.types[0] = kHiHat;
    EXPECT_EQ (b.getParameterName (0), "1.kick start pitch");

    ASSERT_TRUE (second.useMainBusOnly());
    EXPECT_EQ (first.getNumOutputChannels(), 32);

    first.prepare (44100.0, 64);
    second.prepare (88200.0, 64);
    // The rate is one value for the process, so the instance prepared last decides it for both.
    EXPECT_EQ (currentSampleRate.load(), 88200.0);
}

TEST (Processor, SampleRateChangeIsAnnouncedToEveryInstanceOnce)
{
    TestHost first, second;
    first.prepare (44100.0, 64); // moves the process-wide rate to a known value
    second.prepare (44100.0, 64);

    // Attached after both preparations, so the events these may have caused are not counted.
    EventRecorder one (first.tymba().getEventAggregator(), { kEventSampleRateChanged, kEventRefreshGui });
    EventRecorder two (second.tymba().getEventAggregator(), { kEventSampleRateChanged, kEventRefreshGui });
    const auto count = [] (const EventRecorder& r, int id) { return r.valuesOf (id).size(); };

    second.prepare (96000.0, 64);
    EXPECT_EQ (count (two, kEventSampleRateChanged), 2u) << "its own bus, then the broadcast";
    EXPECT_EQ (count (one, kEventSampleRateChanged), 1u);
    EXPECT_EQ (count (one, kEventRefreshGui), 1u);
    EXPECT_EQ (count (two, kEventRefreshGui), 1u);

    // The count of 2 has to stay as it is, so an unchanged rate is not published on the instance's
    // own bus either.
    second.prepare (96000.0, 64);
    EXPECT_EQ (count (two, kEventSampleRateChanged), 2u) << "the same rate again broadcasts nothing";
    EXPECT_EQ (count (one, kEventSampleRateChanged), 1u);
}

TEST (Processor, SlotTypeChangeRecomputesTheNoteOffsets)
{
    TestHost host;
    auto& p = host.tymba();

    p.state().slotLayout.types[0] = kHiHat;
    // Writing the type does not move the notes; the offsets stay as they were until the event is
    // published.
    EXPECT_EQ (p.state().slotLayout.noteOffsets[1], 1);
    p.getEventAggregator()->publishGuarded (kEventSlotTypeChanged, 0, false);
    // A hi-hat takes two notes where the kick took one, so each later slot moves up by one: slot 1
    // from 1 to 2, and slot 9 from 11 to 12.
    EXPECT_EQ (p.state().slotLayout.noteOffsets[1], 2);
    EXPECT_EQ (p.state().slotLayout.noteOffsets[9], 12);
}

TEST (Processor, DestructionDisablesItsEventBus)
{
    // Shared ownership keeps the bus alive after the processor has gone, so its state can still be
    // read.
    std::shared_ptr<EventAggregator> bus;
    {
        TestHost host;
        bus = host.tymba().getEventAggregator();
        EXPECT_TRUE (bus->isEnabled());
    }
    EXPECT_FALSE (bus->isEnabled());
}

TEST (Processor, EditorOpensAtItsSizeAndCloses)
{
    TestHost host;
    auto* editor = host.openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1000);
    EXPECT_EQ (editor->getHeight(), 600);
    // The processor must know its open editor, and forget it once it is closed.
    EXPECT_EQ (host.processor().getActiveEditor(), editor);

    host.closeEditor();
    EXPECT_EQ (host.processor().getActiveEditor(), nullptr);
}

// An editor closing while the processor is being destroyed on another thread
// takes processorLock on its way out; the destructor's wait for it must not
// hold that lock, or neither could ever finish.
TEST (ProcessorThreads, DestructorWaitingForAnEditorDoesNotHoldTheProcessorLock)
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    // Taken beforehand because reset() empties the unique_ptr before it runs the destructor, so
    // plugin.get() would give null while the object still exists.
    auto* tymba = dynamic_cast<QuonTymbaAudioProcessor*> (plugin.get());
    auto bus = tymba->getEventAggregator();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    std::thread destroyer ([&] { plugin.reset(); });

    while (bus->isEnabled()) // the destructor has begun
        std::this_thread::yield();

    {
        // The processor still exists here because its destructor is waiting for the editor. If it
        // held this lock while waiting, this line would block for ever.
        const juce::ScopedLock sl (tymba->getProcessorLock());
        // JUCE expects the processor to be told before the editor is deleted, so the order of
        // these two lines matters.
        tymba->editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Also makes the next line valid: plugin is written by the other thread and may be read only
    // after that thread has ended.
    destroyer.join();
    EXPECT_EQ (plugin, nullptr);
}
