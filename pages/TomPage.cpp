/*
 * Builds a tom slot's page: the constructor clears the inherited widget tables, runs layoutPage
 * and finishes the build, while drawSections paints the one frame around the controls. Horizontal
 * places derive from bodyX, so the controls move with the frame.
 */
#include "pages/TomPage.h"

#include "pages/DrumValueText.h"

namespace
{
    // Positions within the tom's block.
    enum : int { decay = 1, decayRandom = 2, fm = 3, fmRandom = 4, tune = 5, tuneRandom = 6, dist = 7, noise = 9 };
}

TomPage::TomPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : InstrumentPage (pageContext, pageName, slotIndex)
{
    clearWidgetTables();
    layoutPage();
    finishBuild ("tom");
}

TomPage::~TomPage()
{
    beginTeardown();
}

void TomPage::layoutPage()
{
    const int base = getParameterBase();
    // Left edges of the two knob columns. A random knob sits 10 lower than its large neighbour so
    // that their middles line up: 60 + 50 / 2 and 70 + 30 / 2 are both 85.
    const int large = bodyX + 32, small = bodyX + 102;

    createLogo();

    placeKnobs ({
        { decay, "decay", large, 60, 50 },  { decayRandom, "random", small, 70, 30 },
        { fm, "FM", large, 130, 50 },       { fmRandom, "random", small, 140, 30 },
        { tune, "pitch", large, 200, 50 },  { tuneRandom, "random", small, 210, 30 },
        { noise, "noise", large, 305, 50 }, { dist, "", bodyX + 55, 395, 50 },
    });
    createLockToNoteButton (bodyX + 15, 270);

    placeDistortionChoice (bodyX + 53, 445);
    placeStereoChoice (base);
}

void TomPage::drawSections (juce::Graphics& g)
{
    drawSectionFrame (g, (float) bodyX, 10.0f, (float) bodyWidth, 370.0f, 5.0f, "body", false, 0.0f);
}

juce::String TomPage::valueText (int position, float value) const
{
    return DrumValueText::tom (position, value, slotParameters);
}
