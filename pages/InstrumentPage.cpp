/*
 * Keeps the background of an instrument page in a cached image and runs its value display, logo
 * and lock toggle. A derived page places its widgets and ends with finishBuild, which opens the
 * gate that showParameterValue and isReady test. Events reach onEvent and become flags: paint
 * consumes backgroundDirty and redraws the image, applyPageWork consumes stateLoadPending and
 * calls the stateLoaded hook. A toggle click travels the other way, through writeUserValue to the
 * parameter and then to the synthesizer.
 */
#include "pages/InstrumentPage.h"

#include "core/EditorHost.h"
#include "core/ProcessWide.h"
#include "engine/Distortion.h"
#include "engine/KalvoSynthesizer.h"
#include "pages/DrumValueText.h"
#include "widgets/EditorImages.h"

// Each slot has 50 consecutive parameters, so slot 3 starts at index 150. Without a parameter
// array slotParameters stays null, and the methods here that read it return early.
InstrumentPage::InstrumentPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : SectionPage (pageContext, pageName, slotIndex),
      slotParameters (pageContext.params != nullptr ? pageContext.params + slotIndex * 50 : nullptr),
      parameterShower ("parameterShowerHiHatPage", pageContext.titleFont),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
    setSize (pageWidth, pageHeight);
}

InstrumentPage::~InstrumentPage()
{
    beginTeardown();
    removeSliderListeners();
    // The timer was given the address of parameterShower and was handed to the logo, so it is
    // stopped before either of them goes.
    repaintTimer.stopAndClear();

    if (logo != nullptr)
        removeChildComponent (logo.get());

    logo.reset();
    lockToNoteButton.reset();
    deleteWidgets();
}

void InstrumentPage::setClock (Clock newClock)
{
    // now() calls the clock unchecked, and calling an empty std::function throws, so an empty
    // clock leaves the old one in place.
    if (newClock)
        clock = std::move (newClock);
}

double InstrumentPage::now() const
{
    return clock();
}

void InstrumentPage::placeKnobs (std::initializer_list<KnobPlace> places)
{
    for (const auto& place : places)
        placeKnob (place.x, place.y, place.position, place.caption, place.size, 0, false, getParameterBase());
}

void InstrumentPage::createLogo()
{
    const auto* layout = context.host != nullptr ? &context.host->sharedState().slotLayout : nullptr;
    logo = std::make_shared<LogoComponent> ("Quon Audio\nTymba", &repaintTimer, slot, layout, aggregator,
                                            context.titleFont, context.captionFont);
    logo->setBounds (120, 520, 220, 80);
    addAndMakeVisible (logo.get());
}

void InstrumentPage::createLockToNoteButton (int x, int y)
{
    // A second call keeps the existing button, moves it and reads the parameter again.
    if (lockToNoteButton == nullptr)
    {
        lockToNoteButton = std::make_unique<QuonTextButton> ("lock to note", context.captionFont, aggregator, this,
                                                             true, true, false);
        addAndMakeVisible (lockToNoteButton.get());
    }

    lockToNoteButton->setBounds (x, y, 85, 25);
    refreshLockToNote();
}

void InstrumentPage::finishBuild (const juce::String& firstText)
{
    parameterShower.setBounds (50, 100, pageWidth - 100, 45);
    parameterShower.setForwardTarget (this);
    // Clicks pass through the display to whatever lies under it.
    parameterShower.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (parameterShower);
    repaintTimer.addComponent (&parameterShower);
    repaintTimer.startTimer (33);

    parameterShower.showText (firstText);
    // Set before built, because showParameterValue and isReady read it once built is true. The
    // first text goes straight to the display and so is not held back by the quiet second.
    createdAt = now();
    built = true;
}

//==============================================================================
void InstrumentPage::renderBackground()
{
    // The image has an alpha channel, so the old pixels are cleared first; anything translucent
    // would otherwise blend with the previous drawing.
    background.clear (background.getBounds());
    juce::Graphics g (background);
    drawInstrumentPageBackground (g, pageWidth, pageHeight);
    drawSections (g);
}

void InstrumentPage::paint (juce::Graphics& g)
{
    if (isClosed())
    {
        closedWhilePainting();
        return;
    }

    // The flag is cleared before drawing: a refresh event that comes in while the image is drawn
    // sets it again, and the next paint redraws.
    if (backgroundDirty.exchange (false))
    {
        renderBackground();
        backgroundDrawn = true;
    }

    g.drawImageAt (background, 0, 0);
}

//==============================================================================
bool InstrumentPage::hasWidgetAt (int position) const
{
    if (position == DrumValueText::lockToNotePosition && lockToNoteButton != nullptr)
        return true;

    return getKnob (position) != nullptr || getSlider (position) != nullptr || getChoice (position) != nullptr;
}

MultiChoice* InstrumentPage::placeDistortionChoice (int x, int y)
{
    constexpr int distortionTypePosition = 8;
    const auto& names = distortionTypeNames();
    const std::vector<juce::String> texts (names.begin(), names.end());
    return placeMultiChoice (x, y, 50, distortionTypePosition, texts, texts, getParameterBase());
}

juce::String InstrumentPage::valueText (int, float value) const
{
    return DrumValueText::plain (value);
}

void InstrumentPage::showParameterValue (int position, float value)
{
    if (! built.load() || now() - createdAt < quietMillisecondsAfterBuild || slotParameters == nullptr)
        return;

    // Reduces an index to 0..49: 108 becomes 8 and -3 becomes 47, where % alone would leave -3.
    position = ((position % 50) + 50) % 50;

    if (! hasWidgetAt (position))
        return;

    auto text = valueText (position, value);

    // A choice shows its menu entry instead of the number; if the entry is empty the number stays.
    if (auto* choice = getChoice (position))
        if (const auto menuText = choice->getCurrentMenuText(); menuText.isNotEmpty())
            text = menuText;

    parameterShower.showText (text);
}

bool InstrumentPage::isReady() const
{
    return built.load() && backgroundDrawn.load() && ! backgroundDirty.load()
           && now() - createdAt >= readyMillisecondsAfterBuild;
}

//==============================================================================
void InstrumentPage::textButtonClicked (QuonTextButton* button)
{
    // The null test matters on a page without the toggle: lockToNoteButton.get() is null there
    // too, and a null button would match it.
    if (button == nullptr || button != lockToNoteButton.get() || isDestroying())
        return;

    // One parameter holds the lock: the host records it, the state saves it,
    // and the toggle and the tune text read it back.
    writeUserValue (DrumValueText::lockToNotePosition, button->getToggleState() ? 1.0 : 0.0);

    if (context.synthesizer != nullptr)
        context.synthesizer->parametersChanged (slot);
}

void InstrumentPage::refreshLockToNote()
{
    if (lockToNoteButton == nullptr || slotParameters == nullptr)
        return;

    const bool locked = slotParameters[DrumValueText::lockToNotePosition].load() > 0.0;

    // This runs at every tick, so the button is set and repainted when its state differs from the
    // parameter and left alone otherwise.
    if (lockToNoteButton->getToggleState() != locked)
    {
        lockToNoteButton->setToggleState (locked);
        lockToNoteButton->repaint();
    }
}

void InstrumentPage::onEvent (int id, int value)
{
    if (isDestroying())
        return;

    if (id == kEventRefreshGui)
    {
        // A drawing switch (value 0) changes the background too.
        backgroundDirty = true;
        repaintFromAnyThread();
    }
    else if (id == kEventStateLoaded)
    {
        stateLoadPending = true;
    }

    SectionPage::onEvent (id, value);
}

void InstrumentPage::applyPageWork()
{
    SectionPage::applyPageWork();

    // Returning here leaves stateLoadPending set for a later tick.
    if (isClosed())
        return;

    // Host automation and state loads change the lock without telling the
    // toggle: it follows its parameter at every tick.
    refreshLockToNote();

    if (stateLoadPending.exchange (false))
        stateLoaded();
}
