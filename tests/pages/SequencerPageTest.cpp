/*
 * Drives the sequencer page inside an open editor with simulated mouse input and compares three
 * places that have to agree: the grid's buttons, the shared step store and settings, and the step
 * player. A click travels from the grid into the store, and the player reads its pattern from
 * there while the host processes blocks. In the other direction, a test that writes the store
 * directly has to make the page reload, through loadLinesFromPattern(), a pattern key or a state
 * load, before the buttons show it. Patterns, slots, rows and steps all count from 0 here.
 */
#include "OpenEditorFixture.h"

#include "pages/MixerPageBase.h"
#include "pages/SequencerPage.h"
#include "pages/SettingsCorner.h"

#include "core/ChoiceValue.h"
#include "engine/KalvoSynthesizer.h"
#include "tests/widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct SequencerPageTest : OpenEditorFixture
{
    // Opens the page through the bus only when the editor has none, then ticks so that the editor
    // can act on the event. Later calls return the page that is already open, which is why tests
    // and grid() can call this freely.
    SequencerPage& page()
    {
        if (editor->getSequencerPage() == nullptr)
        {
            bus()->publishGuarded (kEventShowSequencer, 1, false);
            tick (3);
        }

        auto* shown = dynamic_cast<SequencerPage*> (editor->getSequencerPage());
        EXPECT_NE (shown, nullptr);
        return *shown;
    }

    SequencerComponet& grid() { return page().getGrid(); }

    void clickStep (int slot, int row, int step)
    {
        auto* button = grid().getLine (slot)->getButton (row, step);
        // ASSERT_NE needs a function returning void and leaves only this helper, so the calling
        // test carries on after a failure here.
        ASSERT_NE (button, nullptr) << slot << " " << row << " " << step;
        leftClick (*button);
    }

    // The two bytes of one entry of the step store, as the store lays them out.
    std::uint16_t storedEntry (int pattern, int step, int slot)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (&shared().sequencerSteps);
        // An entry takes 2 bytes, a step 10 slots * 2 = 20 bytes and a pattern 16 steps * 20 = 320
        // bytes. Pattern 3, step 2, slot 1 is therefore at 960 + 40 + 2 = 1002.
        const int at = pattern * 320 + step * 20 + slot * 2;
        // The first byte is the trigger and becomes the low half, the second is the open flag and
        // becomes the high half. A closed hit reads 0x0001 and an open hi-hat 0x0101, whatever the
        // byte order of the machine.
        return (std::uint16_t) (bytes[at] | (bytes[at + 1] << 8));
    }

    // Counts entries with either byte set, so an open flag without a trigger counts as well
    // although the grid shows no lit button for it.
    int litEntries (int pattern)
    {
        int count = 0;

        for (int k = 0; k < 16; ++k)
            for (int s = 0; s < 10; ++s)
                count += storedEntry (pattern, k, s) != 0 ? 1 : 0;

        return count;
    }

    static void pressKey (QuonTextMultiButton& keys, int key)
    {
        // The division is done in float so that the key width keeps its fraction. Adding half a
        // key aims at the middle: with keys 20 pixels wide, key 3 is clicked at x = 70, well away
        // from its neighbours.
        const float keyWidth = (float) keys.getWidth() / (float) keys.keyCount;
        leftClick (keys, { keyWidth * ((float) key + 0.5f), (float) keys.getHeight() / 2.0f });
    }
};
} // namespace

TEST_F (SequencerPageTest, TheDefaultKitLaysOutTheGridAsItsOwnTop)
{
    auto& shown = page();
    EXPECT_EQ (shown.getBounds(), juce::Rectangle<int> (0, 0, 1000, 600));
    EXPECT_EQ (grid().getGridHeight(), 350);
    // The grid is centred together with 100 pixels of other height: (600 - 350 - 100) / 2 = 75.
    // The taller grid below gives (600 - 475) / 2, which is 62 in integer division.
    EXPECT_EQ (shown.getSequencerTop(), 75);
    EXPECT_EQ (grid().getNumLines(), 10);
    // The first line's top in page coordinates.
    EXPECT_EQ (grid().getY() + grid().getLine (0)->getY(), 166);
    EXPECT_TRUE (grid().getLine (3)->isHiHatLine());
    EXPECT_EQ (grid().getLine (5)->getY(), 51 + 25 * (5 + 2));

    // Another instance with a third hi-hat has a taller grid and its own top;
    // this page keeps its own.
    TestHost other;
    other.prepare (44100.0, 512);
    // The slot type has to be set before the page is built, because a page keeps the lines it was
    // built with. A third hi-hat adds one row: 350 + 25 = 375.
    other.tymba().state().slotLayout.types[0] = kHiHat;
    auto* otherEditor = dynamic_cast<Editor*> (other.openEditor());
    ASSERT_NE (otherEditor, nullptr);
    otherEditor->stopTimer();
    // Built straight from the editor's context with an empty callback, so no event is needed and
    // the page can be measured on its own.
    SequencerPage otherPage (otherEditor->makePageContext(), [] {});
    EXPECT_EQ (otherPage.getGrid().getGridHeight(), 375);
    EXPECT_EQ (otherPage.getSequencerTop(), (600 - 475) / 2);
    EXPECT_EQ (shown.getSequencerTop(), 75);
    other.closeEditor();
}

TEST_F (SequencerPageTest, GridClicksWriteExactlyTheStepStoreBytes)
{
    struct Click
    {
        int slot, row, step;
    };

    // The clicks run in order, and then the one entry at slot and step is compared with expected;
    // what only labels a failure.
    struct Case
    {
        const char* what;
        std::vector<Click> clicks;
        int slot, step;
        std::uint16_t expected;
    };

    // Slot 3 is a hi-hat: row 0 open, row 1 closed.
    const Case cases[] = {
        { "kick on", { { 0, 0, 0 } }, 0, 0, 0x0001 },
        { "kick on and off", { { 0, 0, 5 }, { 0, 0, 5 } }, 0, 5, 0x0000 },
        { "snare step 15", { { 8, 0, 15 } }, 8, 15, 0x0001 },
        { "hi-hat open", { { 3, 0, 2 } }, 3, 2, 0x0101 },
        { "hi-hat closed", { { 3, 1, 3 } }, 3, 3, 0x0001 },
        { "open then closed", { { 3, 0, 4 }, { 3, 1, 4 } }, 3, 4, 0x0001 },
        { "closed then open", { { 3, 1, 6 }, { 3, 0, 6 } }, 3, 6, 0x0101 },
        { "open on and off", { { 4, 0, 7 }, { 4, 0, 7 } }, 4, 7, 0x0000 },
        { "cymbal step 9", { { 9, 0, 9 } }, 9, 9, 0x0001 },
    };

    // clear() empties the store but not the buttons. Without the reload a click could toggle a
    // button that is still lit from earlier and switch the step off instead of on.
    shared().sequencerSteps.clear();
    grid().loadLinesFromPattern();

    // The cases share one store and are not cleared in between. Each uses an entry of its own, and
    // two of the nine end switched off, so 9 - 2 = 7 entries remain for the count after the loop.
    for (const auto& c : cases)
    {
        for (const auto& click : c.clicks)
            clickStep (click.slot, click.row, click.step);

        EXPECT_EQ (storedEntry (0, c.step, c.slot), c.expected) << c.what;

        // Only hi-hat lines are asked for row 1. Clicking the other row of a lit step changes the
        // open byte and keeps the trigger: open then closed goes from 0x0101 to 0x0001.
        if (grid().getLine (c.slot)->isHiHatLine())
        {
            // Open and closed of one step are never lit together.
            EXPECT_FALSE (grid().getLine (c.slot)->getButton (0, c.step)->getToggleState()
                          && grid().getLine (c.slot)->getButton (1, c.step)->getToggleState())
                << c.what;
        }
    }

    // Only the clicked entries of pattern 0 hold anything; the others are untouched.
    EXPECT_EQ (litEntries (0), 7);

    // A wrong pattern offset in the write would show up here, as an entry in one of the other
    // eleven patterns.
    for (int p = 1; p < 12; ++p)
        EXPECT_EQ (litEntries (p), 0) << p;
}

TEST_F (SequencerPageTest, AnOpenByteWithoutATriggerShowsNeitherHiHatButton)
{
    shared().sequencerSteps.clear();
    // The arguments of at() are pattern, step, slot, while clickStep() takes slot, row, step. This
    // is step 2 of the hi-hat in slot 3.
    shared().sequencerSteps.at (0, 2, 3).open = 1;
    shared().sequencerSteps.at (0, 3, 3).open = 1;
    shared().sequencerSteps.at (0, 3, 3).trigger = 1;
    grid().loadLinesFromPattern();

    auto* line = grid().getLine (3);
    // The trigger decides whether a step is lit at all, and the open flag only picks the row. Step
    // 2 has the flag alone and stays dark in both rows; step 3 has both and lights row 0.
    EXPECT_FALSE (line->getButton (0, 2)->getToggleState());
    EXPECT_FALSE (line->getButton (1, 2)->getToggleState());
    EXPECT_TRUE (line->getButton (0, 3)->getToggleState());
    EXPECT_FALSE (line->getButton (1, 3)->getToggleState());
}

TEST_F (SequencerPageTest, PatternKeysShowAndEditTheirPattern)
{
    shared().sequencerSteps.clear();
    // Written while the grid has not yet been sent to pattern 3, and no reload follows, so only
    // the key press can bring this step onto the buttons.
    shared().sequencerSteps.at (3, 1, 0).trigger = 1;
    auto& keys = page().getPatternSelector();
    EXPECT_EQ (keys.keyCount, 12);

    pressKey (keys, 3);
    EXPECT_EQ (grid().getActivePattern(), 3);
    EXPECT_TRUE (grid().getLine (0)->getButton (0, 1)->getToggleState());

    // The click has to land in the pattern on show and leave its other steps alone: the new entry
    // is step 2 of slot 1, the earlier one step 1 of slot 0, and pattern 0 stays empty.
    clickStep (1, 0, 2);
    EXPECT_EQ (storedEntry (3, 2, 1), 0x0001);
    EXPECT_EQ (storedEntry (3, 1, 0), 0x0001);
    EXPECT_EQ (litEntries (0), 0);

    // Key 11 is the last of the twelve. Its pattern is empty, so the button that pattern 3 had lit
    // must go dark.
    pressKey (keys, 11);
    EXPECT_EQ (grid().getActivePattern(), 11);
    EXPECT_FALSE (grid().getLine (0)->getButton (0, 1)->getToggleState());
}

TEST_F (SequencerPageTest, CopyThenPasteAndPasteBeforeAnyCopy)
{
    auto& shown = page();
    EXPECT_FALSE (shown.getPasteButton().isEnabled());

    shared().sequencerSteps.clear();
    shared().sequencerSteps.at (0, 4, 2).trigger = 1;
    shared().sequencerSteps.at (0, 5, 4).trigger = 1;
    shared().sequencerSteps.at (0, 5, 4).open = 1;
    // The target pattern gets a step that the source lacks. It has to be gone after the paste,
    // which shows that pasting replaces the whole pattern and does not merge into it.
    shared().sequencerSteps.at (6, 0, 0).trigger = 1;
    grid().loadLinesFromPattern();

    // A paste before any copy writes the empty buffer: the page prevents it
    // until the first copy, and the grid on its own empties the pattern.
    leftClick (shown.getPasteButton());
    // Both entries are still there because the disabled button ignored the click; a paste of the
    // empty buffer would have left 0.
    EXPECT_EQ (litEntries (0), 2);

    leftClick (shown.getCopyButton());
    EXPECT_TRUE (shown.getPasteButton().isEnabled());
    EXPECT_TRUE (grid().hasCopiedPattern());

    // The copied pattern has to survive the change to another pattern, since the paste goes to
    // whichever one is active.
    pressKey (shown.getPatternSelector(), 6);
    leftClick (shown.getPasteButton());
    EXPECT_EQ (storedEntry (6, 4, 2), 0x0001);
    EXPECT_EQ (storedEntry (6, 5, 4), 0x0101);
    EXPECT_EQ (storedEntry (6, 0, 0), 0x0000);
    EXPECT_EQ (litEntries (6), 2);
    EXPECT_EQ (litEntries (0), 2);

    // The first page has copied by now, yet this page's paste still empties pattern 0. The copy
    // buffer thus belongs to one page's grid and is not shared between pages.
    SequencerPage fresh (editor->makePageContext(), [] {});
    fresh.getGrid().setActivePattern (0);
    fresh.getGrid().pastePattern();
    EXPECT_EQ (litEntries (0), 0);
}

TEST_F (SequencerPageTest, AutoplayOnNeedsSequencerModeAndOffLeavesTheModeAsItWas)
{
    struct Case
    {
        bool modeBefore;
        bool autoplayBefore;
        bool modeAfter;
        bool autoplayAfter;
    };

    const Case cases[] = {
        { false, false, true, true },  // on: the mode goes on with it
        { true, false, true, true },
        { false, true, false, false }, // off: MIDI notes keep playing drums
        { true, true, true, false },
    };

    for (const auto& c : cases)
    {
        // The settings are written past the page, so the refresh event and applyPendingWork() must
        // bring the buttons into line first. A click flips what the button shows; from a stale
        // button it would test the wrong transition.
        shared().sequencerMode = c.modeBefore;
        shared().sequencerAutoplay = c.autoplayBefore;
        bus()->publishGuarded (kEventRefreshGui, 1, false);
        settle();
        auto& shown = page();
        shown.applyPendingWork();
        ASSERT_EQ (shown.getAutoplayButton().getToggleState(), c.autoplayBefore);

        leftClick (shown.getAutoplayButton());
        EXPECT_EQ (shared().sequencerMode.load(), c.modeAfter) << c.modeBefore << c.autoplayBefore;
        EXPECT_EQ (shared().sequencerAutoplay.load(), c.autoplayAfter) << c.modeBefore << c.autoplayBefore;
        // The mode button has to follow even when the mode was changed by the autoplay button and
        // not by a click on itself.
        EXPECT_EQ (shown.getSequencerModeButton().getToggleState(), c.modeAfter);
    }

    // Autoplay on starts the grid's pattern at the next block.
    shared().sequencerMode = false;
    // The last case leaves the mode on. Both settings start from off here, so the autoplay click
    // has to switch on the mode as well.
    shared().sequencerAutoplay = false;
    page().applyPendingWork();
    pressKey (page().getPatternSelector(), 2);
    leftClick (page().getAutoplayButton());
    // The player picks up the new settings while a block is processed, so its state can be checked
    // only after this call. The same holds for the switch to pattern 7 below.
    host->process (512);
    const auto& player = host->tymba().getSynthesizer()->getStepPlayer();
    EXPECT_TRUE (player.sequencerPlaying.load());
    EXPECT_EQ (player.activePattern.load(), 2);

    // While it plays, a pattern key switches the playing pattern too.
    pressKey (page().getPatternSelector(), 7);
    host->process (512);
    EXPECT_EQ (player.activePattern.load(), 7);
}

TEST_F (SequencerPageTest, AStateLoadReloadsTheGridAndTheControls)
{
    auto& shown = page();
    shared().sequencerSteps.clear();
    shared().sequencerSteps.at (0, 0, 0).trigger = 1;
    shared().sequencerSteps.at (0, 8, 5).trigger = 1;
    shared().sequencerShuffle = 0.75f;
    shared().sequencerMode = true;
    // Taken while the steps, shuffle and mode hold the values that are expected back after the
    // load.
    const auto document = host->getState();

    shared().sequencerSteps.clear();
    shared().sequencerShuffle = 0.0f;
    shared().sequencerMode = false;
    // The page is made to show the cleared state as well. Otherwise the buttons could pass the
    // checks below merely by never having changed.
    grid().loadLinesFromPattern();
    shown.applyPendingWork();

    host->setState (document);
    settle();

    EXPECT_TRUE (grid().getLine (0)->getButton (0, 0)->getToggleState());
    EXPECT_TRUE (grid().getLine (5)->getButton (0, 8)->getToggleState());
    EXPECT_NEAR (shown.getShuffleKnob().getValue(), 0.75, 1e-6);
    EXPECT_TRUE (shown.getSequencerModeButton().getToggleState());

    // The next click adds to the loaded pattern instead of writing the stale one.
    clickStep (8, 0, 12);
    EXPECT_EQ (storedEntry (0, 0, 0), 0x0001);
    EXPECT_EQ (storedEntry (0, 8, 5), 0x0001);
    EXPECT_EQ (storedEntry (0, 12, 8), 0x0001);

    // Settings the document does not carry are still shown as they are now.
    shared().sequencerLoopMode = 1;
    shared().stepExtraChance[2] = 0.25f;
    host->setState (document);
    settle();
    EXPECT_EQ (shown.getPlayModeChooser().getCurrentText(), "loop");
    // A knob's full travel stands for a chance of one half, so a stored chance of 0.25 puts it at
    // 0.25 / 0.5 = 0.5.
    EXPECT_NEAR (grid().getExtraKnob (2)->getValue(), 0.5, 1e-6);
}

TEST_F (SequencerPageTest, ChanceKnobsShuffleAndPlayModeSetTheSequencerSettings)
{
    auto& shown = page();
    const auto dragUp = [] (juce::Component& knob)
    {
        const auto centre = knob.getLocalBounds().getCentre().toFloat();
        // Y grows downwards, so the negative offset moves the mouse 200 pixels up.
        TestMouse::drag (knob, centre, centre.translated (0.0f, -200.0f));
    };

    dragUp (*grid().getExtraKnob (4));
    dragUp (*grid().getSkipKnob (9));
    dragUp (shown.getShuffleKnob());

    // The chances run from 0 to one half over the knob's range.
    EXPECT_NEAR (shared().stepExtraChance[4].load(), 0.5 * grid().getExtraKnob (4)->getValue(), 1e-6);
    EXPECT_GT (shared().stepExtraChance[4].load(), 0.0f);
    EXPECT_LE (shared().stepExtraChance[4].load(), 0.5f);
    EXPECT_NEAR (shared().stepSkipChance[9].load(), 0.5 * grid().getSkipKnob (9)->getValue(), 1e-6);
    // Only slot 9 was dragged. Its neighbour staying at 0 shows that the knob writes to its own
    // slot.
    EXPECT_EQ (shared().stepSkipChance[8].load(), 0.0f);
    EXPECT_NEAR (shared().sequencerShuffle.load(), shown.getShuffleKnob().getValue(), 1e-6);
    EXPECT_GT (shared().sequencerShuffle.load(), 0.0f);

    auto& mode = shown.getPlayModeChooser();
    // The 75 is the sequencer top of the default kit, and the chooser sits 190 pixels below it.
    EXPECT_EQ (mode.getBounds(), juce::Rectangle<int> (725, 75 + 190, 80, 15));
    // The click lands near the right end of the 80 pixel wide chooser and moves it on by one: the
    // first takes the mode from 0 to 1, the second back to 0.
    leftClick (mode, { 70.0f, 7.0f });
    EXPECT_EQ (shared().sequencerLoopMode.load(), 1);
    leftClick (mode, { 70.0f, 7.0f });
    EXPECT_EQ (shared().sequencerLoopMode.load(), 0);
}

TEST_F (SequencerPageTest, TheStepPlayerPlaysWhatTheGridShows)
{
    shared().sequencerSteps.clear();
    grid().loadLinesFromPattern();

    clickStep (0, 0, 0);  // kick 1 on steps 1 and 9
    clickStep (0, 0, 8);
    clickStep (3, 0, 4);  // hi-hat 1 open on step 5
    clickStep (3, 1, 12); // and closed on step 13
    clickStep (8, 0, 4);  // snare on step 5

    leftClick (page().getSequencerModeButton());
    ASSERT_TRUE (shared().sequencerMode.load());

    // The recorder has to exist before the render it listens to. Two seconds are 88200 samples,
    // and the render stops 2000 short of that so the pattern cannot start over and add another
    // kick.
    EventRecorder notes (bus(), { kEventNotePlayed });
    // A note-on of note 0 in sequencer mode starts pattern 0; one pattern lasts
    // 16 sixteenths at 120 bpm, two seconds.
    host->render (44100 * 2 - 2000, { { 0, TestHost::noteOn (0, 1.0f) } });

    // Kick 1 is note 0, the first hi-hat notes 3 (closed) and 4 (open), the snare note 10.
    const std::vector<int> expected { 0, 4, 10, 0, 3 };
    // In order of time these are the kick on step 0, open hi-hat and snare on step 4, the kick on
    // step 8 and the closed hi-hat on step 12. There is a single 0 before the 4, so the note-on
    // that starts the pattern does not sound as a second kick.
    auto played = notes.valuesOf (kEventNotePlayed);
    // Steps on the same step may be announced in slot order.
    EXPECT_EQ (played, expected);
}

TEST_F (SequencerPageTest, TheMainPageButtonGivesTheMixerBack)
{
    page();
    leftClick (page().getMainPageButton());
    tick (3);
    EXPECT_EQ (editor->getSequencerPage(), nullptr);
    EXPECT_NE (editor->getMixerPage(), nullptr);
    // isShowing() is false for a component without a window on screen, and this editor was not put
    // on the desktop, so having a parent is accepted too.
    EXPECT_TRUE (editor->getMixerPage()->isShowing() || editor->getMixerPage()->getParentComponent() != nullptr);
}

TEST_F (SequencerPageTest, ScreenshotsInTwoColourSchemes)
{
    editor->addToDesktop (0);
    editor->setVisible (true);
    shared().sequencerSteps.clear();

    // Puts the kick on steps 0, 4, 8 and 12; step 4 is the lit button whose pixel is checked
    // below.
    for (int k = 0; k < 16; k += 4)
        shared().sequencerSteps.at (0, k, 0).trigger = 1;

    shared().sequencerSteps.at (0, 2, 3).trigger = 1;
    shared().sequencerSteps.at (0, 2, 3).open = 1;
    shared().sequencerSteps.at (0, 6, 3).trigger = 1;
    shared().sequencerSteps.at (0, 4, 8).trigger = 1;
    shared().sequencerSteps.at (0, 12, 8).trigger = 1;
    shared().stepExtraChance[0] = 0.2f;
    page();
    grid().loadLinesFromPattern();
    // The chance was also written directly, and the knobs have a refresh separate from the one for
    // the step buttons.
    grid().refreshChanceKnobs();

    for (const int scheme : { 7, 2 })
    {
        useScheme (scheme);
        tick (2);
        settle();

        const auto shot = snapshot (*editor);
        ASSERT_EQ (shot.getWidth(), 1000);
        // A lit step in the accent colour, an unlit one not.
        const auto accent = schemeColour (ColourScheme::accent);
        const auto lit = grid().getLine (0)->getButton (0, 4);
        // The button is nested inside the page and grid. Subtracting the editor's screen position
        // turns its centre into a pixel of the editor's snapshot, wherever the window stands.
        const auto litCentre = lit->getScreenBounds().getCentre() - editor->getScreenPosition();
        EXPECT_TRUE (WidgetTestKit::pixelNear (shot, litCentre.x, litCentre.y, accent, 60)) << scheme;
        saveShot (shot, "sequencer-scheme-" + juce::String (scheme) + ".png");
    }

    editor->removeFromDesktop();
}

TEST_F (SequencerPageTest, TheSettingsOpenFromAModifiedPressOrTheTopRightCorner)
{
    struct Case
    {
        juce::ModifierKeys mods;
        juce::Point<float> at;
        bool opens;
    };

    using M = juce::ModifierKeys;
    // The plain left presses probe both edges of the corner on a page 1000 pixels wide: x = 985 is
    // inside and 969 outside, y = 10 is inside and 31 outside. A right button or a modifier key
    // opens the settings from anywhere on the page.
    const Case cases[] = {
        { M (M::leftButtonModifier), { 500.0f, 300.0f }, false },
        { M (M::leftButtonModifier), { 985.0f, 10.0f }, true },
        { M (M::leftButtonModifier), { 969.0f, 10.0f }, false },
        { M (M::leftButtonModifier), { 985.0f, 31.0f }, false },
        { M (M::rightButtonModifier), { 500.0f, 300.0f }, true },
        { M (M::leftButtonModifier | M::shiftModifier), { 10.0f, 500.0f }, true },
        { M (M::leftButtonModifier | M::ctrlModifier), { 10.0f, 500.0f }, true },
        { M (M::leftButtonModifier | M::altModifier), { 10.0f, 500.0f }, true },
    };

    auto& shown = page();

    for (const auto& c : cases)
    {
        const auto e = TestMouse::event (shown, c.at, c.mods, 1, c.at, false);
        // Only the decision is tested, so no menu opens. The width is passed in because the corner
        // is measured from the right edge.
        EXPECT_EQ (SettingsCorner::opensSettings (e, shown.getWidth()), c.opens) << c.at.toString();
    }
}

TEST_F (SequencerPageTest, CaptionsStayOnTheirLinesWhenALoadedKitChangesTheHiHats)
{
    auto& shown = page();
    const auto grey = [] (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; };
    const auto before = snapshot (grid());

    // A kit with a hi-hat in slot 0 arrives while the page is open.
    shared().slotLayout.types[0] = kHiHat;
    bus()->publishGuarded (kEventStateLoaded, 0, false);
    settle();
    const auto after = snapshot (grid());
    // Put back once the second snapshot is taken and before anything is checked.
    shared().slotLayout.types[0] = kKick;

    // The caption column looks as it did: the lines were not rebuilt, so neither are their captions.
    int differing = 0;

    for (int y = 50; y < grid().getGridHeight(); ++y)
        for (int x = 0; x < 80; ++x)
            differing += std::abs (grey (before.getPixelAt (x, y)) - grey (after.getPixelAt (x, y))) > 40 ? 1 : 0;

    EXPECT_EQ (differing, 0);
    juce::ignoreUnused (shown);
}
