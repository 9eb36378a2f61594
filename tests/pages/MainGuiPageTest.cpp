/*
 * Drives a real kick page against a prepared plugin instance and checks what it shows, what it
 * writes and what the saved state holds. The fixture prepares the host and runs one block before
 * it builds the page. The tests then act through the widgets or the page's own calls, and read
 * back the page's texts, the slot's thump player and the host's state. Changes made behind the
 * page's back reach it through a published event followed by applyPendingWork, which the tests
 * call by hand. Tests that need a window skip themselves when there is no desktop.
 */
#include "pages/MainGuiPage.h"

#include "pages/PluginEditor.h"

#include "core/ProcessWide.h"
#include "plugin/PluginProcessor.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/KalvoVoice.h"
#include "engine/ThumpPlayer.h"
#include "testhost/TestHost.h"
#include "tests/engine/WavFixtures.h"
#include "tests/pages/HostPageContext.h"
#include "tests/pages/PageTestSupport.h"
#include "tests/widgets/DesktopForTests.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/EditorImages.h"
#include "widgets/SalviroLookAndFeel.h"

#include <gtest/gtest.h>

#include <thread>

using namespace widgettest;

namespace
{
    // A prepared instance and the kick page of one of its slots, built as the
    // editor builds it.
    struct KickPageFixture
    {
        // The order counts: the context is taken from the host after it was prepared and has run a
        // block, and the page is built from that context.
        explicit KickPageFixture (int slotIndex = 0) : slot (slotIndex)
        {
            host.prepare (44100.0, 512);
            host.process (512);
            context = pageContextFor (host, images, lookAndFeel);
            buildPage();
        }

        // The page is gone before the folder is deleted, so no page is left that could still refer
        // to a file in it.
        ~KickPageFixture()
        {
            page.reset();
            folder.deleteRecursively();
        }

        // Can be called again for a fresh page. Tests reset the old page first, because
        // make_unique would otherwise build the new one while the old one is still alive.
        void buildPage()
        {
            page = std::make_unique<MainGuiPage> (context, "MainGuiPage", slot);
            page->setBounds (0, 0, 460, 600);
            // As the editor's content would make it, once it is whole.
            page->listenNow();
            // Failure messages are collected here, so a test can count them. The lambda holds
            // this, so the fixture must stay where it was built.
            page->reportLoadFailure = [this] (const juce::String& message) { failures.add (message); };
        }

        // Each slot has 50 parameters in one flat array: position p of slot 2 is element 100 + p.
        ParamValue& param (int position) { return context.params[slot * 50 + position]; }
        ThumpPlayer& player() { return *host.tymba().getSynthesizer()->getDrumSlot (slot).getThumpPlayer(); }

        // Lets the page's quiet time after construction pass.
        void waitOutQuietTime()
        {
            // Sleeps in real time, with 20 ms on top so that the check does not fall right on the
            // limit.
            juce::Thread::sleep ((int) MainGuiPage::quietMillisecondsAfterBuild + 20);
        }

        // Writes a file of one constant level; the default 9600 frames last about 0.22 s at 44100
        // Hz.
        juce::File wavFile (const juce::String& name, float level, int frames = 9600)
        {
            return writeFileIn (folder, name.toStdString(), makeWav (makeDc (frames, level), 44100.0));
        }

        // Reads the state's bytes as UTF-8 text. Each call takes a fresh state, so two results can
        // be compared to show that nothing changed.
        std::string stateText()
        {
            const auto state = host.getState();
            return juce::String::fromUTF8 ((const char*) state.getData(), (int) state.getSize()).toStdString();
        }

        // Members are destroyed in reverse order, so the host outlives the page and the context
        // made from it.
        TestHost host;
        const int slot;
        // Must stand before the look and feel, which is given a pointer to it.
        EditorImages images;
        SalviroLookAndFeel lookAndFeel { &images };
        PageContext context;
        std::unique_ptr<MainGuiPage> page;
        juce::StringArray failures;
        // This only picks a free name and creates nothing on disk, so a test that writes no file
        // leaves no folder behind.
        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("kickpage", "");
    };
}

TEST (MainGuiPage, ShowsValueTextsOnlyAfterItsQuietTime)
{
    KickPageFixture k;
    EXPECT_EQ (k.page->getParameterShower().getText(), "kick");

    // This call has to come within the quiet time, so nothing slow may be put between building the
    // page and here.
    k.page->showParameterValue (kStartPitch, 0.5f);
    EXPECT_EQ (k.page->getParameterShower().getText(), "kick");

    k.waitOutQuietTime();

    struct Case { int position; double value; const char* text; };
    // The distortion type is a choice stored in hundredths: index 2 has the value 0.02 and reads
    // "tube".
    const Case cases[] = {
        { kStartPitch, 0.5, "700.0 hz" },
        { kEndPitch, 0.5, "47.0 hz" },
        { kSubTune, 0.5, "1/1.500 frequency" },
        { kSubEnvelope, 1.0, "fade out 1.000000" },
        { kEqLow, 0.75, "boost 0.500000" },
        { kThumpColor, 0.5, "no filter" },
        { kDistType, 2.0 / 100.0, "tube" },
    };

    for (const auto& c : cases)
    {
        // The widget is moved before the text is asked for, because the pitch and tune texts are
        // made from the stored parameter and not from the value passed in.
        if (c.position == kDistType)
        {
            k.page->getChoice (kDistType)->setChoiceIndex (2);
        }
        else if (auto* slider = k.page->getSlider (c.position))
        {
            slider->setValue (c.value, juce::sendNotificationSync);
        }
        else
        {
            // A position with no widget of either kind ends the test here, before the pointer is
            // used.
            ASSERT_NE (k.page->getKnob (c.position), nullptr) << c.position;
            k.page->getKnob (c.position)->setValue (c.value, juce::sendNotificationSync);
        }

        k.page->showParameterValue (c.position, (float) c.value);
        EXPECT_EQ (k.page->getParameterShower().getText(), juce::String (c.text)) << c.position;
    }

    // A moved knob writes its parameter: the end pitch with lock to note on
    // names the note above.
    k.page->getLockToNoteButton()->mouseDown (TestMouse::event (*k.page->getLockToNoteButton(), { 5.0f, 5.0f },
                                                                 juce::ModifierKeys::leftButtonModifier, 1, { 5.0f, 5.0f }, false));
    EXPECT_EQ (k.param (kLockToNote).load(), 1.0);
    k.page->getKnob (kEndPitch)->setValue (0.5, juce::sendNotificationSync);
    k.page->showParameterValue (kEndPitch, 0.5f);
    // Without the lock 0.5 reads 47.0 hz, as in the table above; with it the text moves up to G1.
    EXPECT_EQ (k.page->getParameterShower().getText(), "49.0 hz - *G1");
}

TEST (MainGuiPage, ChoosingAnEmbeddedThumpChangesTheSoundAndTheState)
{
    KickPageFixture k;
    auto& chooser = k.page->getThumpChooser();
    EXPECT_EQ (chooser.getCurrentText(), juce::String (k.player().getThumpData().getName()));

    chooser.mouseDown (TestMouse::event (chooser, { 90.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1, { 90.0f, 5.0f }, false));
    // No messages are pumped after the press, so the player and the state must already hold the
    // chosen thump when the next lines read them.
    const auto chosen = chooser.getCurrentText().toStdString();
    EXPECT_EQ (k.player().getThumpData().getName(), chosen);
    // The closing quote is part of the search, so a longer name that merely begins with the chosen
    // one does not match.
    EXPECT_NE (k.stateText().find ("param_thump_name_0=\"" + chosen + "\""), std::string::npos);
}

TEST (MainGuiPage, OpeningAFileOrAFolderLoadsItAndRemembersIt)
{
    KickPageFixture k;
    const auto single = k.wavFile ("single.wav", 0.3f);
    // This value lives outside the fixture. It is cleared so that a folder left by an earlier test
    // cannot upset the check below that it stays empty.
    rememberedThumpFolder = {};

    k.page->loadChosenThump (single);
    EXPECT_EQ (k.page->getThumpChooser().getCurrentText(), "single");
    EXPECT_EQ (k.player().getThumpData().path, single.getFullPathName().toStdString());
    EXPECT_EQ (k.host.tymba().state().getLastOpenedThumpFileOrDir(), single.getFullPathName().toStdString());
    // A file does not change the folder the next dialog starts in.
    EXPECT_TRUE (rememberedThumpFolder.isEmpty());
    EXPECT_NE (k.stateText().find ("single.wav"), std::string::npos);

    const auto pack = k.folder.getChildFile ("pack");
    // The two names tell number order from text order: as plain text kick10 would come before
    // kick2. The text file must not be listed at all.
    writeFileIn (pack, "kick10.wav", makeWav (makeDc (9600, 0.2f), 44100.0));
    writeFileIn (pack, "kick2.wav", makeWav (makeDc (9600, 0.2f), 44100.0));
    writeFileIn (pack, "readme.txt", juce::MemoryBlock ("x", 1));

    k.page->loadChosenThump (pack);
    const auto& entries = k.page->getThumpChooser().getEntries();
    // The pack's two files follow 45 other entries, so they start at index 45. The file "single"
    // opened above has left the list, or the size would be 48.
    ASSERT_EQ (entries.size(), 45 + 2);
    EXPECT_EQ (entries.getEntry (45).name, "kick2");
    EXPECT_EQ (entries.getEntry (46).name, "kick10");
    // Opening a folder also loads a thump from it, the first in the sorted order.
    EXPECT_EQ (k.page->getThumpChooser().getCurrentText(), "kick2");
    EXPECT_EQ (k.player().getThumpData().getName(), "kick2");
    EXPECT_EQ (rememberedThumpFolder, pack.getFullPathName());
    EXPECT_TRUE (k.failures.isEmpty());
}

TEST (MainGuiPage, AThumpThatCannotBeLoadedLeavesThePlayingOneShownAndSaved)
{
    KickPageFixture k;
    const auto good = k.wavFile ("good.wav", 0.4f);
    k.page->loadChosenThump (good);
    // Comparing the whole text later also covers values that the test does not look at one by one.
    const auto stateBefore = k.stateText();

    // The name ends in .wav but the content is plain text, so the failure has to come from reading
    // the file and not from its name.
    const auto broken = writeFileIn (k.folder, "broken.wav", juce::MemoryBlock ("this is no wav file at all", 26));
    k.page->loadChosenThump (broken);

    EXPECT_EQ (k.failures.size(), 1);
    EXPECT_EQ (k.page->getThumpChooser().getCurrentText(), "good");
    EXPECT_EQ (k.player().getThumpData().path, good.getFullPathName().toStdString());
    EXPECT_EQ (k.host.tymba().state().getLastOpenedThumpFileOrDir(), good.getFullPathName().toStdString());
    EXPECT_EQ (k.stateText(), stateBefore);

    // The unreadable file is not offered again.
    for (const auto& entry : k.page->getThumpChooser().getEntries().getEntries())
        EXPECT_NE (entry.path, broken.getFullPathName().toStdString());

    // A folder without WAV files changes nothing either.
    const auto empty = k.folder.getChildFile ("empty");
    // The folder has to exist, so that this is the case of a folder with no files and not of a
    // path that is not there.
    empty.createDirectory();
    k.page->loadChosenThump (empty);
    EXPECT_EQ (k.page->getThumpChooser().getCurrentText(), "good");
    EXPECT_EQ (k.player().getThumpData().path, good.getFullPathName().toStdString());
}

TEST (MainGuiPage, EachStateLoadListsTheRememberedFileOnce)
{
    KickPageFixture k;
    k.page->loadChosenThump (k.wavFile ("remembered.wav", 0.5f));
    const auto state = k.host.getState();

    // One load could hide a repeated entry. If each load added one, the count would grow from 46
    // to 50.
    for (int i = 0; i < 4; ++i)
    {
        k.host.setState (state);
        k.page->applyPendingWork();
    }

    EXPECT_EQ (k.page->getThumpChooser().getChoiceCount(), 46);
    EXPECT_EQ (k.page->getThumpChooser().getCurrentText(), "remembered");

    // A new page of the loaded state lists it once as well.
    k.page.reset();
    // This page did not exist when the state was loaded, so it has to find the remembered file in
    // the state itself and not through an event.
    k.buildPage();
    EXPECT_EQ (k.page->getThumpChooser().getChoiceCount(), 46);
    EXPECT_EQ (k.page->getThumpChooser().getCurrentText(), "remembered");
}

TEST (MainGuiPage, TogglesWriteTheirParametersAndFollowARefresh)
{
    // Slot 2 is used so that a page that ignored its slot number would write to the wrong block.
    KickPageFixture k (2);
    auto* invert = k.page->getInvertPhaseButton();
    invert->mouseDown (TestMouse::event (*invert, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1, { 5.0f, 5.0f }, false));
    EXPECT_EQ (k.param (kInvertPhase).load(), 1.0);
    invert->mouseDown (TestMouse::event (*invert, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1, { 5.0f, 5.0f }, false));
    EXPECT_EQ (k.param (kInvertPhase).load(), 0.0);

    // Slot 2's parameters, changed elsewhere, reach its toggles on a refresh.
    k.param (kInvertPhase) = 1.0;
    k.param (kLockToNote) = 1.0;
    // Slot 0 gets the opposite value, so a toggle that read the wrong slot would show it.
    k.context.params[0 * 50 + kInvertPhase] = 0.0;
    // Writing the values tells no widget. The event asks for the refresh and applyPendingWork
    // carries it out.
    k.context.aggregator->publishGuarded (kEventRefreshGui, 1, false);
    k.page->applyPendingWork();
    EXPECT_TRUE (k.page->getInvertPhaseButton()->getToggleState());
    EXPECT_TRUE (k.page->getLockToNoteButton()->getToggleState());
}

// The test passes by getting to its end: rebuilding the page amid events from two threads must
// neither crash nor hang.
TEST (MainGuiPage, ClosesWhileTheKickRendersAndEventsArrive)
{
    KickPageFixture k;
    std::atomic<bool> stop { false };
    // The publishing thread uses this copy and does not go through the page, which the main thread
    // keeps replacing.
    auto aggregator = k.context.aggregator;

    // The audio thread renders blocks (and with them the kick, after every
    // knob move) while another thread publishes as the host's threads do.
    std::thread audio ([&]
    {
        while (! stop)
            k.host.process (256);
    });

    std::thread other ([&]
    {
        while (! stop)
        {
            aggregator->publishGuarded (kEventKickBufferChanged, 0, false);
            aggregator->publishGuarded (kEventParameterChanged, 3, false);
            aggregator->publishGuarded (kEventRefreshGui, 1, false);

            // The pause keeps the thread from flooding the aggregator without a break.
            juce::Thread::sleep (1);
        }
    });

    for (int i = 0; i < 10; ++i)
    {
        k.page->getKnob (kTime)->setValue (0.1 * i, juce::sendNotificationSync);
        k.page->applyPendingWork();
        paintToImage (*k.page);

        // Pages go and come while events arrive.
        k.page.reset();
        k.buildPage();
    }

    // Both threads use locals of this test, so they must be joined before it returns. A
    // std::thread destroyed while still joinable ends the program.
    stop = true;
    audio.join();
    other.join();
    EXPECT_NE (k.page, nullptr);
}

TEST (MainGuiPage, OneThumpDialogForEveryKickPageAndItsFlagLetGoWithThePage)
{
    if (! prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    KickPageFixture k;
    // This page belongs to a second host, which shows that the limit of one dialog spans plugin
    // instances.
    KickPageFixture other (1);

    auto* open = k.page->getOpenButton();
    open->mouseDown (TestMouse::event (*open, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier, 1, { 5.0f, 5.0f }, false));
    EXPECT_TRUE (k.page->isThumpDialogOpen());

    other.page->openThumpFile();
    EXPECT_FALSE (other.page->isThumpDialogOpen());

    // The page goes while its dialog is up: the next page may open one.
    k.page.reset();
    other.page->openThumpFile();
    EXPECT_TRUE (other.page->isThumpDialogOpen());

    // Cancel, once the dialog's window is up: on a busy machine it may come a
    // few messages later.
    ASSERT_TRUE (TestHost::pumpMessagesUntil ([&] { return other.page->getThumpDialog().findDialog() != nullptr; }, 5000));
    // The result 0 stands for cancel. The dialog closes through the message loop, so the flag is
    // waited for and not read at once.
    other.page->getThumpDialog().findDialog()->exitModalState (0);
    EXPECT_TRUE (TestHost::pumpMessagesUntil ([&] { return ! other.page->isThumpDialogOpen(); }, 5000));
}

TEST (MainGuiPage, ScreenshotOnTheDesktop)
{
    if (! prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    KickPageFixture k;

    // The first block started the kick's render; more blocks until it is in.
    const auto kick = k.host.tymba().getSynthesizer()->getDrumSlot (0).getKickBuffer();
    ASSERT_NE (kick, nullptr);
    // The render finishes at a time the test cannot know, so it polls for up to 20 seconds until
    // both the rate and the length are set.
    ASSERT_TRUE (TestHost::pumpMessagesUntil ([&]
    {
        k.host.process (512);
        return kick->sampleRate.load() > 0.0f && kick->length.load() > 0;
    }, 20000));

    k.page->addToDesktop (0);
    k.page->setVisible (true);
    // The page was built before the kick was in, so its displays are told to draw again.
    k.page->redrawWaveDisplays();
    // The condition is never true, so this simply runs the message loop for 400 ms.
    TestHost::pumpMessagesUntil ([] { return false; }, 400);

    const auto shot = k.page->createComponentSnapshot (k.page->getLocalBounds());
    saveForViewing (shot, "KickPage.png");

    // The rendered kick is drawn: the wave display holds more than its
    // background and frame.
    int lit = 0;

    // Looks at 210 columns of 96 rows, 20160 points in the wave display, of which more than 100
    // must be bright.
    for (int x = 20; x < 440; x += 2)
        for (int y = 492; y < 588; ++y)
            lit += shot.getPixelAt (x, y).getBrightness() > 0.75f ? 1 : 0;

    EXPECT_GT (lit, 100);
    k.page->removeFromDesktop();
}

TEST (MainGuiPage, TheEditorShowsItForAKickSlot)
{
    if (! prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    TestHost host;
    host.prepare (44100.0, 512);
    host.process (512);

    auto* editor = dynamic_cast<QuonTymbaAudioProcessorEditor*> (host.openEditor());
    ASSERT_NE (editor, nullptr);
    // The timer is stopped and its callback called by hand below, so the number of rounds does not
    // depend on the clock.
    editor->stopTimer();
    editor->addToDesktop (0);
    editor->setVisible (true);

    for (int i = 0; i < 4; ++i)
    {
        editor->timerCallback();
        host.process (512);
        TestHost::pumpMessagesUntil ([] { return false; }, 50);
    }

    // The cast is the check that slot 0 got a kick page and not another kind of page.
    auto* page = dynamic_cast<MainGuiPage*> (editor->getShownPage());
    ASSERT_NE (page, nullptr);
    EXPECT_EQ (page->getSlot(), 0);
    EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 460, 600));

    TestHost::pumpMessagesUntil ([] { return false; }, 300);
    saveForViewing (editor->createComponentSnapshot (editor->getLocalBounds()), "EditorWithKickPage.png");

    host.closeEditor();
}
