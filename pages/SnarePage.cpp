/*
 * Builds a snare slot's page from a table of controls, each tying a position in the slot's
 * parameter block to a label and a place on the page. The constructor clears the inherited widget
 * tables, lets layoutPage fill the page and then finishes the build. drawSections paints the
 * frames separately from its own numbers, so moving a control usually means changing both methods.
 */
#include "pages/SnarePage.h"

#include "core/SlotLayout.h"
#include "engine/ThumpLibrary.h"
#include "pages/DrumValueText.h"

namespace
{
    // Positions within the snare's block.
    enum : int
    {
        // Offsets within one slot's block, not indices into the whole parameter array. They have
        // gaps, and changing one ties its control to a different parameter.
        decay = 1, decayRandom = 2, fm = 3, fmRandom = 4, tune = 5, tuneRandom = 6, dist = 7, noise = 9,
        clapTone = 29, rattleNoise = 30, grainLevel = 31, grainEnvelope = 33, bodyLevel = 34,
        eqLow = 35, eqMid = 36, eqHigh = 37,
        clapCount = 40, clapLength = 41, clapLengthRandom = 42, clapSpacing = 43, clapVolume = 44, clapSpacingRandom = 45
    };
}

SnarePage::SnarePage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : GrainPage (pageContext, pageName, slotIndex, kSnare, "snaregrain multichoice", "grainWaveShower_snare",
                 ThumpLibrary::getSnareThumps())
{
    clearWidgetTables();
    layoutPage();
    finishBuild ("snare");
}

SnarePage::~SnarePage()
{
    // Called while the object is still a SnarePage; after this body, virtual calls no longer reach
    // the overrides here.
    beginTeardown();
}

void SnarePage::layoutPage()
{
    const int base = getParameterBase();

    createLogo();

    placeKnobs ({
        { bodyLevel, "level", 42, 60, 50 },        { decay, "decay", 42, 130, 50 },
        { decayRandom, "random", 112, 140, 30 },   { fm, "FM", 42, 200, 50 },
        { fmRandom, "random", 112, 210, 30 },      { tune, "tune", 42, 270, 50 },
        { tuneRandom, "random", 112, 280, 30 },
        { grainLevel, "level", 222, 160, 50 },     { grainEnvelope, "gr. env", 222, 230, 50 },
        { noise, "noise", 352, 60, 50 },           { rattleNoise, "rattle", 352, 130, 50 },
        { dist, "", 352, 265, 50 },
        { clapCount, "nr", 25, 420, 50 },          { clapLength, "length", 85, 420, 50 },
        { clapLengthRandom, "random", 95, 480, 30 }, { clapSpacing, "spacing", 145, 420, 50 },
        { clapSpacingRandom, "random", 155, 480, 30 }, { clapTone, "tune", 205, 420, 50 },
        { clapVolume, "volume", 265, 420, 50 },
    });
    createLockToNoteButton (25, 340);

    placeSlider (335, 230, eqLow, "kEqLow", true, 0, 100, base);
    placeSlider (335, 240, eqMid, "kEqMid", true, 0, 100, base);
    placeSlider (335, 250, eqHigh, "kEqHigh", true, 0, 100, base);

    // The display takes y 50 to 120 and the chooser y 130 to 145, just clear of the grain level
    // knob at 160.
    grains.place (*this, 200, 50, this, context.params);
    grains.showCurrentGrain();

    placeDistortionChoice (351, 315);
    placeStereoChoice (base);
}

void SnarePage::drawSections (juce::Graphics& g)
{
    // Frames keep 10 between them: body ends at x 10 + 170 = 180 and grain starts at 190; body
    // ends at y 375 and clap starts at 385.
    drawSectionFrame (g, 10.0f, 10.0f, 170.0f, 365.0f, 5.0f, "body", false, 0.0f);
    drawSectionFrame (g, 190.0f, 10.0f, 120.0f, 300.0f, 5.0f, "grain", false, 0.0f);
    drawSectionFrame (g, 320.0f, 10.0f, 120.0f, 200.0f, 5.0f, "noise", false, 0.0f);
    drawSectionFrame (g, 10.0f, 385.0f, 320.0f, 140.0f, 5.0f, "clap", false, 0.0f);

    drawSliderCaption (g, eqLow, "warm eq", false, nullptr);
    drawSliderLabel (g, eqLow, "l");
    drawSliderLabel (g, eqMid, "m");
    drawSliderLabel (g, eqHigh, "h");
}

juce::String SnarePage::valueText (int position, float value) const
{
    return DrumValueText::snare (position, value, slotParameters);
}
