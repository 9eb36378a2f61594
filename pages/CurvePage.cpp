/*
 * Draws and runs the parts that the curve instruments' pages have in common. The constructor sets
 * up the value display and the logo, finishBuild is left to the derived page once its controls are
 * in place, and releaseSharedParts takes everything down again. Until finishBuild has run, events
 * and value texts are ignored. An event only marks the cached background as dirty before the base
 * class sees it; paint redraws the marked background and otherwise copies the cached image.
 */
#include "pages/CurvePage.h"

#include "core/EditorHost.h"
#include "core/ProcessWide.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/Distortion.h"
#include "engine/DrumSlot.h"
#include "pages/ValueText.h"
#include "widgets/EditorImages.h"

namespace
{
    // The tone controls sit at the same positions of every curve instrument's block.
    enum TonePosition : int { eqLow = 0, eqMid = 1, eqHigh = 2, dist = 3, distType = 4 };
}

CurvePage::CurvePage (const PageContext& pageContext, const juce::String& pageName, int slotIndex,
                      const juce::String& greeting)
    : SectionPage (pageContext, pageName, slotIndex),
      parameterShower ("parameterShowerHiHatPage", pageContext.titleFont)
{
    background = juce::Image (juce::Image::ARGB, pageWidth, pageHeight, true);

    parameterShower.setBounds (50, 100, pageWidth - 100, 45);
    // Presses on the display fall through to the page, so a modified press there still opens the
    // settings menu.
    parameterShower.setInterceptsMouseClicks (false, false);
    parameterShower.setForwardTarget (this);
    addAndMakeVisible (parameterShower);
    setParameterDisplay (&parameterShower);
    repaintTimer.addComponent (&parameterShower);
    parameterShower.showText (greeting);

    logo = std::make_shared<LogoComponent> ("Quon Audio\nTymba", &repaintTimer, slot,
                                            context.host != nullptr ? &context.host->sharedState().slotLayout : nullptr,
                                            aggregator, context.titleFont, context.captionFont);
    logo->setBounds (120, 520, 220, 80);
    addAndMakeVisible (logo.get());
}

CurvePage::~CurvePage()
{
    beginTeardown();
    releaseSharedParts();
}

void CurvePage::releaseSharedParts()
{
    // Listeners go while their widgets still exist, and the timer is cleared before the logo,
    // which was given a pointer to it, is released. A second run finds a null logo and empty
    // tables, so a derived destructor and this class's can both call it.
    removeSliderListeners();
    repaintTimer.stopAndClear();
    setParameterDisplay (nullptr);

    if (logo != nullptr)
        removeChildComponent (logo.get());

    logo.reset();
    deleteWidgets();
}

void CurvePage::placeToneControls (int eqX, int eqY, juce::Point<int> distortion, juce::Point<int> distortionType)
{
    const int base = getParameterBase();
    addSlider (eqX, eqY, eqLow, "kEqLow", true, 0, 100, base);
    addSlider (eqX, eqY + 10, eqMid, "kEqMid", true, 0, 100, base);
    addSlider (eqX, eqY + 20, eqHigh, "kEqHigh", true, 0, 100, base);
    addKnob (distortion.x, distortion.y, dist, "", 50, 0, false, base);

    const auto& names = distortionTypeNames();
    const std::vector<juce::String> texts (names.begin(), names.end());
    addMultiChoice (distortionType.x, distortionType.y, 50, distType, texts, texts, base);
    placeStereoChoice (base);
}

void CurvePage::finishBuild()
{
    repaintTimer.startTimer (33);
    // builtAt is written before built, since showParameterValue relies on it as soon as built is
    // true.
    builtAt = juce::Time::getMillisecondCounterHiRes();
    built = true;
}

DrumSlot* CurvePage::findSlot() const
{
    return context.synthesizer != nullptr ? &context.synthesizer->getDrumSlot (slot) : nullptr;
}

void CurvePage::slotSoundChanged()
{
    if (context.synthesizer != nullptr)
        context.synthesizer->parametersChanged (slot);
}

void CurvePage::drawToneCaptions (juce::Graphics& g)
{
    drawSliderCaption (g, eqLow, "warm eq", false, nullptr);
    drawSliderLabel (g, eqLow, "l");
    drawSliderLabel (g, eqMid, "m");
    drawSliderLabel (g, eqHigh, "h");
}

void CurvePage::paint (juce::Graphics& g)
{
    if (isClosed() || closing)
    {
        backgroundDirty = false;
        closedWhilePainting();
        return;
    }

    // The mark is cleared before drawing starts, so a refresh that arrives meanwhile sets it again
    // and leads to another redraw at the next paint.
    if (backgroundDirty.exchange (false))
    {
        background.clear (background.getBounds());
        juce::Graphics bg (background);
        bg.fillAll (schemeColour (ColourScheme::pageBackground));

        if (drawShadows.load() && context.images != nullptr && context.images->pageTexture.isValid())
        {
            bg.setTiledImageFill (context.images->pageTexture, 0, 0, 0.15f);
            bg.fillRect (0, 0, pageWidth, pageHeight);
        }

        bg.setGradientFill (juce::ColourGradient (juce::Colour (0x20ffffffu), pageWidth / 3.0f, pageHeight / 3.0f,
                                                  juce::Colour (0x10000000u), 2.0f * pageWidth / 3.0f, pageHeight / 3.0f,
                                                  true));
        bg.fillRect (0, 0, pageWidth, pageHeight);
        drawSections (bg);
    }

    g.drawImageAt (background, 0, 0);
}

void CurvePage::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isShiftDown() || event.mods.isCtrlDown() || event.mods.isAltDown() || event.mods.isRightButtonDown())
        showSettingsMenu();
}

juce::String CurvePage::valueText (int position, float value)
{
    if (position == eqLow || position == eqMid || position == eqHigh)
    {
        // Exactly the middle reads as no change. Elsewhere the distance from it is doubled to span
        // 0 to 1: 0.75 gives "boost 0.500000" and 0.25 gives "cut 0.500000".
        if (value == 0.5f)
            return "+/- 0";

        return value > 0.5f ? "boost " + ValueText::fixed ((value - 0.5f) * 2.0f, 6)
                            : "cut " + ValueText::fixed ((0.5f - value) * 2.0f, 6);
    }

    return ValueText::fixed (value, 3);
}

void CurvePage::showParameterValue (int position, float value)
{
    if (! built || juce::Time::getMillisecondCounterHiRes() - builtAt < quietMillisecondsAfterBuild)
        return;

    // An index from a later block is reduced to a position, and a negative one wraps as well: -1
    // becomes kNumPositions - 1.
    position = ((position % kNumPositions) + kNumPositions) % kNumPositions;
    auto* choice = getChoice (position);

    if (getKnob (position) == nullptr && getSlider (position) == nullptr && choice == nullptr)
        return;

    if (choice != nullptr)
    {
        if (const auto text = choice->getCurrentMenuText(); text.isNotEmpty())
        {
            parameterShower.showText (text);
            return;
        }
    }

    parameterShower.showText (valueText (position, value));
}

void CurvePage::onEvent (int id, int value)
{
    if (! built || closing || isDestroying())
        return;

    // Marked before the base class handles the event, so that a repaint it brings about already
    // finds the background dirty.
    if (id == kEventRefreshGui && value >= 1)
        backgroundDirty = true;

    SectionPage::onEvent (id, value);
}
