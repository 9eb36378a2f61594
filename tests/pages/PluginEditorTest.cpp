/*
 * Runs the real plug-in editor inside a test host and checks what it shows, stores and reports.
 * Instrument and sequencer pages come from demo factories, and the editor's own timer is stopped,
 * so a test decides when a page is built: an event is published on the bus, messages are pumped,
 * and the next tick() acts on it. Stored settings must be in place before the editor opens, since
 * it reads them then. Some tests add audio or host threads, and those are joined before the host
 * goes away.
 */
#include "DemoSectionPage.h"
#include "XvfbAtoms.h"

#include "pages/MixerPageBase.h"
#include "pages/PageRegistry.h"
#include "pages/PluginEditor.h"

#include "plugin/PluginProcessor.h"
#include "core/PropertyProxy.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using Editor = QuonTymbaAudioProcessorEditor;

// Before main sets up JUCE, which reads the atoms once when it opens the display.
[[maybe_unused]] const bool atomsInterned = (internWindowManagerAtoms(), true);

// The condition is never true, so the message loop runs for the full time, whatever happens in it.
void pumpFor (int milliseconds)
{
    TestHost::pumpMessagesUntil ([] { return false; }, milliseconds);
}

// Counts what the host hears: value changes and gesture ends.
struct HostEditListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

    // Atomic because JUCE calls a listener on the thread that reports the change, which need not
    // be the one reading the counts.
    std::atomic<int> changes { 0 }, gestureBegins { 0 }, gestureEnds { 0 };
};

// The editor tests use the demo page for every instrument type.
struct EditorTest : ::testing::Test
{
    void SetUp() override
    {
        // The factories are static, shared by the whole test program. TearDown has to take them
        // out again, or tests outside this fixture would get demo pages.
        PageRegistry::setInstrumentPageFactoryForTests (&makeDemoPage);
        PageRegistry::setSequencerPageFactoryForTests (&makeDemoSequencerPage);
    }

    void TearDown() override
    {
        PageRegistry::setInstrumentPageFactoryForTests (nullptr);
        PageRegistry::setSequencerPageFactoryForTests (nullptr);
    }

    // The tests tick the editor themselves, so that a page switch happens
    // exactly where they say.
    static Editor* open (TestHost& host)
    {
        auto* editor = dynamic_cast<Editor*> (host.openEditor());

        if (editor != nullptr)
            editor->stopTimer();

        return editor;
    }

    static void tick (Editor& editor, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            editor.timerCallback();
            pumpFor (1);
        }
    }

    static void setStoredSize (const juce::var& percent)
    {
        PropertyProxy settings;

        if (percent.isVoid())
        {
            // A void value means that no size is stored at all. The file is deleted and the proxy
            // reloaded, so that neither the disk nor the proxy still has one.
            PropertyProxy::getSettingsFile().deleteFile();
            settings.reload();
        }
        else
        {
            settings.setValue (SettingsKeys::guiSize, percent);
        }
    }
};
} // namespace

TEST_F (EditorTest, OpensAtItsSavedSize)
{
    struct Case
    {
        // Accepted sizes scale the 1000 by 600 layout, so 75 gives 750 by 450. The neighbours 99
        // and 101 lie between accepted sizes but are not accepted, which shows that the value is
        // matched and not just clamped.
        juce::var stored;
        int width, height;
        bool scaled;
    };

    // Values a menu cannot store (and no stored value at all) open at 100 %.
    const Case cases[] = {
        { 100, 1000, 600, false }, { 99, 1000, 600, false },  { 101, 1000, 600, false },
        { 75, 750, 450, true },    { 25, 250, 150, true },    { 200, 2000, 1200, true },
        { 10, 1000, 600, false },  { 250, 1000, 600, false }, { juce::var(), 1000, 600, false },
    };

    for (const auto& c : cases)
    {
        setStoredSize (c.stored);
        TestHost host;
        auto* editor = open (host);
        ASSERT_NE (editor, nullptr);

        EXPECT_EQ (editor->getWidth(), c.width) << c.stored.toString();
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored.toString();
        EXPECT_EQ (! editor->getContent().getTransform().isIdentity(), c.scaled) << c.stored.toString();
        // The content keeps its full layout width at each size, and its transform shrinks or
        // enlarges it. Pages can thus use fixed coordinates.
        EXPECT_EQ (editor->getContent().getWidth(), 1000);
        host.closeEditor();
    }
}

TEST_F (EditorTest, ASizeEventIsStoredAndAppliedAfterItsDelivery)
{
    setStoredSize (100);
    TestHost host;
    auto* editor = open (host);
    auto bus = host.tymba().getEventAggregator();

    bus->publishGuarded (kEventGuiSizeChanged, 75, false);
    // Not inside the delivery...
    EXPECT_EQ (editor->getWidth(), 1000);
    // ...but right after it, on the message thread.
    TestHost::pumpMessagesUntil ([&] { return editor->getWidth() == 750; }, 2000);
    EXPECT_EQ (editor->getHeight(), 450);
    EXPECT_EQ (host.tymba().getSettings().getIntValue (SettingsKeys::guiSize, 0), 75);

    // Outside 1..200 nothing is stored.
    for (const int ignored : { 0, -5, 201, 500 })
        bus->publishGuarded (kEventGuiSizeChanged, ignored, false);

    // Both routes get a chance to act, the message queue and the timer, before the test claims
    // that the ignored values changed nothing.
    pumpFor (20);
    tick (*editor);
    EXPECT_EQ (host.tymba().getSettings().getIntValue (SettingsKeys::guiSize, 0), 75);
    EXPECT_EQ (editor->getWidth(), 750);
}

TEST_F (EditorTest, PaintsLoadingOnceThenSwitchesPagesOnlyInItsTimer)
{
    setStoredSize (100);
    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);

    // Taken before the first tick, when there is no page yet. The grey at (5, 5) belongs to the
    // loading screen and must be gone once a page is shown.
    const auto first = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_EQ (first.getPixelAt (5, 5).getARGB(), 0xff646464u);
    EXPECT_EQ (editor->getShownPage(), nullptr);

    tick (*editor);
    auto* slotZeroPage = editor->getShownPage();
    ASSERT_NE (slotZeroPage, nullptr);
    EXPECT_EQ (slotZeroPage->getSlot(), 0);
    EXPECT_NE (editor->getMixerPage(), nullptr);

    const auto later = editor->createComponentSnapshot (editor->getLocalBounds());
    EXPECT_NE (later.getPixelAt (5, 5).getARGB(), 0xff646464u);

    auto bus = host.tymba().getEventAggregator();
    bus->publishGuarded (kEventSlotSelected, 3, false);
    pumpFor (5);
    // The pump has run but the old page is still there. Replacing a page inside a delivery could
    // destroy a component whose own callback sent the event.
    EXPECT_EQ (editor->getShownPage(), slotZeroPage);

    tick (*editor);
    ASSERT_NE (editor->getShownPage(), nullptr);
    EXPECT_EQ (editor->getShownPage()->getSlot(), 3);

    // The same slot again builds a fresh page.
    const int built = DemoSectionPage::constructed.load();
    bus->publishGuarded (kEventSlotSelected, 3, false);
    tick (*editor);
    EXPECT_EQ (DemoSectionPage::constructed.load(), built + 1);

    // A type change disables the shown page at once and replaces it at the next tick.
    auto* before = editor->getShownPage();
    bus->publishGuarded (kEventSlotTypeChanged, 3, false);
    pumpFor (10);
    EXPECT_EQ (editor->getShownPage(), before);
    // The old page is still alive here, as the line above showed, so the pointer may be used. It
    // is closed and disabled early so that no edit meant for the slot's former type goes out.
    EXPECT_FALSE (before->isEnabled());
    EXPECT_TRUE (before->isClosed());
    const int builtBeforeTick = DemoSectionPage::constructed.load();
    tick (*editor);
    EXPECT_EQ (DemoSectionPage::constructed.load(), builtBeforeTick + 1);
    EXPECT_TRUE (editor->getShownPage()->isEnabled());
}

TEST_F (EditorTest, TheSequencerPageReplacesBothPagesAndGivesThemBack)
{
    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);
    tick (*editor);
    auto bus = host.tymba().getEventAggregator();

    // Showing the sequencer drops a page change that was still pending.
    bus->publishGuarded (kEventSlotSelected, 4, false);
    bus->publishGuarded (kEventShowSequencer, 1, false);
    tick (*editor, 3);
    ASSERT_NE (editor->getSequencerPage(), nullptr);
    EXPECT_EQ (editor->getShownPage(), nullptr);
    // The mixer page is only detached, not destroyed, so it can be put back when the sequencer
    // closes.
    EXPECT_EQ (editor->getMixerPage()->getParentComponent(), nullptr);
    EXPECT_EQ (editor->getSequencerPage()->getBounds(), juce::Rectangle<int> (0, 0, 1000, 600));

    bus->publishGuarded (kEventShowSequencer, 0, false);
    tick (*editor, 3);
    EXPECT_EQ (editor->getSequencerPage(), nullptr);
    EXPECT_EQ (editor->getMixerPage()->getParentComponent(), &editor->getContent());
    ASSERT_NE (editor->getShownPage(), nullptr);
    // The pending page change was dropped, but not the selection: slot 4 is the one that comes
    // back.
    EXPECT_EQ (editor->getShownPage()->getSlot(), 4);

    // Closing the editor under the sequencer page re-attaches nothing.
    bus->publishGuarded (kEventShowSequencer, 1, false);
    tick (*editor, 3);
    ASSERT_NE (editor->getSequencerPage(), nullptr);
    host.closeEditor();
}

TEST_F (EditorTest, OpensInTheStoredSchemeWithTheEmbeddedTypeface)
{
    {
        // The block ends the proxy before the host is made. Scheme 5 thus reaches the editor
        // through the settings store alone, with no event.
        PropertyProxy settings;
        settings.setValue (SettingsKeys::colorSet, 5);
    }

    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);
    tick (*editor);

    EXPECT_EQ (editor->getSalviroLookAndFeel().getColourScheme().index, 5);
    ASSERT_NE (editor->getSalviroLookAndFeel().getSmallFont(), nullptr);
    EXPECT_EQ (editor->getSalviroLookAndFeel().getSmallFont()->getTypefaceName(), juce::String ("DejaVu Sans"));
    EXPECT_GT (editor->getSalviroLookAndFeel().getSmallFont()->getStringWidthFloat ("Loading"), 1.0f);

    // A caption of the shown page wears the scheme's text colour.
    auto* caption = editor->getShownPage()->getKnobCaption (0);
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->findColour (juce::Label::textColourId),
               editor->getSalviroLookAndFeel().getColourScheme()[ColourScheme::text]);
}

TEST_F (EditorTest, AnEditorOpenedBeforeTheFirstPrepareShowsThePageOnceTheSlotsAreBuilt)
{
    TestHost host;
    auto* editor = open (host);
    tick (*editor, 2);
    // No slots exist before prepare(), so the ticks must leave the page out without failing. The
    // editor has to keep trying: the test publishes nothing later to tell it that the slots are
    // there.
    EXPECT_EQ (editor->getShownPage(), nullptr);

    host.prepare (44100.0, 512);
    tick (*editor, 2);
    ASSERT_NE (editor->getShownPage(), nullptr);
    EXPECT_EQ (editor->getShownPage()->getSlot(), 0);
}

TEST_F (EditorTest, AnEmptySlotShowsNoPage)
{
    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);
    tick (*editor);

    // The demo factory would build a page for an empty slot as well, so the registry's own choice
    // is put back first. The layout is changed before the events, since these carry only the slot
    // number.
    PageRegistry::setInstrumentPageFactoryForTests (nullptr);
    host.tymba().state().slotLayout.types[1] = kDummy;
    host.tymba().getEventAggregator()->publishGuarded (kEventSlotTypeChanged, 1, false);
    host.tymba().getEventAggregator()->publishGuarded (kEventSlotSelected, 1, false);
    tick (*editor);
    tick (*editor);
    EXPECT_EQ (editor->getShownPage(), nullptr);
    EXPECT_NE (editor->getMixerPage(), nullptr);
}

TEST_F (EditorTest, HostAutomationMovesTheControlsWithoutAnyRepaint)
{
    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);
    tick (*editor);
    auto* knob = DemoSectionPage::knobOf (editor->getShownPage(), 2);
    ASSERT_NE (knob, nullptr);

    auto* parameter = host.processor().getParameters()[2];
    // A plain thread plays the host's audio thread. It is joined and no message is pumped before
    // the checks, so the parameter already has 0.25 while the knob cannot have moved.
    std::thread audio ([&] { parameter->setValue (0.25f); });
    audio.join();
    ASSERT_FLOAT_EQ ((float) host.tymba().getParameters()[2].load(), 0.25f);
    EXPECT_NE (knob->getValue(), 0.25);

    // The page's own timer brings it in, with nothing else asking for it.
    EXPECT_TRUE (TestHost::pumpMessagesUntil ([&] { return std::abs (knob->getValue() - 0.25) < 1e-6; }, 1000));
}

TEST_F (EditorTest, AUserDragTellsTheHostInsideAGestureAndShowsTheValueText)
{
    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);
    tick (*editor);
    auto* page = dynamic_cast<DemoSectionPage*> (editor->getShownPage());
    ASSERT_NE (page, nullptr);

    HostEditListener listener;
    host.processor().addListener (&listener);

    auto* knob = page->getKnob (0);
    const auto centre = knob->getLocalBounds().getCentre().toFloat();
    const double before = host.tymba().getParameters()[0].load();

    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto at = [&] (float dy) { return centre.translated (0.0f, dy); };
    knob->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, left, 1.0f, 0.0f, 0.0f,
                                       0.0f, 0.0f, knob, knob, juce::Time::getCurrentTime(), centre,
                                       juce::Time::getCurrentTime(), 1, false));

    // Upward in JUCE is a falling y, so six steps of -10 pixels raise the knob. All events name
    // the same press point, from which the drag is measured.
    for (int step = 1; step <= 6; ++step)
        knob->mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at (-10.0f * (float) step), left,
                                           1.0f, 0.0f, 0.0f, 0.0f, 0.0f, knob, knob, juce::Time::getCurrentTime(), centre,
                                           juce::Time::getCurrentTime(), 1, true));

    // One begin and no end while the button is held: six moves must form a single gesture, or the
    // host would take each as an edit of its own.
    EXPECT_EQ (listener.gestureBegins.load(), 1);
    EXPECT_EQ (listener.gestureEnds.load(), 0);

    knob->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at (-60.0f), juce::ModifierKeys(),
                                     1.0f, 0.0f, 0.0f, 0.0f, 0.0f, knob, knob, juce::Time::getCurrentTime(), centre,
                                     juce::Time::getCurrentTime(), 1, true));
    pumpFor (20);

    host.processor().removeListener (&listener);

    EXPECT_EQ (listener.gestureEnds.load(), 1);
    EXPECT_GT (listener.changes.load(), 0);
    EXPECT_GT (host.tymba().getParameters()[0].load(), before);
    EXPECT_NEAR (host.tymba().getParameters()[0].load(), knob->getValue(), 1e-6);
    EXPECT_EQ (page->display.getText(), host.tymba().getParameterText (0));
    EXPECT_TRUE (page->display.isActive());
}

TEST_F (EditorTest, AStateLoadedWhileTheEditorIsOpenSavesBackIdenticallyWithoutHostEdits)
{
    TestHost host;
    host.prepare (44100.0, 512);

    // Values off any knob's grid, on every widget of the demo page.
    for (int p = 0; p < 50; ++p)
        host.tymba().setParameterValue (p, 0.0123456789 + p * 0.0171717171);

    // Parameter 3, for example, is saved as 0.0638608302. A page that wrote its rounded knob value
    // back would change the state, and the comparison at the end would catch it.
    const auto saved = host.getState();

    auto* editor = open (host);
    tick (*editor);

    for (int p = 0; p < 50; ++p)
        host.tymba().setParameterValue (p, 0.5);

    std::thread hostThread ([&] { host.setState (saved); });
    hostThread.join();

    // The host hears of the loaded values first; any change after that is an edit.
    host.tymba().tellHostOfValuesItMissed();

    // Registered only now, after the loaded values were reported, so a counted change would be an
    // edit made by the open editor.
    HostEditListener listener;
    host.processor().addListener (&listener);

    for (int i = 0; i < 5; ++i)
    {
        tick (*editor);
        editor->createComponentSnapshot (editor->getLocalBounds());
    }

    pumpFor (50);
    host.processor().removeListener (&listener);

    EXPECT_EQ (listener.changes.load(), 0);
    EXPECT_EQ (listener.gestureBegins.load(), 0);
    EXPECT_TRUE (host.getState() == saved);

    // The rebuilt page shows the loaded values.
    auto* knob = DemoSectionPage::knobOf (editor->getShownPage(), 3);
    ASSERT_NE (knob, nullptr);
    // The knob may round to its grid, hence the wide tolerance; the parameter itself was compared
    // exactly through the state.
    EXPECT_NEAR (knob->getValue(), 0.0123456789 + 3 * 0.0171717171, 0.0006);
}

TEST_F (EditorTest, OpensAndClosesRepeatedlyWhileTheAudioThreadRendersAndTheHostAutomates)
{
    TestHost host;
    host.prepare (44100.0, 256);

    std::atomic<bool> stop { false };
    std::thread audio ([&]
    {
        auto& processor = host.processor();
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), 256);
        juce::MidiBuffer midi;
        int block = 0;

        while (! stop.load())
        {
            midi.clear();

            if (block % 20 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (block / 20) % 12, 1.0f), 0);

            // Steps of 7 over 50 parameters visit each of them once in 50 blocks, because 7 and 50
            // share no factor: 0, 7, 14 and so on to 49, then 6.
            processor.getParameters()[(block * 7) % 50]->setValue ((float) (block % 100) / 100.0f);
            processor.processBlock (buffer, midi);
            ++block;
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        auto* editor = open (host);
        ASSERT_NE (editor, nullptr);
        tick (*editor, 2);
        host.tymba().getEventAggregator()->publishGuarded (kEventSlotSelected, round % 10, false);
        tick (*editor, 1);
        editor->createComponentSnapshot (editor->getLocalBounds());
        host.closeEditor();
    }

    // The thread uses the host and the flag by reference, so it has to end before either leaves
    // scope.
    stop = true;
    audio.join();
    // The counters are static and are not reset here, so equality is what matters: each page built
    // has been destroyed.
    EXPECT_EQ (DemoSectionPage::constructed.load(), DemoSectionPage::destroyed.load());
}

TEST_F (EditorTest, TwoInstancesKeepTheirOwnEditorsAndLookAndFeels)
{
    TestHost first, second;
    first.prepare (44100.0, 512);
    second.prepare (44100.0, 512);

    auto* a = open (first);
    auto* b = open (second);
    tick (*a);
    tick (*b);

    ASSERT_NE (a->getShownPage(), nullptr);
    ASSERT_NE (b->getShownPage(), nullptr);
    // Addresses are compared, since two look-and-feels with the same scheme would look alike.
    EXPECT_EQ (&a->getShownPage()->getLookAndFeel(), &a->getSalviroLookAndFeel());
    EXPECT_EQ (&b->getShownPage()->getLookAndFeel(), &b->getSalviroLookAndFeel());

    first.closeEditor();
    // Closing the first editor must not take anything with it that the second still uses, so the
    // second is ticked and painted once more.
    tick (*b, 2);
    b->createComponentSnapshot (b->getLocalBounds());
    EXPECT_EQ (&b->getShownPage()->getLookAndFeel(), &b->getSalviroLookAndFeel());
    second.closeEditor();
}

TEST_F (EditorTest, StatesLoadedOnTheHostThreadBetweenPaintsDragsAndTicks)
{
    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);
    tick (*editor);

    std::vector<juce::MemoryBlock> states;

    for (int s = 0; s < 4; ++s)
    {
        // State s is the same sawtooth shifted by 11 parameters for each step of s, so consecutive
        // loads differ. Parameter 30 of state 0 gets 0.1 + 1.11, which wraps to 0.21.
        for (int p = 0; p < 600; ++p)
            host.tymba().setParameterValue (p, std::fmod (0.1 + 0.037 * (p + s * 11), 1.0));

        states.push_back (host.getState());
    }

    std::atomic<int> loads { 0 };
    std::thread hostThread ([&]
    {
        for (int i = 0; i < 20; ++i)
        {
            host.setState (states[(size_t) i % states.size()]);
            ++loads;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // Runs until the 20 loads are done. The cap of 2000 rounds ends the loop if the other thread
    // falls behind.
    for (int round = 0; loads.load() < 20 && round < 2000; ++round)
    {
        host.tymba().getEventAggregator()->publishGuarded (kEventSlotSelected, round % 10, false);
        tick (*editor);

        // With no knob to be had, the drag is skipped for this round. The test checks no parameter
        // value: it has to get through the overlap without a crash or a hang.
        if (auto* knob = DemoSectionPage::knobOf (editor->getShownPage(), round % 10))
        {
            const auto c = knob->getLocalBounds().getCentre().toFloat();
            const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
            const auto now = juce::Time::getCurrentTime();
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            knob->mouseDown (juce::MouseEvent (source, c, left, 1.0f, 0, 0, 0, 0, knob, knob, now, c, now, 1, false));
            knob->mouseDrag (juce::MouseEvent (source, c.translated (0, -15), left, 1.0f, 0, 0, 0, 0, knob, knob, now, c, now, 1, true));
            knob->mouseUp (juce::MouseEvent (source, c.translated (0, -15), {}, 1.0f, 0, 0, 0, 0, knob, knob, now, c, now, 1, true));
        }

        editor->createComponentSnapshot (editor->getLocalBounds());
    }

    // The loader must finish before the editor and host are closed, and the ticks after it let the
    // editor catch up with the last load.
    hostThread.join();
    tick (*editor, 2);
    host.closeEditor();
    EXPECT_EQ (loads.load(), 20);
}

TEST_F (EditorTest, ScreenshotsOfTheRealEditorAt100And50Percent)
{
    const auto folder = juce::File (TYMBA_BINARY_DIR).getChildFile ("screenshots");
    folder.createDirectory();

    for (const int percent : { 100, 50 })
    {
        setStoredSize (percent);
        TestHost host;
        host.prepare (44100.0, 512);
        auto* editor = open (host);
        editor->addToDesktop (0);
        editor->setVisible (true);
        tick (*editor, 3);
        pumpFor (100);

        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds());
        // At 50 percent the snapshot is 500 by 300, which shows that the editor itself shrinks and
        // not just its content.
        EXPECT_EQ (shot.getWidth(), 10 * percent);
        EXPECT_EQ (shot.getHeight(), 6 * percent);

        // The page background of the stored scheme, not the loading screen.
        const auto background = editor->getSalviroLookAndFeel().getColourScheme()[ColourScheme::pageBackground];
        const auto corner = shot.getPixelAt (shot.getWidth() - 3, shot.getHeight() - 3);
        EXPECT_NEAR (corner.getRed(), background.getRed(), 40);
        EXPECT_NE (corner.getARGB(), 0xff646464u);

        const auto file = folder.getChildFile ("editor-" + juce::String (percent) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
        editor->removeFromDesktop();
        host.closeEditor();
    }
}

TEST_F (EditorTest, ClosingTheEditorUnderAnOpenSettingsMenuDropsItsResult)
{
    setStoredSize (100);
    TestHost host;
    host.prepare (44100.0, 512);
    auto* editor = open (host);
    editor->addToDesktop (0);
    editor->setVisible (true);
    tick (*editor);

    auto* page = editor->getShownPage();
    ASSERT_NE (page, nullptr);

    // A right press on the page opens the popup, drawn with the editor's look-and-feel.
    const auto centre = juce::Point<float> (430.0f, 580.0f);
    page->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                       juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1.0f, 0, 0, 0, 0,
                                       page, page, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1,
                                       false));
    // The menu's window joins the editor's on the desktop.
    auto& desktop = juce::Desktop::getInstance();
    // The editor is the first component on the desktop, so a second one means that the menu has
    // opened. It may open only after messages have run, hence the wait.
    ASSERT_TRUE (TestHost::pumpMessagesUntil ([&] { return desktop.getNumComponents() > 1; }, 2000));

    // The fallback 7 is used in both reads, so an unset style compares equal as well.
    const auto styleBefore = host.tymba().getSettings().getIntValue (SettingsKeys::knobSliderStyle, 7);
    editor->removeFromDesktop();
    host.closeEditor();

    // Dismissed after the editor is gone, so a late menu result finds no page left to act on. The
    // pump gives it time to arrive, and it must not store a style.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpFor (100);
    EXPECT_EQ (desktop.getNumComponents(), 0);
    EXPECT_EQ (host.tymba().getSettings().getIntValue (SettingsKeys::knobSliderStyle, 7), styleBefore);
}
