/*
 * Tests what the four drum pages have in common: construction, the value text, parameter traffic
 * in both directions, background drawing and readiness, then the lock toggle of the snare and tom.
 * Most tests build a page on a bench whose clock moves only when told to and whose fake host
 * records edits. Events are published on the aggregator and take effect at applyPendingWork, so
 * tests call it before they look at widgets or edits. The saved lock test drives a real editor by
 * hand, and the last test writes a picture of each page in two colour schemes.
 */
#include "DrumPageFixture.h"

#include "core/ChoiceValue.h"
#include "core/ProcessWide.h"
#include "pages/CymbalPage.h"
#include "pages/DrumValueText.h"
#include "pages/HiHatPage.h"
#include "pages/SnarePage.h"
#include "pages/TomPage.h"

#include <gtest/gtest.h>

namespace
{
using Edit = FakePageHost::Edit;

void pumpFor (int milliseconds)
{
    // The condition is never true, so messages are pumped for the whole time given.
    TestHost::pumpMessagesUntil ([] { return false; }, milliseconds);
}

// Keeps the value writes and drops the other recorded kinds, so a test can count writes whatever
// gestures surround them.
std::vector<Edit> valueWrites (const std::vector<Edit>& edits)
{
    std::vector<Edit> writes;

    for (const auto& e : edits)
        if (e.kind == Edit::valueWrite)
            writes.push_back (e);

    return writes;
}
} // namespace

TEST (InstrumentPages, EachDrumTypeGetsItsOwnPageBuiltAndShowingItsName)
{
    for (const auto& kind : drumPageKinds)
    {
        DrumPageBench bench (kind);
        ASSERT_NE (bench.page, nullptr) << kindName (kind);

        // A cymbal page also passes the cast to HiHatPage, so the hi-hat row has to rule out
        // CymbalPage as well.
        const bool rightClass = (kind.type == kSnare && dynamic_cast<SnarePage*> (bench.page.get()) != nullptr)
                                || (kind.type == kTom && dynamic_cast<TomPage*> (bench.page.get()) != nullptr)
                                || (kind.type == kCymbal && dynamic_cast<CymbalPage*> (bench.page.get()) != nullptr)
                                || (kind.type == kHiHat && dynamic_cast<HiHatPage*> (bench.page.get()) != nullptr
                                    && dynamic_cast<CymbalPage*> (bench.page.get()) == nullptr);
        EXPECT_TRUE (rightClass) << kindName (kind);
        EXPECT_TRUE (bench.page->isBuilt()) << kindName (kind);
        EXPECT_EQ (bench.shownText(), kind.firstText);
        EXPECT_NE (bench.page->getLogo(), nullptr);

        auto* stereo = bench.page->getChoice (kSlotStereoParameter);
        ASSERT_NE (stereo, nullptr) << kindName (kind);
        EXPECT_EQ (stereo->getPosition(), juce::Point<int> (390, 570));

        // Building the page wrote nothing.
        EXPECT_TRUE (bench.parts.host.takeEdits().empty()) << kindName (kind);
    }
}

TEST (InstrumentPages, AKnobMovedInTheFirstSecondWritesButShowsNoText)
{
    for (const auto& kind : drumPageKinds)
    {
        DrumPageBench bench (kind);
        // Position 4 is a knob on every drum page (FM random, grain volume).
        auto* knob = bench.page->getKnob (4);
        ASSERT_NE (knob, nullptr) << kindName (kind);

        // Synchronous notification runs the listeners before setValue returns, so the parameter
        // can be checked on the next line.
        knob->setValue (0.25, juce::sendNotificationSync);
        EXPECT_EQ (bench.parameter (4).load(), 0.25) << kindName (kind);
        EXPECT_EQ (bench.shownText(), kind.firstText) << kindName (kind);

        // The clock now stands two milliseconds before the end of the quiet time. The next step of
        // 3 ms takes it one past the end, so the two moves test both sides of the limit.
        bench.age (InstrumentPage::quietMillisecondsAfterBuild - 2.0);
        knob->setValue (0.5, juce::sendNotificationSync);
        EXPECT_EQ (bench.shownText(), kind.firstText) << kindName (kind);

        bench.age (3.0);
        knob->setValue (0.75, juce::sendNotificationSync);
        EXPECT_EQ (bench.parameter (4).load(), 0.75) << kindName (kind);
        EXPECT_EQ (bench.shownText(), "0.750") << kindName (kind);
        // Covers all three moves: the first two showed no text but still had to reach the host
        // inside gestures.
        EXPECT_TRUE (FakePageHost::writesAreInsideGestures (bench.parts.host.takeEdits())) << kindName (kind);
    }
}

// kEventParameterEdited: only a choice of this page's own block that the user
// moved is written, once, with the host told, and its text is shown.
TEST (InstrumentPages, ParameterEditedEventsFollowTheirRules)
{
    struct Case
    {
        const char* what;
        int slotOffset;      // 0: the page's slot, 1: the next slot
        int position;        // within that slot's block
        int choiceIndex;     // the choice's new option, -1: leave the choice as stored
        bool needsDistortion; // only pages with a distortion choice
        bool written;
        const char* text;
    };

    // Indices are built from the page's own block. For the snare in slot 8 the base is 400, so
    // position 0 of the next slot is 400 + 50 + 0 = 450, just past the page's last index, 449.
    const Case cases[] = {
        { "distortion type moved", 0, 8, 3, true, true, "crush" },
        { "stereo choice moved", 0, kSlotStereoParameter, 1, false, true, "stereo" },
        { "a knob position", 0, 4, -1, false, false, nullptr },
        { "a position without a widget", 0, 20, -1, false, false, nullptr },
        { "position 0 of the next slot", 1, 0, -1, false, false, nullptr },
        { "the next slot's stereo choice", 1, kSlotStereoParameter, -1, false, false, nullptr },
        { "a choice already written elsewhere", 0, kSlotStereoParameter, -1, false, false, nullptr },
    };

    for (const auto& kind : drumPageKinds)
    {
        for (const auto& c : cases)
        {
            const bool hasDistortion = kind.type == kSnare || kind.type == kTom;

            // Hi-hat and cymbal pages have no distortion choice, so the row doesn't apply to them.
            if (c.needsDistortion && ! hasDistortion)
                continue;

            // A fresh bench for each row keeps a choice moved in one row from counting as moved in
            // the next.
            DrumPageBench bench (kind);
            bench.age();
            const auto label = kindName (kind) + ": " + c.what;
            const int index = bench.base() + c.slotOffset * 50 + c.position;
            const double before = bench.parts.host.parameters[index].load();

            if (c.choiceIndex >= 0)
            {
                auto* choice = bench.page->getChoice (c.position);
                ASSERT_NE (choice, nullptr) << label;
                // The user's pick, as the choice's menu makes it: the choice
                // publishes the edit and the page writes it.
                choice->menuItemChosen (c.choiceIndex + 1);
            }
            else
            {
                // The event comes alone, with no choice moved, so the page has nothing of its own
                // to write.
                bench.parts.host.aggregator->publish (kEventParameterEdited, index);
            }

            bench.page->applyPendingWork();
            const auto edits = bench.parts.host.takeEdits();
            const auto writes = valueWrites (edits);

            if (c.written)
            {
                // Has to be an ASSERT, since the lines below read the first element.
                ASSERT_EQ (writes.size(), 1u) << label;
                EXPECT_EQ (writes[0].index, index) << label;
                // The parameter stores the option as a number made by ChoiceValue, so the
                // comparison goes through the same conversion.
                EXPECT_NEAR (writes[0].newValue, ChoiceValue::fromIndex (c.choiceIndex), 1e-6) << label;
                EXPECT_TRUE (FakePageHost::writesAreInsideGestures (edits)) << label;
                EXPECT_EQ (bench.shownText(), c.text) << label;
            }
            else
            {
                // Stricter than counting writes: even an empty gesture would fail.
                EXPECT_TRUE (edits.empty()) << label;
                EXPECT_EQ (bench.parts.host.parameters[index].load(), before) << label;
            }
        }
    }
}

TEST (InstrumentPages, TheSlotsOwnParameterChangesReachTheWidgetsAndNoOtherSlotsDo)
{
    for (const auto& kind : drumPageKinds)
    {
        DrumPageBench bench (kind);
        auto* knob = bench.page->getKnob (4);
        ASSERT_NE (knob, nullptr);

        // The next slot's block, then the page's own, as automation does.
        bench.parts.host.parameters[bench.base() + 50 + 4] = 0.9;
        bench.parts.host.aggregator->publish (kEventParameterChanged, bench.base() + 50 + 4);
        bench.page->applyPendingWork();
        // The knob keeps its starting 0.5. The foreign index is the same position 4 one block
        // further on, so a page that looked only at the position within a block would move to 0.9.
        EXPECT_NEAR (knob->getValue(), 0.5, 1e-9) << kindName (kind);

        bench.parameter (4) = 0.125;
        bench.parts.host.aggregator->publish (kEventParameterChanged, bench.base() + 4);
        bench.page->applyPendingWork();
        EXPECT_NEAR (knob->getValue(), 0.125, 1e-3) << kindName (kind);
        // A change that came from the parameters must not be sent back to the host as an edit.
        EXPECT_TRUE (bench.parts.host.takeEdits().empty()) << kindName (kind);
    }
}

TEST (InstrumentPages, TheBackgroundIsRedrawnInTheNewSchemeAndHasTheTextureOnlyIn3d)
{
    const WidgetTestKit::ScopedDrawingMode flat (WidgetTestKit::flatMode);

    for (const auto& kind : drumPageKinds)
    {
        DrumPageBench bench (kind);
        auto& scheme = bench.parts.lookAndFeel.getColourScheme();

        // A corner outside every frame: the page colour under the radial
        // light's outer black at alpha 0x10.
        const auto expected = [&]
        {
            return WidgetTestKit::over (scheme[ColourScheme::pageBackground],
                                        juce::Colours::black.withAlpha ((juce::uint8) 0x10));
        };

        for (const int n : { 2, 6 })
        {
            scheme.select (n);
            bench.page->onEvent (kEventRefreshGui, 1);
            // The refresh only marks the background as out of date; the next paint redraws it and
            // clears the mark.
            EXPECT_TRUE (bench.page->isBackgroundDirty());
            const auto image = WidgetTestKit::paint (*bench.page);
            EXPECT_FALSE (bench.page->isBackgroundDirty());
            EXPECT_TRUE (WidgetTestKit::pixelNear (image, 455, 300, expected(), 3)) << kindName (kind) << " scheme " << n;
        }

        // Taken in the last scheme selected, which the 3d image below also uses, so the two differ
        // by drawing mode and not by colour.
        const auto flatImage = WidgetTestKit::paint (*bench.page);
        {
            const WidgetTestKit::ScopedDrawingMode threeD (WidgetTestKit::threeDMode);
            // Without this refresh the paint could reuse the background already drawn in flat
            // mode.
            bench.page->onEvent (kEventRefreshGui, 0);
            const auto textured = WidgetTestKit::paint (*bench.page);
            int differing = 0;

            // Samples the lower left corner at every third pixel, 34 by 34 = 1156 points. A
            // channel distance of up to 2 is taken as equal, and more than 50 points have to
            // differ.
            for (int y = 500; y < 600; y += 3)
                for (int x = 0; x < 100; x += 3)
                    if (WidgetTestKit::channelDistance (textured.getPixelAt (x, y), flatImage.getPixelAt (x, y)) > 2)
                        ++differing;

            EXPECT_GT (differing, 50) << kindName (kind);
        }
    }
}

TEST (InstrumentPages, AClosedPageDrawsNothing)
{
    for (const auto& kind : drumPageKinds)
    {
        DrumPageBench bench (kind);
        bench.page->setClosed (true);
        // The image starts out cleared to transparent, so an alpha of 0 after painting shows that
        // nothing was drawn at that point.
        juce::Image image (juce::Image::ARGB, InstrumentPage::pageWidth, InstrumentPage::pageHeight, true);
        juce::Graphics g (image);
        bench.page->paint (g);
        EXPECT_EQ (image.getPixelAt (455, 300).getAlpha(), 0) << kindName (kind);
        // Still marked, since a closed page leaves paint before its background is drawn.
        EXPECT_TRUE (bench.page->isBackgroundDirty()) << kindName (kind);
    }
}

TEST (InstrumentPages, ReadyOnceTheBackgroundIsDrawnAndHalfASecondHasPassed)
{
    for (const auto& kind : drumPageKinds)
    {
        DrumPageBench bench (kind);
        EXPECT_FALSE (bench.page->isReady());
        WidgetTestKit::paint (*bench.page);
        // The background is drawn now, but the clock still stands at the moment of the build, so
        // the time condition alone holds the page back.
        EXPECT_FALSE (bench.page->isReady());
        bench.age (InstrumentPage::readyMillisecondsAfterBuild);
        EXPECT_TRUE (bench.page->isReady()) << kindName (kind);
        // The refresh makes the background out of date again, which takes readiness away although
        // enough time has passed.
        bench.page->onEvent (kEventRefreshGui, 1);
        EXPECT_FALSE (bench.page->isReady()) << kindName (kind);
    }
}

//==============================================================================
// "lock to note" on the snare and tom pages: one parameter is stored, told to
// the host, shown by the toggle and read by the tune text.
namespace
{
// The first two rows of drumPageKinds, snare and tom, the pages that have the toggle.
const DrumPageKind lockPages[] = { drumPageKinds[0], drumPageKinds[1] };
constexpr int lockPosition = DrumValueText::lockToNotePosition;

void press (QuonTextButton& button)
{
    // Clicks in the middle of the button, in its own coordinates, so the press takes the same
    // route as a user's.
    TestMouse::click (button, button.getLocalBounds().getCentre().toFloat());
}
} // namespace

TEST (LockToNote, TheToggleStoresTellsTheHostAndShowsOneParameter)
{
    for (const auto& kind : lockPages)
    {
        DrumPageBench bench (kind);
        bench.age();
        auto* toggle = bench.page->getLockToNoteButton();
        ASSERT_NE (toggle, nullptr) << kindName (kind);

        // Starts unlocked whatever the default is; the pass after it brings the toggle into line
        // before the first press.
        bench.parameter (lockPosition) = 0.0;
        bench.page->applyPendingWork();
        // A tune of 0.6 gives texts that differ clearly: 127.4 hz when free, and 130.8 hz with the
        // note name when locked.
        bench.parameter (DrumValueText::tunePosition) = 0.6;
        const double pitchBefore = bench.parameter (10).load();
        EXPECT_FALSE (toggle->getToggleState());

        press (*toggle);
        auto edits = bench.parts.host.takeEdits();
        auto writes = valueWrites (edits);
        ASSERT_EQ (writes.size(), 1u) << kindName (kind);
        EXPECT_EQ (writes[0].index, bench.base() + lockPosition);
        EXPECT_EQ (writes[0].newValue, 1.0);
        EXPECT_TRUE (FakePageHost::writesAreInsideGestures (edits));
        EXPECT_EQ (bench.parameter (lockPosition).load(), 1.0);
        EXPECT_EQ (bench.parameter (10).load(), pitchBefore) << "nothing else is written behind the host's back";
        EXPECT_TRUE (toggle->getToggleState());
        // The text names the note the tune is locked to.
        EXPECT_EQ (bench.shownText(), "130.8 hz - *C3") << kindName (kind);

        // The toggle stays as the parameter says through the next ticks.
        bench.page->applyPendingWork();
        // A toggle that kept a state of its own would be turned back here, where the page reads
        // the parameter again.
        EXPECT_TRUE (toggle->getToggleState());

        press (*toggle);
        // The edits of the first press were taken above, so the single write counted here belongs
        // to the second.
        writes = valueWrites (bench.parts.host.takeEdits());
        ASSERT_EQ (writes.size(), 1u);
        EXPECT_EQ (writes[0].newValue, 0.0);
        EXPECT_EQ (bench.parameter (lockPosition).load(), 0.0);
        EXPECT_EQ (bench.shownText(), "127.4 hz") << kindName (kind);
    }
}

TEST (LockToNote, TheToggleFollowsItsParameterAfterAStateLoadAndAutomation)
{
    for (const auto& kind : lockPages)
    {
        DrumPageBench bench (kind);
        auto* toggle = bench.page->getLockToNoteButton();
        ASSERT_NE (toggle, nullptr);

        bench.parameter (lockPosition) = 0.0;
        // Set against the lock on purpose: a toggle reading position 10 instead of its own would
        // come on.
        bench.parameter (10) = 1.0;  // the tom's "pitch": no lock
        bench.parts.host.aggregator->publish (kEventStateLoaded, 0);
        bench.page->applyPendingWork();
        EXPECT_FALSE (toggle->getToggleState()) << kindName (kind);

        // Automation that no event announced is still found at the next tick.
        bench.parameter (lockPosition) = 1.0;
        bench.page->applyPendingWork();
        EXPECT_TRUE (toggle->getToggleState()) << kindName (kind);
        EXPECT_TRUE (bench.parts.host.takeEdits().empty());

        // A page built over a locked slot starts locked.
        bench.build (kind);
        EXPECT_TRUE (bench.page->getLockToNoteButton()->getToggleState()) << kindName (kind);
    }
}

TEST (LockToNote, ASavedLockComesBackOnThePageTheEditorRebuildsAfterTheLoad)
{
    for (const auto& kind : lockPages)
    {
        TestHost host;
        host.prepare (44100.0, 512);
        auto* editor = dynamic_cast<QuonTymbaAudioProcessorEditor*> (host.openEditor());
        ASSERT_NE (editor, nullptr);
        // With the timer stopped, the editor's periodic work runs only where the test calls it,
        // which keeps the order of steps fixed.
        editor->stopTimer();

        // Runs the editor's timer work three times with message handling between, so work that one
        // round posts can be finished by the next.
        const auto tick = [editor]
        {
            for (int i = 0; i < 3; ++i)
            {
                editor->timerCallback();
                pumpFor (1);
            }
        };

        auto* params = host.tymba().state().parameters;
        // The index in the whole parameter array: for the snare in slot 8 the block starts at 400.
        const int index = kind.slot * 50 + lockPosition;
        params[index] = 0.0;
        // The editor settles first: its mixer selects a strip of its own.
        tick();
        host.tymba().getEventAggregator()->publishGuarded (kEventSlotSelected, kind.slot, false);
        tick();

        auto* page = dynamic_cast<InstrumentPage*> (editor->getShownPage());
        ASSERT_NE (page, nullptr) << kindName (kind);
        ASSERT_FALSE (page->getLockToNoteButton()->getToggleState());
        press (*page->getLockToNoteButton());
        EXPECT_EQ (params[index].load(), 1.0);

        const auto saved = host.getState();
        // The lock is cleared after saving and seen to be off, so a toggle that is on at the end
        // can only have come from the loaded state.
        params[index] = 0.0;
        tick();
        page = dynamic_cast<InstrumentPage*> (editor->getShownPage());
        ASSERT_NE (page, nullptr);
        EXPECT_FALSE (page->getLockToNoteButton()->getToggleState());

        host.setState (saved);
        tick();
        EXPECT_EQ (params[index].load(), 1.0);
        // The page is fetched again after each round of ticks because the editor may have replaced
        // it; a pointer kept from before the load could be dangling.
        page = dynamic_cast<InstrumentPage*> (editor->getShownPage());
        ASSERT_NE (page, nullptr) << kindName (kind);
        EXPECT_TRUE (page->getLockToNoteButton()->getToggleState()) << kindName (kind);
        // The editor works on the host's processor, so it is closed before the host goes at the
        // end of this pass.
        host.closeEditor();
    }
}

//==============================================================================
TEST (InstrumentPages, ScreenshotsOfEveryDrumPageInTwoSchemes)
{
    const auto folder = juce::File (TYMBA_BINARY_DIR).getChildFile ("screenshots");
    folder.createDirectory();

    for (const auto& kind : drumPageKinds)
    {
        // Uses a prepared plug-in so that the pictures show pages over slots with real voices.
        DrumPageOnHost onHost;

        for (const int scheme : { 0, 4 })
        {
            auto& page = onHost.build (kind);
            // The page is built before the scheme is chosen, so it needs the refresh below to take
            // up the new colours.
            onHost.lookAndFeel.getColourScheme().select (scheme);
            page.onEvent (kEventRefreshGui, 1);
            page.applyPendingWork();

            const auto shot = WidgetTestKit::paint (page);
            EXPECT_EQ (shot.getWidth(), InstrumentPage::pageWidth);

            // The value display's first text stands on the page.
            EXPECT_EQ (page.getParameterShower().getText(), kind.firstText);

            const auto file = folder.getChildFile ("drum-page-" + juce::String (kind.firstText) + "-scheme-"
                                                   + juce::String (scheme) + ".png");
            // A JUCE file stream appends to an existing file, so a picture left by an earlier run
            // has to go first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
        }
    }
}
