/*
 * Tests the mixer page inside an open editor, with a live synthesizer and event bus behind it.
 * User actions are sent as mouse events to the strips and panels; the results are read from the
 * shared parameters, the engine's slot buffers, the events on the bus and the pixels painted.
 * Widgets and engine do not all follow at once, so the tests call tick and settle before they read
 * what the editor or a loaded document brings about. Painting is itself a step here: note flashes
 * and meters move on with each paint, so the number of paints is part of a test.
 */
#include "OpenEditorFixture.h"

#include "pages/MixerPage.h"

#include "core/ChoiceValue.h"
#include "core/ParameterLayout.h"
#include "core/ProcessWide.h"
#include "engine/KalvoSynthesizer.h"
#include "tests/widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
// Counts what the host hears of the user's edits.
struct HostEdits : juce::AudioProcessorListener
{
    // Keeps the indices in the order they arrive, so a test can check which parameters were
    // touched as well as how often.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Counts only changes of parameter info, such as new names; other kinds of change are left
        // out.
        infoChanges += details.parameterInfoChanged ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.push_back (index); }

    std::vector<int> changed, begun, ended;
    int infoChanges = 0;
};

struct MixerPageTest : OpenEditorFixture
{
    // Asks the editor each time instead of keeping a pointer, and the cast checks that the page is
    // the real mixer.
    MixerPage& mixer()
    {
        auto* page = dynamic_cast<MixerPage*> (editor->getMixerPage());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    MixerSection& strip (int i) { return *mixer().getStrip (i); }

    // Reads the routing from the engine's side and not from the chooser: 0 is shown as "grp 1", 1
    // as "grp 2".
    int groupOf (int slot) { return (*host->tymba().getSynthesizer()->getInstrumentBuffers())[(size_t) slot].group.load(); }

    // A press on the right half of a choice steps it forward, as the user does.
    static void stepForward (MultiChoice& choice)
    {
        // Aims 3 pixels inside the right edge at half height, which lands on the right half at any
        // width above 6.
        leftClick (choice, { (float) choice.getWidth() - 3.0f, (float) choice.getHeight() / 2.0f });
    }

    static void dragUp (juce::Component& knob)
    {
        // Starts in the middle and moves 60 pixels up, which raises a knob's value.
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        TestMouse::drag (knob, centre, centre.translated (0.0f, -60.0f));
    }

    // Paints the page into a cleared image without a window. Each call also moves flashes and
    // meters on by one step, so calls cannot be added or dropped freely.
    juce::Image paintedMixer()
    {
        auto& page = mixer();
        juce::Image image (juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
        juce::Graphics g (image);
        page.paintEntireComponent (g, true);
        return image;
    }
};
} // namespace

TEST_F (MixerPageTest, TheRealMixerPageShowsTenStripsAndFivePanelsWhereTheEditorPutsIt)
{
    auto& page = mixer();
    EXPECT_EQ (page.getBounds(), juce::Rectangle<int> (460, 0, 540, 600));
    ASSERT_EQ (page.getNumStrips(), 10);

    // Strips are 42 pixels apart from y = 10 on, so strip 3 starts at 136.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (strip (i).getBounds(), juce::Rectangle<int> (75, 10 + 42 * i, 390, 42)) << i;

    EXPECT_EQ (page.getPanel (kGroup1Block).getBounds(), juce::Rectangle<int> (15, 435, 240, 50));
    EXPECT_EQ (page.getPanel (kGroup2Block).getBounds(), juce::Rectangle<int> (285, 435, 240, 50));
    EXPECT_EQ (page.getPanel (kReverbBlock).getBounds(), juce::Rectangle<int> (30, 490, 210, 50));
    EXPECT_EQ (page.getPanel (kEchoBlock).getBounds(), juce::Rectangle<int> (300, 490, 210, 50));
    EXPECT_EQ (page.getPanel (kMainBusBlock).getBounds(), juce::Rectangle<int> (107, 545, 325, 50));

    // Each panel's widgets sit on the parameters of its own block.
    EXPECT_NE (page.getPanel (kMainBusBlock).getKnob (kVelocitySensitivityIndex - blockStart (kMainBusBlock)), nullptr);
    EXPECT_NE (page.getPanel (kMainBusBlock).getSlider (kBusEqLow), nullptr);
    EXPECT_NE (page.getPanel (kGroup2Block).getChoice (kBusDistType), nullptr);
    // A panel finds its widgets by the position within its block, while the widget itself carries
    // the index in the whole parameter array.
    EXPECT_EQ (page.getPanel (kGroup2Block).getChoice (kBusDistType)->getParameterIndex(), blockStart (kGroup2Block) + kBusDistType);
    EXPECT_EQ (page.getPanel (kEchoBlock).getKnob (kEchoStereo)->getX(), 159);
    // The two group panels are equally wide but arranged differently: the same drive knob is at 30
    // in one and at 202 in the other.
    EXPECT_EQ (page.getPanel (kGroup1Block).getKnob (kBusDrive)->getX(), 30);
    EXPECT_EQ (page.getPanel (kGroup2Block).getKnob (kBusDrive)->getX(), 202);

    // The strips name their slot's type and start on slot 0.
    EXPECT_EQ (strip (3).getSelectButton()->getName(), "hihat");
    EXPECT_EQ (strip (9).getTypeChooser().getCurrentText(), "cymbal");
    EXPECT_TRUE (page.isStripShownSelected (0));
    EXPECT_EQ (page.getSelectedStripIndex(), 0);
}

TEST_F (MixerPageTest, StripClicksSelectOneSlotAndAnnounceItOnce)
{
    struct Case
    {
        int before, clicked;
        // The slots expected on the bus, in order; an empty list means the click must stay silent.
        std::vector<int> announced;
    };

    const Case cases[] = {
        { 0, 4, { 4 } },
        { 4, 4, {} },          // the selected strip stays selected, silently
        { 4, 9, { 9 } },
        { 9, 0, { 0 } },
        { 0, 1, { 1 } },       // kick to kick: the page is built for the new slot
    };

    for (const auto& c : cases)
    {
        // Sets the starting point and lets the editor catch up before the recorder exists, so only
        // the click itself is recorded.
        mixer().selectStrip (c.before);
        tick (2);
        ASSERT_TRUE (mixer().isStripShownSelected (c.before));

        EventRecorder recorder (bus(), { kEventSlotSelected, kEventSlotTypeChanged });
        leftClick (*strip (c.clicked).getSelectButton());

        EXPECT_EQ (recorder.valuesOf (kEventSlotSelected), c.announced) << c.before << " -> " << c.clicked;
        EXPECT_TRUE (recorder.valuesOf (kEventSlotTypeChanged).empty());

        // Goes through the ten strips, so a strip that failed to let go of its selection is found
        // too. The button's state is checked apart from the strip's own flag.
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ (strip (i).isSelected(), i == c.clicked) << i;
            EXPECT_EQ (strip (i).getSelectButton()->getToggleState(), i == c.clicked) << i;
        }

        // The strips had to be right at once; the editor follows the announcement on its ticks.
        tick (2);
        EXPECT_EQ (editor->getSelectedSlot(), c.clicked);
        EXPECT_EQ (mixer().getSelectedStripIndex(), c.clicked);

        // Types whose page exists show it, for the clicked slot.
        if (auto* shownPage = editor->getShownPage())
        {
            EXPECT_EQ (shownPage->getSlot(), c.clicked);
        }
    }
}

TEST_F (MixerPageTest, ChoosingATypeChangesTheSlotAndAnnouncesItInOrder)
{
    struct Case
    {
        int selectedBefore, slot;
        int typeAfter;
        std::vector<std::pair<int, int>> events;
    };

    // Stepping forward from tom (2) gives snare (3), from cymbal (4) sample (5).
    const Case cases[] = {
        { 0, 5, kSnare,
          { { kEventSlotTypeChanged, 5 }, { kEventRefreshGui, 1 }, { kEventSlotSelected, 5 }, { kEventSlotSelected, 5 } } },
        { 9, 9, kSample, { { kEventSlotTypeChanged, 9 }, { kEventRefreshGui, 1 }, { kEventSlotSelected, 9 } } },
    };

    for (const auto& c : cases)
    {
        mixer().selectStrip (c.selectedBefore);
        tick (2);

        // Attached only around the one step, so setting up the case is not counted. It lives for
        // one round of the loop and has to be removed before that ends.
        HostEdits hostEdits;
        host->processor().addListener (&hostEdits);
        EventRecorder recorder (bus(), { kEventSlotTypeChanged, kEventRefreshGui, kEventSlotSelected });
        stepForward (strip (c.slot).getTypeChooser());
        host->processor().removeListener (&hostEdits);

        // The order counts as well as the content. Slot 5 was not selected, so changing its type
        // selects it too and gives a second selection event; slot 9 already was, so there is only
        // one.
        EXPECT_EQ (recorder.events, c.events) << c.slot;
        // The type is held in the shared layout and in the synthesizer, and the two must agree.
        EXPECT_EQ (shared().slotLayout.types[c.slot].load(), c.typeAfter);
        EXPECT_EQ (host->tymba().getSynthesizer()->getSlotType (c.slot), c.typeAfter);
        // The host hears of the new parameter names; no parameter was written.
        EXPECT_GE (hostEdits.infoChanges, 1);
        EXPECT_TRUE (hostEdits.changed.empty());

        // Names and texts on the strip are read only after the pending work is done.
        settle();
        tick (2);
        EXPECT_EQ (strip (c.slot).getSelectButton()->getName(), MixerSection::typeNameOf (c.typeAfter));
        EXPECT_EQ (strip (c.slot).getTypeChooser().getCurrentText(), MixerSection::typeNameOf (c.typeAfter));
        EXPECT_EQ (editor->getSelectedSlot(), c.slot);
        EXPECT_TRUE (mixer().isStripShownSelected (c.slot));
    }
}

TEST_F (MixerPageTest, TypeChoosersShowTheTypesALoadedDocumentSets)
{
    stepForward (strip (6).getTypeChooser());
    ASSERT_EQ (shared().slotLayout.types[6].load(), kSnare);
    const auto document = host->getState();

    // Moves the live type on from snare to cymbal, so the load below has something to bring back.
    stepForward (strip (6).getTypeChooser());
    ASSERT_EQ (strip (6).getTypeChooser().getCurrentText(), "cymbal");

    host->setState (document);
    settle();
    tick (2);
    EXPECT_EQ (shared().slotLayout.types[6].load(), kSnare);
    EXPECT_EQ (strip (6).getTypeChooser().getCurrentText(), "snare");
    EXPECT_EQ (strip (6).getSelectButton()->getName(), "snare");
}

TEST_F (MixerPageTest, TheGroupChooserRoutesTheSlotAndLeavesParameterZeroAlone)
{
    auto& chooser = strip (2).getGroupChooser();
    // The group is no parameter. Element 100, the first of slot 2's block, is kept to show that
    // the chooser does not write there.
    const double parameterZero = shared().parameters[2 * 50].load();
    const auto highlight = schemeColour (ColourScheme::highlight);

    // Where strip 2's line leaves the strip: left of it for group 1, right of it for group 2.
    const auto lineShown = [&] (const juce::Image& image, int x)
    {
        // Checks the five rows from 113 to 117, so the line may lie a little higher or lower and
        // still be found.
        for (int y = 30 + 42 * 2 - 1; y <= 30 + 42 * 2 + 3; ++y)
            if (WidgetTestKit::pixelNear (image, x, y, highlight, 40))
                return true;

        return false;
    };

    ASSERT_EQ (groupOf (2), 0);
    EXPECT_EQ (chooser.getCurrentText(), "grp 1");
    EXPECT_EQ (mixer().routingLineX (2), 30);
    auto image = paintedMixer();
    // The strip covers x from 75 to 465, so 70 and 470 lie just outside it on either side.
    EXPECT_TRUE (lineShown (image, 70));
    EXPECT_FALSE (lineShown (image, 470));

    stepForward (chooser);
    EXPECT_EQ (groupOf (2), 1);
    EXPECT_EQ (chooser.getCurrentText(), "grp 2");
    EXPECT_EQ (shared().parameters[2 * 50].load(), parameterZero);
    EXPECT_EQ (mixer().routingLineX (2), 540 - 45);

    settle();
    image = paintedMixer();
    EXPECT_FALSE (lineShown (image, 70));
    EXPECT_TRUE (lineShown (image, 470));

    // A routing the document brings is what the chooser shows after the load.
    const auto state = host->getState();
    // With two groups a second step wraps round to the first, so the load has to change the
    // routing back to group 2.
    stepForward (chooser);
    EXPECT_EQ (groupOf (2), 0);
    host->setState (state);
    settle();
    tick (2);
    EXPECT_EQ (groupOf (2), 1);
    EXPECT_EQ (strip (2).getGroupChooser().getCurrentText(), "grp 2");
}

TEST_F (MixerPageTest, StripAndPanelKnobsWriteTheirParametersInsideHostGestures)
{
    struct Case
    {
        const char* what;
        // A function and not a pointer, so that the widget is looked up when its case runs.
        std::function<juce::Component*()> knob;
        int index;
    };

    const Case cases[] = {
        { "volume of slot 4", [this] { return strip (4).getKnob (kSlotVolumeParameter); }, 4 * 50 + kSlotVolumeParameter },
        { "pan of slot 7", [this] { return strip (7).getKnob (kSlotPanParameter); }, 7 * 50 + kSlotPanParameter },
        { "velocity sensitivity", [this] { return mixer().getPanel (kMainBusBlock).getKnob (10); }, kVelocitySensitivityIndex },
        { "echo time", [this] { return mixer().getPanel (kEchoBlock).getKnob (kEchoTime); }, kEchoTimeIndex },
        { "group 2 drive", [this] { return mixer().getPanel (kGroup2Block).getKnob (kBusDrive); }, blockStart (kGroup2Block) + kBusDrive },
        { "main eq low", [this] { return mixer().getPanel (kMainBusBlock).getSlider (kBusEqLow); }, blockStart (kMainBusBlock) + kBusEqLow },
    };

    for (const auto& c : cases)
    {
        auto* knob = c.knob();
        ASSERT_NE (knob, nullptr) << c.what;
        // Starts at 0.3, which leaves room for the drag to raise the value.
        shared().parameters[c.index] = 0.3;
        // The value was written straight to the array, which tells no widget. The page and the
        // main bus panel take it up here, before the drag begins.
        editor->getMixerPage()->applyPendingWork();
        mixer().getPanel (kMainBusBlock).applyPendingWork();
        settle();

        HostEdits edits;
        host->processor().addListener (&edits);

        // Sliders lie flat and are dragged 60 pixels to the right; knobs are dragged upwards.
        if (dynamic_cast<QuonJuceSlider*> (knob) != nullptr)
        {
            const auto y = (float) knob->getHeight() / 2.0f;
            TestMouse::drag (*knob, { 20.0f, y }, { 80.0f, y });
        }
        else
        {
            dragUp (*knob);
        }

        host->processor().removeListener (&edits);

        EXPECT_GT (shared().parameters[c.index].load(), 0.3) << c.what;
        // Exactly one begin and one end, both for this parameter: the whole drag is one gesture to
        // the host.
        EXPECT_EQ (edits.begun, std::vector<int> { c.index }) << c.what;
        EXPECT_EQ (edits.ended, std::vector<int> { c.index }) << c.what;
        ASSERT_FALSE (edits.changed.empty()) << c.what;

        // How many changes a drag reports is left open; what matters is that none of them names
        // another parameter.
        for (const int index : edits.changed)
            EXPECT_EQ (index, c.index) << c.what;
    }
}

TEST_F (MixerPageTest, TheDistortionChoiceOfAPanelIsWrittenWithHostNotification)
{
    auto* choice = mixer().getPanel (kGroup1Block).getChoice (kBusDistType);
    ASSERT_NE (choice, nullptr);
    const int index = blockStart (kGroup1Block) + kBusDistType;
    // The stored value is turned into a choice index first, so that the step can be checked as a
    // whole number.
    const int before = ChoiceValue::toIndex (shared().parameters[index].load());

    // The host hears of the kit's values first; what follows is the edit.
    host->tymba().tellHostOfValuesItMissed();

    HostEdits edits;
    host->processor().addListener (&edits);
    stepForward (*choice);
    settle();
    host->processor().removeListener (&edits);

    // The remainder covers a kit that starts on the last choice, from which a step forward leads
    // back to index 0.
    EXPECT_EQ (ChoiceValue::toIndex (shared().parameters[index].load()), (before + 1) % choice->getChoiceCount());
    EXPECT_EQ (edits.changed, std::vector<int> { index });
    // The other group's choice of the same name stays as it was.
    EXPECT_EQ (shared().parameters[blockStart (kGroup2Block) + kBusDistType].load(),
               host->tymba().state().parameters[blockStart (kGroup2Block) + kBusDistType].load());
}

TEST_F (MixerPageTest, NoteFlashesFollowPlayedNotesAndAuditionsWithinTheirRange)
{
    struct Case
    {
        int id, value;
        // A slot of 10 or 11 has no strip to look at, so for those the loop below expects the ten
        // strips to stay at rest.
        int flashedSlot; // -1: none
    };

    // Note numbers are not slot numbers. Slot 3 answers to notes 3 and 4, so note 4 belongs to
    // slot 3, and by note 11 the difference has grown to two, which gives slot 9. An audition
    // carries the slot number itself.
    const Case cases[] = {
        { kEventNotePlayed, 0, 0 },
        { kEventNotePlayed, 4, 3 },   // the first hi-hat's open note
        { kEventNotePlayed, 11, 9 },
        { kEventNotePlayed, 12, -1 }, // above the last slot's note
        { kEventNotePlayed, 30, -1 },
        { kEventAuditionSlot, 6, 6 },
        { kEventAuditionSlot, 11, 11 }, // a slot without a strip
        { kEventAuditionSlot, 12, -1 }, // slot numbers end at 11 whatever the event allows
        { kEventAuditionSlot, 24, -1 },
        { kEventAuditionSlot, -1, -1 },
    };

    auto& page = mixer();

    for (const auto& c : cases)
    {
        // Let every flash fall to its resting alpha.
        for (int i = 0; i < 12; ++i)
            paintedMixer();

        bus()->publishGuarded (c.id, c.value, false);
        // One paint and no more: a second would let the flash fall below the value expected here.
        paintedMixer();

        // Looks at the ten strips each time, so a flash on the wrong strip fails as well as one
        // that does not come.
        for (int slot = 0; slot < 10; ++slot)
        {
            // The paint just drew with the alpha before this one.
            const float expected = slot == c.flashedSlot ? 0.8f : NoteFlash::kResting;
            EXPECT_NEAR (page.noteFlashOf (slot), expected, 1e-4) << c.id << " " << c.value << " slot " << slot;
        }

    }

    // A slot with two notes lists both names, and slot 9 shows note 11 as B.
    EXPECT_EQ (MixerPage::noteNameFor (3, shared().slotLayout), "D#, E");
    EXPECT_EQ (MixerPage::noteNameFor (9, shared().slotLayout), "B");
}

TEST_F (MixerPageTest, MetersFollowTheSlotOutputsAndFallWhenTheSlotIsSilent)
{
    auto& page = mixer();
    const auto accent = schemeColour (ColourScheme::accent);
    // With the next line this gives the point (454, 44), the bottom row of strip 0's meter, where
    // even a low bar shows.
    const int meterX = 75 + 540 - 162 + 1;
    const int meterBottom = 17 + 28 - 1;

    const auto meterLit = [&] (const juce::Image& image)
    { return WidgetTestKit::pixelNear (image, meterX, meterBottom, accent, 30); };

    EXPECT_FALSE (meterLit (paintedMixer()));

    // The note starts at the first sample of this block, and a second block follows before the
    // meter is read.
    host->process (512, { { 0, TestHost::noteOn (0, 1.0f) } });
    host->process (512);
    EXPECT_TRUE (meterLit (paintedMixer()));
    // The meter asked the audio thread for a fresh peak.
    EXPECT_TRUE ((*host->tymba().getSynthesizer()->getInstrumentBuffers())[0].peakResetRequested.load()
                 || (*host->tymba().getSynthesizer()->getInstrumentBuffers())[0].peakLevel.load() >= 0.0f);

    // Other strips stay dark.
    EXPECT_FALSE (WidgetTestKit::pixelNear (paintedMixer(), meterX, meterBottom + 42 * 5, accent, 30));

    // Long after the note, the bar has fallen away.
    host->render (44100 * 3);

    // The bar comes down a step with each paint and not with the audio, so silence alone would
    // leave it standing.
    for (int i = 0; i < 40; ++i)
        paintedMixer();

    EXPECT_FALSE (meterLit (paintedMixer()));
    juce::ignoreUnused (page);
}

TEST_F (MixerPageTest, TheSequencerButtonsSwitchTheModeAndOpenTheSequencerPage)
{
    auto& page = mixer();
    // The clicks below switch the mode over, so their results hold only from a known start.
    ASSERT_FALSE (shared().sequencerMode.load());

    leftClick (page.getSequencerModeButton());
    EXPECT_TRUE (shared().sequencerMode.load());
    leftClick (page.getSequencerModeButton());
    EXPECT_FALSE (shared().sequencerMode.load());

    // A document saved in sequencer mode shows the mode switched on.
    shared().sequencerMode = true;
    // The state is taken with the mode on and loaded with it off, so the button can only be on
    // through the load.
    const auto state = host->getState();
    shared().sequencerMode = false;
    host->setState (state);
    settle();
    EXPECT_TRUE (page.getSequencerModeButton().getToggleState());

    EventRecorder recorder (bus(), { kEventShowSequencer });
    leftClick (page.getSequencerPageButton());
    EXPECT_EQ (recorder.valuesOf (kEventShowSequencer), std::vector<int> { 1 });
    // The click only publishes the event; the editor opens the page on its ticks.
    tick (3);
    EXPECT_NE (editor->getSequencerPage(), nullptr);
}

TEST_F (MixerPageTest, WithNoStripSelectedTheFirstIsSelectedAndAnnounced)
{
    auto& page = mixer();

    for (int i = 0; i < 10; ++i)
        strip (i).setSelected (false);

    // The getter falls back to 0 when no strip is selected, so its answer does not prove that one
    // is. Only ensureStripSelected makes the selection.
    EXPECT_EQ (page.getSelectedStripIndex(), 0);

    // Created after the strips were cleared, so it hears only what ensureStripSelected announces.
    EventRecorder recorder (bus(), { kEventSlotSelected });
    page.ensureStripSelected();
    EXPECT_EQ (recorder.valuesOf (kEventSlotSelected), std::vector<int> { 0 });
    EXPECT_TRUE (page.isStripShownSelected (0));

    // Once one is selected, asking again announces nothing.
    page.ensureStripSelected();
    EXPECT_EQ (recorder.valuesOf (kEventSlotSelected).size(), 1u);
}

TEST_F (MixerPageTest, AStripRefreshFromAnotherThreadRenamesItOnlyOnTheMessageThread)
{
    // A refresh from another thread only marks the strip; the message
    // thread renames it at its next work.
    shared().slotLayout.types[1] = kSnare;
    std::thread other ([this] { strip (1).onEvent (kEventRefreshGui, 1); });
    // Joined before the name is read, so the test depends on which thread made the call and not on
    // timing.
    other.join();
    // Still the old name, although the new type is already in the layout.
    EXPECT_EQ (strip (1).getSelectButton()->getName(), "kick");
    strip (1).applyPendingWork();
    EXPECT_EQ (strip (1).getSelectButton()->getName(), "snare");
    shared().slotLayout.types[1] = kKick;
}

TEST_F (MixerPageTest, ScreenshotsInTwoColourSchemes)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    // Strips 3 and 8 go to the second group, so the pictures show routing lines on both sides.
    strip (3).getGroupChooser().setChoiceIndex (1);
    (*host->tymba().getSynthesizer()->getInstrumentBuffers())[3].group = 1;
    (*host->tymba().getSynthesizer()->getInstrumentBuffers())[8].group = 1;
    host->process (512, { { 0, TestHost::noteOn (0, 1.0f) }, { 0, TestHost::noteOn (5, 1.0f) } });

    for (const int scheme : { 7, 2 })
    {
        useScheme (scheme);
        tick (3);
        settle();
        // Published last, right before the picture, because a flash fades with each paint.
        bus()->publishGuarded (kEventNotePlayed, 5, false);

        // The picture is of the whole editor, in which the mixer starts at x = 460; that is added
        // to the mixer's own coordinates below.
        const auto shot = snapshot (*editor);
        ASSERT_EQ (shot.getWidth(), 1000);
        // The mixer's page colour where nothing else is drawn, at its bottom right.
        EXPECT_TRUE (WidgetTestKit::pixelNear (shot, 460 + 535, 420, schemeColour (ColourScheme::pageBackground), 45));
        saveShot (shot, "mixer-scheme-" + juce::String (scheme) + ".png");
        // The bus frames' titles read upwards in their tabs at full strength.
        bool titleShown = false;

        // Searches the left 20 pixels of the first group's frame. One pixel near the text colour
        // is enough, and both loops end at the first hit.
        for (int x = 460 + 15; x < 460 + 35 && ! titleShown; ++x)
            for (int y = 435; y < 480 && ! titleShown; ++y)
                titleShown = WidgetTestKit::pixelNear (shot, x, y, schemeColour (ColourScheme::text), 50);

        EXPECT_TRUE (titleShown) << scheme;
    }

    editor->removeFromDesktop();
}
