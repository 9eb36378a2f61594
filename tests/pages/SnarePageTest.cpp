/*
 * Checks the snare page's layout, its value texts and the way a chosen grain reaches the sound.
 * The first two use a bench whose parameters the test sets by hand. The last builds the page over
 * a drum slot of a host and follows the choice from the chooser through the page to the slot's
 * voices, then back into a rebuilt page and its display. Numbered positions tie a widget to its
 * parameter and its text.
 */
#include "DrumPageFixture.h"
#include "DrumPageLayout.h"

#include "engine/GranularBuffer.h"
#include "engine/SnareVoice.h"
#include "pages/DrumValueText.h"
#include "pages/SnarePage.h"

#include <gtest/gtest.h>

namespace
{
// Refers to the first entry of the shared table, so the order of that table matters here.
const DrumPageKind& snareKind = drumPageKinds[0];
}

TEST (SnarePage, LaysOutItsSectionsAsTheMusicianKnowsThem)
{
    DrumPageBench bench (snareKind);
    auto& page = *bench.page;

    // Each entry starts with the control's position and its caption, followed by the place and
    // size. Position 7 has an empty caption.
    const KnobPlace knobs[] = {
        { 34, "level", 42, 60, 50 },    { 1, "decay", 42, 130, 50 },    { 2, "random", 112, 140, 30 },
        { 3, "FM", 42, 200, 50 },       { 4, "random", 112, 210, 30 },  { 5, "tune", 42, 270, 50 },
        { 6, "random", 112, 280, 30 },  { 31, "level", 222, 160, 50 },  { 33, "gr. env", 222, 230, 50 },
        { 9, "noise", 352, 60, 50 },    { 30, "rattle", 352, 130, 50 }, { 7, "", 352, 265, 50 },
        { 40, "nr", 25, 420, 50 },      { 41, "length", 85, 420, 50 },  { 42, "random", 95, 480, 30 },
        { 43, "spacing", 145, 420, 50 }, { 45, "random", 155, 480, 30 }, { 29, "tune", 205, 420, 50 },
        { 44, "volume", 265, 420, 50 },
    };
    expectKnobs (page, knobs, "snare");

    for (const int p : { 35, 36, 37 })
    {
        auto* slider = page.getSlider (p);
        ASSERT_NE (slider, nullptr) << p;
        // The three sliders are stacked without gaps: position 35 is at y = 230, 36 at 240 and 37
        // at 250.
        EXPECT_EQ (slider->getBounds(), juce::Rectangle<int> (335, 230 + (p - 35) * 10, 100, 10));
    }

    auto* distortion = page.getChoice (8);
    ASSERT_NE (distortion, nullptr);
    EXPECT_EQ (distortion->getPosition(), juce::Point<int> (351, 315));
    EXPECT_EQ (distortion->getChoiceCount(), 5);

    ASSERT_NE (page.getLockToNoteButton(), nullptr);
    EXPECT_EQ (page.getLockToNoteButton()->getBounds(), juce::Rectangle<int> (25, 340, 85, 25));
    EXPECT_EQ (page.getLockToNoteButton()->getName(), "lock to note");

    // The cast to a reference throws if the bench built some other kind of page, so a wrong table
    // entry cannot go unnoticed.
    auto& grains = dynamic_cast<SnarePage&> (page).getGrainControls();
    EXPECT_EQ (grains.getDisplay().getBounds(), juce::Rectangle<int> (200, 50, 100, 70));
    EXPECT_EQ (grains.getChooser().getBounds(), juce::Rectangle<int> (200, 130, 100, 15));
    EXPECT_EQ (page.getLogo()->getBounds(), juce::Rectangle<int> (120, 520, 220, 80));
}

TEST (SnarePage, ShowsTheTextOfTheControlBeingMoved)
{
    DrumPageBench bench (snareKind);
    bench.age();
    // With the lock on, the tune text would name a note as well; off, 0.6 reads as plain "127.4
    // hz".
    bench.parameter (DrumValueText::lockToNotePosition) = 0.0;

    struct Case
    {
        int position;
        double value;
        const char* text;
    };

    // Positions 35 to 37 run around a neutral middle: 0.5 is "+/- 0", 1.0 the full boost and 0.0
    // the full cut. The level and volume knobs show the bare value with three decimals.
    const Case cases[] = {
        { 5, 0.6, "127.4 hz" }, { 35, 0.5, "+/- 0" }, { 36, 1.0, "boost 1.000000" }, { 37, 0.0, "cut 1.000000" },
        { 34, 0.25, "0.250" },  { 44, 1.0, "1.000" },
    };

    for (const auto& c : cases)
    {
        // The parameter and the value passed to the page are kept equal, as they would be while a
        // control is moved.
        bench.parameter (c.position) = c.value;
        bench.page->showParameterValue (c.position, (float) c.value);
        EXPECT_EQ (bench.shownText(), c.text) << c.position;
    }

    // The distortion type shows its name, not a number.
    bench.page->getChoice (8)->setChoiceIndex (3);
    bench.page->showParameterValue (8, 0.03f);
    EXPECT_EQ (bench.shownText(), "crush");

    // Nothing for a position without a widget.
    bench.page->showParameterValue (20, 0.5f);
    // The earlier text stays; the display is not blanked.
    EXPECT_EQ (bench.shownText(), "crush");
}

TEST (SnarePage, AChosenGrainReachesEverySnareVoiceOfTheSlot)
{
    DrumPageOnHost onHost;
    auto& page = dynamic_cast<SnarePage&> (onHost.build (snareKind));
    auto& grains = page.getGrainControls();

    // The chooser shows what the slot plays.
    const auto playing = grains.currentGrainName();
    ASSERT_FALSE (playing.empty());
    // The slot's name is compared without its family part, since the chooser's entry does not
    // carry one.
    EXPECT_EQ (withoutFamily (playing), grains.getChooser().getSelectedThump().name);

    const int entries = (int) grains.getChooser().getEntries().size();
    ASSERT_GT (entries, 1);
    // Moves to the next entry and wraps at the end: with 5 entries, index 4 goes to 0. Because
    // there is more than one entry, the index always changes.
    grains.getChooser().setChoiceIndex ((grains.getChooser().getChoiceIndex() + 1) % entries);
    const auto wanted = grains.getChooser().getSelectedThump().name;
    ASSERT_NE (wanted, withoutFamily (playing));

    // The handler receives only the chooser, so the new entry has to be selected before this call.
    page.thumpChosen (&grains.getChooser());
    EXPECT_EQ (grains.currentGrainName(), wanted);

    int voices = 0;

    for (const auto& voice : onHost.drumSlot (snareKind.slot).getVoices())
    {
        auto snare = std::dynamic_pointer_cast<SnareVoice> (voice);
        ASSERT_NE (snare, nullptr);
        EXPECT_EQ (snare->getGranularBuffer()->getThump().name, wanted);
        ++voices;
    }

    // An empty voice list would pass the loop without a single check; the count rules that out.
    EXPECT_EQ (voices, 3);

    // A page rebuilt over the slot (as after a state load) shows the new one.
    auto& rebuilt = dynamic_cast<SnarePage&> (onHost.build (snareKind));
    // The new page has its own chooser, so it can only have learnt the grain from the slot.
    EXPECT_EQ (rebuilt.getGrainControls().getChooser().getSelectedThump().name, wanted);

    // The display draws the texture the slot plays.
    auto& display = rebuilt.getGrainControls().getDisplay();
    const auto shown = display.getBufferToShow();
    ASSERT_NE (shown, nullptr);
    EXPECT_GT (shown->getNumSamples(), 1000);
    // The peak of the first channel shows that the buffer holds sound and is not merely long
    // enough.
    EXPECT_GT (shown->getMagnitude (0, 0, shown->getNumSamples()), 0.01f);
}
