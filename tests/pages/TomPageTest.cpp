/*
 * Checks the tom page on a bench: where its controls stand, and which text appears for a control's
 * position and value. The parameters are set by hand before the page is asked to show a value, and
 * the text stays until another one replaces it.
 */
#include "DrumPageFixture.h"
#include "DrumPageLayout.h"

#include "pages/DrumValueText.h"
#include "pages/TomPage.h"

#include <gtest/gtest.h>

namespace
{
// Refers to the second entry of the shared table.
const DrumPageKind& tomKind = drumPageKinds[1];
}

TEST (TomPage, CentresItsBodySectionInThePage)
{
    // The places below follow from this left edge: the large knobs stand at 145 + 32 = 177 and the
    // lock button at 145 + 15 = 160.
    static_assert (TomPage::bodyX == 145);

    DrumPageBench bench (tomKind);
    auto& page = *bench.page;

    const KnobPlace knobs[] = {
        { 1, "decay", 177, 60, 50 }, { 2, "random", 247, 70, 30 },  { 3, "FM", 177, 130, 50 },
        { 4, "random", 247, 140, 30 }, { 5, "pitch", 177, 200, 50 }, { 6, "random", 247, 210, 30 },
        { 9, "noise", 177, 305, 50 }, { 7, "", 200, 395, 50 },
    };
    expectKnobs (page, knobs, "tom");

    EXPECT_EQ (page.getChoice (8)->getPosition(), juce::Point<int> (198, 445));
    EXPECT_EQ (page.getLockToNoteButton()->getBounds(), juce::Rectangle<int> (160, 270, 85, 25));

    for (int p = 0; p < GuiPage::kNumPositions; ++p)
        EXPECT_EQ (page.getSlider (p), nullptr) << p;
}

TEST (TomPage, ShowsThePitchInHzAndTheOtherControlsAsValues)
{
    DrumPageBench bench (tomKind);
    bench.age();

    struct Case
    {
        int position;
        double value;
        double lock;
        const char* text;
    };

    // The first two cases differ only in the lock: 0.6 gives 127.4 hz when free and moves to the
    // note C3 at 130.8 hz when locked.
    const Case cases[] = {
        { 5, 0.6, 0.0, "127.4 hz" }, { 5, 0.6, 1.0, "130.8 hz - *C3" }, { 1, 0.25, 0.0, "0.250" },
        { 9, 1.0, 0.0, "1.000" },    { 7, 0.0, 0.0, "0.000" },
    };

    for (const auto& c : cases)
    {
        bench.parameter (DrumValueText::lockToNotePosition) = c.lock;
        bench.parameter (c.position) = c.value;
        bench.page->showParameterValue (c.position, (float) c.value);
        EXPECT_EQ (bench.shownText(), c.text) << c.position;
    }

    // The tom has no EQ: nothing is shown for those positions.
    bench.page->showParameterValue (35, 0.5f);
    // This is still the text of the last case in the table, position 7 at 0.0.
    EXPECT_EQ (bench.shownText(), "0.000");

    bench.page->getChoice (8)->setChoiceIndex (2);
    bench.page->showParameterValue (8, 0.02f);
    EXPECT_EQ (bench.shownText(), "tube");
}
