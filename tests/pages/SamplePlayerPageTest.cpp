/*
 * Drives a sample player page inside a fake host and checks it against the voice that plays. A
 * test writes small WAV files, loads one through the page, then compares three views of the
 * result: the names listed in the chooser, the state held by the voice, and the level of a
 * rendered note. The files mostly hold one constant value, so the level heard tells which file is
 * playing. Curve changes and state deliveries reach their target later, so tests wait for the
 * curve or apply the pending work before they look.
 */
#include "pages/SamplePlayerPage.h"

#include "core/ProcessWide.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/SampleSlotBuffers.h"
#include "tests/pages/CurvePageFixture.h"
#include "tests/pages/PageTestSupport.h"
#include "tests/widgets/DesktopForTests.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    constexpr int kSlot = 4;

    // Load failures are collected in a list instead of being shown, so a test can count them and
    // read their text. The last used sample folder outlives a single page, so it is cleared both
    // before and after each test; otherwise one test's folder would be the next one's starting
    // value.
    struct SamplePlayerPageTest : ::testing::Test
    {
        SamplePlayerPageTest()
        {
            f.page->reportLoadFailure = [this] (const juce::String& message) { failures.add (message); };
            lastSampleFolder = {};
        }

        ~SamplePlayerPageTest() override { lastSampleFolder = {}; }

        std::shared_ptr<SamplePlayerVoice> voice() { return f.drumSlot().getSamplePlayerVoice(); }

        // Names come back in the order the chooser lists them, so comparing vectors checks the
        // sorting as well as the content.
        std::vector<std::string> listedNames()
        {
            std::vector<std::string> names;
            for (const auto& entry : f.page->getSampleChooser().getEntries().getEntries())
                names.push_back (entry.getDisplayName());

            return names;
        }

        // Renders a fresh note and reads one frame shortly after its start. With a constant file
        // the value there is the file's own level: a file of 0.25 is expected to read 0.25 within
        // 0.01.
        float levelOfNextNote()
        {
            const auto out = f.playSlot (8192);
            return out.getSample (0, 100);
        }

        CurvePageFixture<SamplePlayerPage> f { kSlot, kSample };
        juce::StringArray failures;
    };
}

TEST_F (SamplePlayerPageTest, EnvelopeControlsFollowTheSampleVoice)
{
    const auto file = f.wavFile ("dc.wav", 0.5f);

    // The rows run in order and share one voice: once a row has loaded the file it stays loaded,
    // so later rows change just the envelope flag. The first row shows that the button reflects
    // the flag even while it is disabled.
    struct Case { bool load; bool envelope; bool buttonEnabled; bool editorShown; };
    const Case cases[] = {
        { false, true, false, false },  // nothing loaded: toggle off limits, editor hidden
        { true, true, true, true },
        { true, false, true, false },
        { true, true, true, true },
    };

    for (const auto& c : cases)
    {
        if (c.load && ! voice()->isLoaded())
            f.page->loadChosenSample (file);

        // The flag is set on the voice behind the page's back, so the controls have to be
        // refreshed by hand before they are read.
        voice()->setEnvelopeEnabled (c.envelope);
        f.page->updateEnvelopeControls();
        EXPECT_EQ (f.page->getEnvelopeButton().isEnabled(), c.buttonEnabled) << c.load << c.envelope;
        EXPECT_EQ (f.page->getEnvelopeButton().getToggleState(), c.envelope) << c.load << c.envelope;
        EXPECT_EQ (f.page->getCurveEditor().isVisible(), c.editorShown) << c.load << c.envelope;
    }

    // The toggle itself switches the envelope of the slot.
    f.page->getEnvelopeButton().setToggleState (false);
    // The click handler is called directly, after the toggle state is in place, so no mouse event
    // or message loop is needed.
    f.page->textButtonClicked (&f.page->getEnvelopeButton());
    EXPECT_FALSE (voice()->isEnvelopeEnabled());
    EXPECT_FALSE (f.page->getCurveEditor().isVisible());
}

TEST_F (SamplePlayerPageTest, AnEmptyChooserInvitesALoad)
{
    EXPECT_EQ (f.page->getSampleChooser().getEntries().size(), 0);
    EXPECT_FALSE (f.page->getEnvelopeButton().isEnabled());
    EXPECT_FALSE (f.page->getCurveEditor().isVisible());
}

TEST_F (SamplePlayerPageTest, ALoadedFileAndALoadedFolderPlay)
{
    const auto file = f.wavFile ("single.wav", 0.25f);
    f.page->loadChosenSample (file);
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("; ");
    EXPECT_EQ (listedNames(), std::vector<std::string> { "single" });
    EXPECT_NEAR (levelOfNextNote(), 0.25f, 0.01f);
    EXPECT_EQ (lastSampleFolder, f.folder.getFullPathName());
    EXPECT_EQ (f.host.tymba().state().getLastOpenedSampleFileOrDir(), file.getFullPathName().toStdString());

    // Plain text order would put snap10 before snap2, because '1' sorts before '2'. The two levels
    // differ, 0.1 and 0.4, so the note also proves which entry was selected, and the text file
    // must not appear in the list.
    const auto kit = f.folder.getChildFile ("kit");
    writeFileIn (kit, "snap10.wav", makeWav (makeDc (4410, 0.1f), 44100.0));
    writeFileIn (kit, "snap2.wav", makeWav (makeDc (4410, 0.4f), 44100.0));
    kit.getChildFile ("notes.txt").replaceWithText ("not a sample");

    f.page->loadChosenSample (kit);
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("; ");
    EXPECT_EQ (listedNames(), (std::vector<std::string> { "snap2", "snap10" })) << "by name, numbers counted";
    EXPECT_EQ (f.page->getSampleChooser().getSelectedThump().getDisplayName(), "snap2");
    EXPECT_NEAR (levelOfNextNote(), 0.4f, 0.01f);
    // For a single file the remembered folder is its parent; for a folder it is that folder
    // itself.
    EXPECT_EQ (lastSampleFolder, kit.getFullPathName());
    EXPECT_EQ (voice()->sourceFolder, kit.getFullPathName().toStdString());

    // Another entry chosen from the list plays next.
    f.page->getSampleChooser().setChoiceIndex (1);
    f.page->thumpChosen (&f.page->getSampleChooser());
    EXPECT_NEAR (levelOfNextNote(), 0.1f, 0.01f);

    // A page built later lists the folder again and shows what plays.
    f.buildPage();
    EXPECT_EQ (listedNames(), (std::vector<std::string> { "snap2", "snap10" }));
    EXPECT_EQ (f.page->getSampleChooser().getSelectedThump().getDisplayName(), "snap10");
    EXPECT_TRUE (f.page->getEnvelopeButton().isEnabled());
}

TEST_F (SamplePlayerPageTest, AnEmptyFolderOrANonWavFileIsRefusedAndNothingIsLost)
{
    f.page->loadChosenSample (f.wavFile ("keep.wav", 0.3f));
    ASSERT_TRUE (failures.isEmpty());
    const auto listed = listedNames();

    // Three ways to fail: a folder without any WAV, a text file that merely has the extension, and
    // a folder whose one WAV has a broken header.
    const auto empty = f.folder.getChildFile ("empty");
    empty.createDirectory();
    empty.getChildFile ("readme.txt").replaceWithText ("nothing to play");
    const auto text = f.folder.getChildFile ("fake.wav");
    text.replaceWithText ("this is not a WAV file at all, only text");
    const auto damaged = f.folder.getChildFile ("broken");
    damaged.createDirectory();
    damaged.getChildFile ("bad.wav").replaceWithText ("RIFF but not really");

    for (const auto& refused : { empty, text, damaged })
    {
        // Cleared on each round so that a count of one means exactly one report per refusal.
        failures.clear();
        f.page->loadChosenSample (refused);
        EXPECT_EQ (failures.size(), 1) << refused.getFileName();
        EXPECT_TRUE (failures[0].contains (refused.getFileName())) << failures[0];
        EXPECT_EQ (listedNames(), listed) << refused.getFileName();
        EXPECT_EQ (voice()->getSample().getDisplayName(), "keep") << refused.getFileName();
        EXPECT_NEAR (levelOfNextNote(), 0.3f, 0.01f) << refused.getFileName();
    }

    // The two refused folders matter here, since the refused file lies in the folder that is
    // already remembered.
    EXPECT_EQ (lastSampleFolder, f.folder.getFullPathName()) << "a refusal does not move the dialog's start";
}

TEST_F (SamplePlayerPageTest, TheDrawnEnvelopeShapesTheNextNoteAndSurvivesAStateRoundTrip)
{
    f.page->loadChosenSample (f.wavFile ("dc.wav", 0.5f, 8000));
    auto& editor = f.page->getCurveEditor();
    ASSERT_TRUE (editor.isVisible());
    // The curve is prepared apart from the call that changes it, so a note played without this
    // wait could still use the earlier one.
    ASSERT_TRUE (f.drumSlot().getSamplePlayerVoice()->getBuffers()->waitForCurve (5000));
    const auto before = f.playSlot (8192);

    // The middle point to the bottom: silence at half the sample.
    auto* middle = editor.pointAt (1);
    ASSERT_NE (middle, nullptr);
    // The horizontal position is kept, so the point stays at half of the 8000 frames and frame
    // 4000 is where the silence is expected.
    TestMouse::drag (editor, { (float) middle->x, (float) middle->y }, { (float) middle->x, 100.0f });
    ASSERT_TRUE (f.drumSlot().getSamplePlayerVoice()->getBuffers()->waitForCurve (5000));
    const auto after = f.playSlot (8192);
    EXPECT_GT (std::abs (before.getSample (0, 4000)), 0.3f);
    EXPECT_LT (std::abs (after.getSample (0, 4000)), 0.01f);

    const auto state = f.host.getState();
    // A second host with its own page receives the state, so nothing can carry over from the first
    // except what the state holds. The page is rebuilt after the state is set.
    CurvePageFixture<SamplePlayerPage> other { kSlot, kSample };
    other.host.setState (state);
    other.buildPage();
    ASSERT_TRUE (other.drumSlot().getSamplePlayerVoice()->getBuffers()->waitForCurve (5000));
    const auto loaded = other.playSlot (8192);
    EXPECT_NEAR (loaded.getSample (0, 4000), after.getSample (0, 4000), 1e-3f);
    // Frame 4000 is silent and would also match if nothing played at all; frame 1000 compares a
    // place ahead of the silenced point.
    EXPECT_NEAR (loaded.getSample (0, 1000), after.getSample (0, 1000), 1e-3f);
    EXPECT_TRUE (other.page->getCurveEditor().isVisible()) << "the loaded sample shows its envelope";
}

TEST_F (SamplePlayerPageTest, AStateLoadOnAnotherThreadOnlyFlagsAndListsTheLastFileOnce)
{
    const auto file = f.wavFile ("once.wav", 0.2f);
    f.page->loadChosenSample (file);
    ASSERT_EQ (listedNames().size(), 1u);

    // Makes the voice disagree with the button, which is still on. That difference shows later
    // whether the page has refreshed itself yet.
    voice()->setEnvelopeEnabled (false);

    // Delivered on a host thread while the message thread is busy here: the
    // page must neither wait for the message thread nor touch a component.
    std::atomic<bool> done { false };
    std::thread hostThread ([&]
    {
        for (int i = 0; i < 3; ++i)
            f.context.aggregator->publishGuarded (kEventStateLoaded, 0, false);

        done = true;
    });

    // Sleeps without running any messages, for about one second at most (500 rounds of 2 ms). A
    // delivery that needed the message thread could not finish in that time.
    for (int i = 0; i < 500 && ! done; ++i)
        juce::Thread::sleep (2);

    // A failed expectation lets the test go on to the join; leaving the scope with a thread still
    // joinable would end the whole process.
    EXPECT_TRUE (done.load()) << "the delivery waited for the message thread";
    hostThread.join();

    EXPECT_TRUE (f.page->getEnvelopeButton().getToggleState()) << "untouched until the message thread runs";
    f.page->applyPendingWork();
    EXPECT_FALSE (f.page->getEnvelopeButton().getToggleState());
    EXPECT_FALSE (f.page->getCurveEditor().isVisible());
    // Three deliveries lead to one pass of pending work, and the file must not be listed again for
    // each.
    EXPECT_EQ (listedNames(), std::vector<std::string> { "once" });
}

TEST_F (SamplePlayerPageTest, APageClosedWithItsDialogOpenLetsTheNextOneOpen)
{
    if (! widgettest::prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    // A click on the empty chooser opens the dialog.
    auto& chooser = f.page->getSampleChooser();
    chooser.mouseDown (TestMouse::event (chooser, { 5.0f, 5.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                         1, { 5.0f, 5.0f }, false));
    ASSERT_TRUE (f.page->getSampleDialog().isOpen());

    CurvePageFixture<SamplePlayerPage> other { kSlot, kSample };
    other.page->loadSampleFileOrFolder();
    EXPECT_FALSE (other.page->getSampleDialog().isOpen()) << "one sample dialog at a time";

    // Destroying the page while its dialog is open has to release the claim on the single dialog,
    // or the second page could not open one.
    f.page.reset();
    other.page->loadSampleFileOrFolder();
    ASSERT_TRUE (other.page->getSampleDialog().isOpen());

    // Cancelled: nothing is loaded and the flag goes.
    other.page->getSampleDialog().findDialog()->exitModalState (0);
    // Leaving the modal state is reported through the message queue, so messages have to run
    // before the dialog counts as closed.
    EXPECT_TRUE (TestHost::pumpMessagesUntil ([&] { return ! other.page->getSampleDialog().isOpen(); }, 5000));
    EXPECT_FALSE (other.drumSlot().getSamplePlayerVoice()->isLoaded());
}

TEST_F (SamplePlayerPageTest, Screenshot)
{
    if (! widgettest::prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    auto audio = makeDc (22050, 0.0f);

    // A decaying sine gives the picture a recognisable waveform: it starts near 0.8 and its peaks
    // have dropped to about 0.29 after 4000 frames.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.8f * std::exp ((float) -i / 4000.0f) * std::sin ((float) i * 0.05f));

    f.page->loadChosenSample (writeFileIn (f.folder, "tone.wav", makeWav (audio, 44100.0)));
    f.page->addToDesktop (0);
    f.page->setVisible (true);
    f.pump (300);
    const auto shot = f.page->createComponentSnapshot (f.page->getLocalBounds());
    widgettest::saveForViewing (shot, "SamplePlayerPage.png");

    auto* middle = f.page->getCurveEditor().pointAt (1);
    // The point's position is relative to the editor, so 20 and 50 are added to find it in the
    // page's picture. The pixel lies slightly beside the centre, and the tolerance of 40 allows
    // for blended edges.
    const auto colour = shot.getPixelAt (20 + (int) middle->x - 2, 50 + (int) middle->y + 3);
    EXPECT_TRUE (widgettest::near (colour, f.lookAndFeel.getColourScheme()[ColourScheme::accent], 40))
        << colour.toDisplayString (true);
    f.page->removeFromDesktop();
}
