/*
 * Tests the curve page of one drum slot, from the texts it prints to the sound it changes. The
 * fixture builds the page for slot 6: an edit made with synthetic mouse events lands in the slot's
 * stored curve, the voices bake it in the background, and the RMS of a rendered note shows the
 * result. Because of that delay, settle() has to come between an edit and a measurement of sound.
 * The last cases check that the page registry and the real editor pick the page class that matches
 * the slot's type.
 */
#include "pages/MorviPage.h"
#include "pages/PageRegistry.h"
#include "pages/PluginEditor.h"
#include "pages/SamplePlayerPage.h"

#include "engine/MorviVoice.h"
#include "engine/instruments/MorviInstrument.h"
#include "tests/pages/CurvePageFixture.h"
#include "tests/pages/PageTestSupport.h"
#include "tests/widgets/DesktopForTests.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int kSlot = 6;

    struct MorviPageTest : ::testing::Test
    {
        CurvePageFixture<MorviPage> f { kSlot, kMorvi };

        std::shared_ptr<MorviVoice> voice() { return f.drumSlot().getMorviVoice(); }

        // Bakes queued by the editors have run and reached every voice: the
        // voices' timer ticks every 200 ms, a bake is queued on one tick and
        // handed to the linked voices on a later one.
        static void settle (CurvePageFixture<MorviPage>& fixture)
        {
            // One round would not do. Ticks fall about 200 ms apart in a 450 ms pump, so a bake
            // queued on the last of them may still be running when the pump ends. The wait below
            // lets it finish, and the next round's ticks hand it to the linked voices.
            for (int round = 0; round < 3; ++round)
            {
                fixture.pump (450);

                for (auto& v : MorviInstrument::objectsOf (fixture.drumSlot())->voices)
                {
                    EXPECT_TRUE (v->getAmplitudeEnvelope().waitForBackgroundBakes (5000));
                    EXPECT_TRUE (v->getPitchEnvelope().waitForBackgroundBakes (5000));
                }
            }
        }

        void settle() { settle (f); }

        double firstHalfRms()
        {
            // At the default length of 1005 ms a note lasts about 44,320 samples, so the first
            // 22,050 cover its first half, up to the middle curve point.
            const auto out = f.playSlot (44100);
            return f.rms (out, 0, 22050);
        }

        // Hands out the live curve by reference. A test that needs the state before an edit has to
        // copy it into a CurveArea of its own.
        const CurveArea& amplitudeArea() { return MorviInstrument::objectsOf (f.drumSlot())->amplitudeArea; }
    };

    juce::MouseEvent at (juce::Component& c, float x, float y, int clicks = 1)
    {
        return TestMouse::event (c, { x, y }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), clicks, { x, y }, false);
    }
}

TEST (MorviPageTexts, LengthAndFrequencyTexts)
{
    struct Case { double value; const char* text; };
    // The expected texts fit a straight line from 10 ms to 2000 ms with the fraction dropped: 10 +
    // 0.25 * 1990 = 507.5 reads as 507 ms.
    for (const auto& c : { Case { 0.5, "1005 ms" }, Case { 0.0, "10 ms" }, Case { 1.0, "2000 ms" }, Case { 0.25, "507 ms" } })
        EXPECT_EQ (MorviPage::lengthText (MorviVoice::lengthSecondsFromValue (c.value)), c.text) << c.value;

    // The first argument is a height in the curve, 0 at the top and 1 at the bottom, so the
    // frequency falls as it grows: (1 - 0.5) * 1000 gives 500Hz.
    EXPECT_EQ (MorviPage::frequencyText (0.0f, 20000.0f), "20000Hz");
    EXPECT_EQ (MorviPage::frequencyText (0.5f, 1000.0f), "500Hz");
    EXPECT_EQ (MorviPage::frequencyText (1.0f, 1000.0f), "0Hz");
}

TEST (MorviPageTexts, ValueTexts)
{
    struct Case { int position; float value; const char* text; };
    // Positions 0 to 2 read as a distance from the centre, scaled to 1: (0.75 - 0.5) * 2 gives
    // boost 0.500000, and 0.25 gives cut 0.500000. Positions 3 and 5 print the plain value with
    // three decimals.
    const Case cases[] = {
        { 0, 0.75f, "boost 0.500000" }, { 0, 0.5f, "+/- 0" }, { 1, 0.25f, "cut 0.500000" },
        { 2, 1.0f, "boost 1.000000" }, { 3, 0.25f, "0.250" }, { 5, 0.5f, "0.500" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (CurvePage::valueText (c.position, c.value), c.text) << c.position << " " << c.value;
}

TEST_F (MorviPageTest, ShowsValuesOnlyAfterItsQuietSecondAndNamesTheDistortion)
{
    auto& shower = f.page->getParameterShower();
    EXPECT_EQ (shower.getText(), "morvi");
    f.page->showParameterValue (0, 0.75f);
    EXPECT_EQ (shower.getText(), "morvi");

    // Until the quiet time has passed, the shower keeps the page's name, as the call above proved.
    // The same call is then repeated, so that only the elapsed time differs.
    f.page->skipQuietTime();
    f.page->showParameterValue (0, 0.75f);
    EXPECT_EQ (shower.getText(), "boost 0.500000");
    f.page->showParameterValue (20, 0.3f);
    EXPECT_EQ (shower.getText(), "boost 0.500000") << "no widget at that position";

    auto* choice = f.page->getChoice (4);
    ASSERT_NE (choice, nullptr);
    f.page->showParameterValue (4, (float) choice->getValue());
    EXPECT_EQ (shower.getText(), choice->getCurrentMenuText());
    EXPECT_TRUE (shower.getText().isNotEmpty());
}

TEST_F (MorviPageTest, AFreshSlotShowsTheDefaultCurvesAndItsLength)
{
    auto& amplitude = f.page->getAmplitudeEditor();
    auto& pitch = f.page->getPitchEditor();
    EXPECT_EQ (amplitude.pointCount(), 3);
    EXPECT_EQ (pitch.pointCount(), 3);
    EXPECT_EQ (amplitude.cornerText(), "1005 ms");
    EXPECT_TRUE (pitch.showPointValues);
    // Height 0 is the top of the pitch curve, so its text must be the full top pitch set by
    // parameter 6, cut to whole hertz.
    EXPECT_EQ (pitch.pointValueText (0.0f), std::to_string ((int) MorviVoice::topPitchFromValue (f.param (6).load())) + "Hz");
}

TEST_F (MorviPageTest, DrawnPointsChangeTheNextNoteAndSurviveAStateRoundTrip)
{
    settle();
    const double before = firstHalfRms();
    ASSERT_GT (before, 0.05);

    // The middle point of the amplitude curve (at half the width, near the
    // top) dragged to the bottom: the first half of the note fades out.
    auto& editor = f.page->getAmplitudeEditor();
    auto* middle = editor.pointAt (1);
    ASSERT_NE (middle, nullptr);
    TestMouse::drag (editor, { (float) middle->x, (float) middle->y }, { (float) middle->x, 119.0f });
    settle();
    const double dragged = firstHalfRms();
    EXPECT_LT (dragged, before * 0.8);
    // Curve heights are stored as fractions that grow downwards: pixel 119 of 120 is stored as
    // about 0.9917, close to the bottom.
    EXPECT_NEAR (amplitudeArea()[(size_t) CurveRecord::index (1, CurveRecord::y)], 119.0 / 120.0, 1e-9);

    // A double click high up early in the note bends the first segment
    // there; one on the bend's control point makes it a point of its own,
    // which a double click on the old middle point then deletes.
    editor.mouseDoubleClick (at (editor, 60.0f, 2.0f, 2));
    // The count tells the two double clicks apart. A bend keeps three points and only changes the
    // segment's type, while the second click adds a fourth point.
    ASSERT_EQ (editor.pointCount(), 3);
    ASSERT_EQ (editor.pointAt (1)->type, kQuadratic);
    editor.mouseDoubleClick (at (editor, 60.0f, 2.0f, 2));
    ASSERT_EQ (editor.pointCount(), 4);
    EXPECT_DOUBLE_EQ (editor.pointAt (1)->x, 60.0);
    editor.mouseDoubleClick (at (editor, (float) editor.pointAt (2)->x, (float) editor.pointAt (2)->y, 2));
    ASSERT_EQ (editor.pointCount(), 3);
    EXPECT_DOUBLE_EQ (editor.pointAt (1)->x, 60.0);
    settle();
    const double edited = firstHalfRms();
    EXPECT_GT (std::abs (edited - dragged), 0.005) << "the inserted point changed the sound";

    // A copy, taken before the state is saved, since amplitudeArea() returns a reference to the
    // live curve.
    const CurveArea drawn = amplitudeArea();
    const auto state = f.host.getState();

    CurvePageFixture<MorviPage> other { kSlot, kMorvi };
    other.host.setState (state);
    other.buildPage();
    EXPECT_EQ (MorviInstrument::objectsOf (other.drumSlot())->amplitudeArea, drawn);
    EXPECT_EQ (other.page->getAmplitudeEditor().pointCount(), 3);

    settle (other);

    const auto out = other.playSlot (44100);
    // Two percent covers small rendering differences, and the added 1e-4 keeps the limit from
    // shrinking to nothing for a very quiet note.
    EXPECT_NEAR (other.rms (out, 0, 22050), edited, edited * 0.02 + 1e-4);
}

TEST_F (MorviPageTest, TheLengthKnobTellsTheHostAndFollowsAutomation)
{
    auto* knob = f.page->getKnob (MorviPage::lengthPosition);
    ASSERT_NE (knob, nullptr);

    struct Listener : juce::AudioProcessorListener
    {
        // The index is the plug-in-wide number: slot 6 with 50 parameters per slot starts at 300,
        // to which the length position is added.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
        std::vector<int> changed;
        int gestureEnds = 0;
    } listener;

    f.host.tymba().addListener (&listener);
    // Synchronous notification runs the knob's callbacks inside setValue, so the listener can be
    // removed on the next line. It lives on the stack and must not stay registered.
    knob->setValue (0.25, juce::sendNotificationSync);
    f.host.tymba().removeListener (&listener);

    EXPECT_DOUBLE_EQ (f.param (MorviPage::lengthPosition).load(), 0.25);
    EXPECT_NE (std::find (listener.changed.begin(), listener.changed.end(), kSlot * 50 + MorviPage::lengthPosition),
               listener.changed.end());
    EXPECT_GE (listener.gestureEnds, 1);
    EXPECT_EQ (voice()->getLengthInSamples(), (int) (44100.0f * MorviVoice::lengthSecondsFromValue (0.25)));
    EXPECT_EQ (f.page->getAmplitudeEditor().cornerText(), "507 ms");

    // Automation: the parameter moves with no knob; the next tick follows it.
    f.param (MorviPage::lengthPosition) = 1.0;
    f.param (MorviPage::topPitchPosition) = 1.0;
    // Stands for the page's own tick. Storing into the parameters moved neither the knobs nor the
    // voice, so both change here: 44100 samples times 2 s gives 88200.
    f.page->applyPendingWork();
    EXPECT_EQ (voice()->getLengthInSamples(), 88200);
    EXPECT_FLOAT_EQ (voice()->getMaxPitch(), 20000.0f);
    EXPECT_EQ (f.page->getPitchEditor().pointValueText (0.0f), "20000Hz");
    EXPECT_DOUBLE_EQ (f.page->getKnob (MorviPage::lengthPosition)->getValue(), 1.0);
}

TEST_F (MorviPageTest, AClosingPageReportsNoFurtherEdits)
{
    auto& editor = f.page->getAmplitudeEditor();
    const CurveArea before = amplitudeArea();
    f.page->prepareToClose();
    EXPECT_FALSE (editor.isVisible());
    EXPECT_FALSE (editor.isEnabled());

    editor.pointsChanged();
    editor.runRetryNow();
    EXPECT_EQ (amplitudeArea(), before);
    EXPECT_FALSE (editor.isRetryRunning());
}

TEST_F (MorviPageTest, Screenshot)
{
    if (! widgettest::prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    f.page->addToDesktop (0);
    f.page->setVisible (true);
    f.pump (200);
    const auto shot = f.page->createComponentSnapshot (f.page->getLocalBounds());
    widgettest::saveForViewing (shot, "MorviPage.png");

    // The middle point of the amplitude curve: a handle in the accent colour.
    auto* middle = f.page->getAmplitudeEditor().pointAt (1);
    const auto colour = shot.getPixelAt (20 + (int) middle->x - 2, 40 + (int) middle->y + 3);
    EXPECT_TRUE (widgettest::near (colour, f.lookAndFeel.getColourScheme()[ColourScheme::accent], 40))
        << colour.toDisplayString (true);
    f.page->removeFromDesktop();
}

TEST_F (MorviPageTest, TheRegistryBuildsBothCurvePagesForTheirTypes)
{
    auto morvi = PageRegistry::createInstrumentPage (kMorvi, f.context, kSlot);
    EXPECT_NE (dynamic_cast<MorviPage*> (morvi.get()), nullptr);
    EXPECT_EQ (morvi->getName(), "MorviPage");

    auto sample = PageRegistry::createInstrumentPage (kSample, f.context, 4);
    EXPECT_NE (dynamic_cast<SamplePlayerPage*> (sample.get()), nullptr);
    EXPECT_EQ (sample->getName(), "SamplePlayerPage");
}

TEST (MorviPageInEditor, TheEditorShowsTheCurvePagesForTheirSlots)
{
    if (! widgettest::prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    for (const int type : { kMorvi, kSample })
    {
        TestHost host;
        // The type has to be in the layout before prepare(), which builds the slots. No test
        // factory is installed here, so the registry creates the real page.
        host.tymba().state().slotLayout.types[0] = type;
        host.prepare (44100.0, 512);
        host.process (512);

        auto* editor = dynamic_cast<QuonTymbaAudioProcessorEditor*> (host.openEditor());
        ASSERT_NE (editor, nullptr);
        editor->stopTimer();
        editor->addToDesktop (0);
        editor->setVisible (true);

        for (int i = 0; i < 4; ++i)
        {
            editor->timerCallback();
            host.process (512);
            TestHost::pumpMessagesUntil ([] { return false; }, 50);
        }

        auto* page = editor->getShownPage();
        ASSERT_NE (page, nullptr);
        EXPECT_EQ (page->getBounds(), juce::Rectangle<int> (0, 0, 460, 600));

        if (type == kMorvi)
            EXPECT_NE (dynamic_cast<MorviPage*> (page), nullptr);
        else
            EXPECT_NE (dynamic_cast<SamplePlayerPage*> (page), nullptr);

        TestHost::pumpMessagesUntil ([] { return false; }, 200);
        widgettest::saveForViewing (editor->createComponentSnapshot (editor->getLocalBounds()),
                                    type == kMorvi ? "EditorWithMorviPage.png" : "EditorWithSamplePlayerPage.png");
        host.closeEditor();
    }
}
