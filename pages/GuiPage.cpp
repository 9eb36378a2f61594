/*
 * Keeps an editor page's knobs, sliders and choices in tables indexed by position, where base +
 * position is the widget's index in the shared parameter array. Requests from other threads are
 * left as atomic flags and a set of position bits; the page's timer, or an async update, runs
 * applyPendingWork, which moves the widgets. Look settings go through the host's settings store,
 * and kEventRefreshGui tells pages to take them up again. beginTeardown raises a flag that these
 * paths test, so it has to come before the listeners and widgets go.
 */
#include "pages/GuiPage.h"

#include "core/EditorHost.h"
#include "pages/SettingsMenu.h"

#include "core/ProcessWide.h"
#include "core/PropertyProxy.h"
#include "widgets/EditorImages.h"
#include "widgets/SalviroLookAndFeel.h"

#include <cmath>

namespace
{
// Radians, clockwise from 12 o'clock: 1.2 pi is 216 degrees and 2.8 pi is 504, which is 144 on the
// next turn. The end has to exceed the start; the sweep is 288 degrees and leaves a gap of 72 at
// the bottom.
constexpr float knobStartAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float knobEndAngle = juce::MathConstants<float>::pi * 2.8f;

// The steps count the positions, both ends included: 5 steps give 0.25, so 0, 0.25, 0.5, 0.75 and
// 1; 2 steps give 1.0, a knob with just its two ends.
double intervalForSteps (int steps) noexcept
{
    // One step or none would divide by zero: such a knob moves freely.
    return steps > 1 ? 1.0 / (double) (steps - 1) : 0.001;
}

bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

// Runs clockwise from the top edge; each corner is a quadratic curve whose control point is the
// sharp corner it replaces. c must not exceed half of w or h, or the straight edges between the
// curves would run backwards.
juce::Path roundedFramePath (float x, float y, float w, float h, float c)
{
    juce::Path path;
    path.startNewSubPath (x + c, y);
    path.lineTo (x + w - c, y);
    path.quadraticTo (x + w, y, x + w, y + c);
    path.lineTo (x + w, y + h - c);
    path.quadraticTo (x + w, y + h, x + w - c, y + h);
    path.lineTo (x + c, y + h);
    path.quadraticTo (x, y + h, x, y + h - c);
    path.lineTo (x, y + c);
    path.quadraticTo (x, y, x + c, y);
    path.closeSubPath();
    return path;
}
} // namespace

// Looks raised because the outline is stroked twice, in light up and to the left and in dark down
// and to the right. The dark colour stays selected in g, so whatever is drawn next has to set its
// own.
void drawBevelledPath (juce::Graphics& g, const juce::Path& path)
{
    const juce::PathStrokeType stroke (0.7f);

    auto light = path;
    light.applyTransform (juce::AffineTransform::translation (-0.7f, -0.7f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x96));
    g.strokePath (light, stroke);

    auto shade = path;
    shade.applyTransform (juce::AffineTransform::translation (0.7f, 0.7f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x80));
    g.strokePath (shade, stroke);
}

// The body accepts a context without look-and-feel, host or aggregator and skips the step that
// needs it. The settings are read before the subscription and the timer start, so the first
// refresh or tick meets a page that already holds them.
GuiPage::GuiPage (const PageContext& pageContext, const juce::String& pageName)
    : Colorable (pageName, pageContext.aggregator), context (pageContext)
{
    this->name = "GuiPage";
    clearWidgetTables();

    // The page is built before it joins the editor, so its own look-and-feel
    // lookup would find JUCE's default: it takes the editor's at once.
    if (context.lookAndFeel != nullptr)
        setLookAndFeel (context.lookAndFeel);

    if (auto* settings = getSettingsStore())
    {
        // Other instances may have chosen since this one last read the file.
        settings->reload();

        if (settings->containsKey (SettingsKeys::drawShadows))
            drawShadows = settings->getIntValue (SettingsKeys::drawShadows, 1) != 0;

        if (settings->containsKey (SettingsKeys::thinLineKnobs))
            thinLineKnobs = settings->getIntValue (SettingsKeys::thinLineKnobs, 1) != 0;

        if (context.lookAndFeel != nullptr)
            context.lookAndFeel->getColourScheme().select (
                settings->getIntValue (SettingsKeys::colorSet, SettingsKeys::defaultColorSet));
    }

    if (aggregator != nullptr)
        aggregator->subscribe (kEventRefreshGui, this);

    // The other pages of this instance re-read the settings this one found.
    publishRefresh (1);

    startTimer (kTickMs);
    // JUCE then paints the page into a cached image, so a changed flag or colour shows only after
    // a repaint().
    setBufferedToImage (true);
    this->name = "GuiPage" + pageName.toStdString();
}

GuiPage::~GuiPage()
{
    // Callbacks stop first, then the listeners go while the widgets they hang on still exist, then
    // the widgets themselves. The look-and-feel pointer is dropped after the table widgets that
    // draw through it are gone.
    beginTeardown();
    removeSliderListeners();

    if (auto* settings = getSettingsStore())
        settings->saveIfNeeded();

    deleteWidgets();
    repaintTimer.stopAndClear();
    setLookAndFeel (nullptr);
}

// Derived destructors call this first too, so it may run several times for one page: once a
// derived part is destroyed, a tick, event or async update would reach a half-gone object. The
// flag is raised before the sources are stopped, so that a call arriving from another thread
// meanwhile can see it and return.
void GuiPage::beginTeardown()
{
    destroying = true;
    enabled = false;
    stopListening();
    stopTimer();
    cancelPendingUpdate();
}

PropertyProxy* GuiPage::getSettingsStore() const
{
    return context.host != nullptr ? &context.host->settings() : nullptr;
}

void GuiPage::publishRefresh (int value)
{
    if (aggregator != nullptr)
        aggregator->publishGuarded (kEventRefreshGui, value, false);
}

//==============================================================================
void GuiPage::clearWidgetTables()
{
    for (int p = 0; p < kNumPositions; ++p)
    {
        knobs[(size_t) p].reset();
        knobCaptions[(size_t) p].reset();
        sliders[(size_t) p].reset();
        choices[(size_t) p].reset();
    }
}

// Null means either a position out of range or one without a knob, so callers need no range check
// of their own. The three getters below work alike.
QuonJuceKnob* GuiPage::getKnob (int position) const
{
    return position >= 0 && position < kNumPositions ? knobs[(size_t) position].get() : nullptr;
}

juce::Label* GuiPage::getKnobCaption (int position) const
{
    return position >= 0 && position < kNumPositions ? knobCaptions[(size_t) position].get() : nullptr;
}

QuonJuceSlider* GuiPage::getSlider (int position) const
{
    return position >= 0 && position < kNumPositions ? sliders[(size_t) position].get() : nullptr;
}

MultiChoice* GuiPage::getChoice (int position) const
{
    return position >= 0 && position < kNumPositions ? choices[(size_t) position].get() : nullptr;
}

int GuiPage::positionOf (const juce::Slider* slider) const
{
    // Empty table entries are null as well, so without this test a null slider would match the
    // first position that lacks a knob or a slider. Callback knobs sit outside the tables and give
    // -1.
    if (slider == nullptr)
        return -1;

    for (int p = 0; p < kNumPositions; ++p)
        if (knobs[(size_t) p].get() == slider || sliders[(size_t) p].get() == slider)
            return p;

    return -1;
}

// Replaces whatever knob and caption the position had, so a pointer returned earlier for it
// dangles from then on. The page owns the knob. Null comes back for a position out of range.
QuonJuceKnob* GuiPage::addKnob (int x, int y, int position, const juce::String& caption, int size, int steps,
                                bool bipolar, int base)
{
    if (position < 0 || position >= kNumPositions)
        return nullptr;

    auto& slot = knobs[(size_t) position];

    if (slot != nullptr)
    {
        removeChildComponent (slot.get());
        slot.reset();
    }

    if (auto& oldCaption = knobCaptions[(size_t) position]; oldCaption != nullptr)
    {
        removeChildComponent (oldCaption.get());
        oldCaption.reset();
    }

    slot = std::make_unique<QuonJuceKnob> (caption + juce::String (position), bipolar);
    auto* knob = slot.get();

    // The range and interval have to be set before the value, as a slider clips and snaps a value
    // to the range it has at that moment.
    setUpKnob (*knob, x, y, size, steps);

    // Showing a parameter is no edit: nothing is sent back to the host.
    if (context.params != nullptr)
        setWidgetFromParameter (position, base);

    knob->addListener (this);
    addAndMakeVisible (knob);

    if (caption.isNotEmpty())
        knobCaptions[(size_t) position] = makeCaption (caption, x, y, size);

    return knob;
}

void GuiPage::setUpKnob (QuonJuceKnob& knob, int x, int y, int size, int steps)
{
    knob.setSliderStyle ((juce::Slider::SliderStyle) getKnobSliderStyle());
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRotaryParameters (knobStartAngle, knobEndAngle, false);
    knob.setBounds (x, y, size, size);
    knob.setRange (0.0, 1.0, intervalForSteps (steps));
    knob.setPopupMenuEnabled (false);
    knob.setVelocityBasedMode (isKnobVelocitySensitive());
}

std::unique_ptr<juce::Label> GuiPage::makeCaption (const juce::String& caption, int x, int y, int knobSize)
{
    auto label = std::make_unique<juce::Label> (caption, caption);
    label->setColour (juce::Label::textColourId, schemeColour (ColourScheme::text));

    if (context.captionFont != nullptr)
        label->setFont (*context.captionFont);

    // Ten pixels wider than the knob on either side: a knob of 50 at x = 42 gets a caption from 32
    // to 102, centred below it.
    label->setBounds (x - 10, y + knobSize, knobSize + 20, 20);
    label->setJustificationType (juce::Justification::centredTop);
    // Right clicks on a caption reach the page and its settings menu.
    label->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label.get());
    return label;
}

// Moves an existing knob and its caption, or adds one. For an existing knob the caption text,
// size, steps, bipolar and base are ignored and the value isn't reloaded; to change any of those,
// call addKnob. placeSlider and placeMultiChoice follow the same rule.
QuonJuceKnob* GuiPage::placeKnob (int x, int y, int position, const juce::String& caption, int size, int steps,
                                  bool bipolar, int base)
{
    if (auto* knob = getKnob (position))
    {
        knob->setTopLeftPosition (x, y);

        if (auto* label = getKnobCaption (position); label != nullptr && label->getText().isNotEmpty())
            label->setBounds (x - 10, y + knob->getHeight(), knob->getWidth() + 20, 20);

        return knob;
    }

    return addKnob (x, y, position, caption, size, steps, bipolar, base);
}

// Works as addKnob does, loading the value before the listener is added, but without a caption.
// The style is fixed as horizontal: applyKnobSettings leaves sliders alone.
QuonJuceSlider* GuiPage::addSlider (int x, int y, int position, const juce::String& namePrefix, bool bipolar, int steps,
                                    int width, int base)
{
    if (position < 0 || position >= kNumPositions)
        return nullptr;

    if (auto& old = sliders[(size_t) position]; old != nullptr)
    {
        removeChildComponent (old.get());
        old.reset();
    }

    sliders[(size_t) position] = std::make_unique<QuonJuceSlider> (namePrefix + juce::String (position), bipolar);
    auto* slider = sliders[(size_t) position].get();

    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setBounds (x, y, width, 10);
    slider->setRange (0.0, 1.0, intervalForSteps (steps));
    slider->setPopupMenuEnabled (false);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    if (context.params != nullptr)
        setWidgetFromParameter (position, base);

    slider->addListener (this);
    addAndMakeVisible (slider);
    return slider;
}

QuonJuceSlider* GuiPage::placeSlider (int x, int y, int position, const juce::String& namePrefix, bool bipolar, int steps,
                                      int width, int base)
{
    if (auto* slider = getSlider (position))
    {
        slider->setTopLeftPosition (x, y);
        slider->repaint();
        return slider;
    }

    return addSlider (x, y, position, namePrefix, bipolar, steps, width, base);
}

MultiChoice* GuiPage::addMultiChoice (int x, int y, int width, int position, const std::vector<juce::String>& displayTexts,
                                      const std::vector<juce::String>& popupTexts, int base)
{
    if (position < 0 || position >= kNumPositions)
        return nullptr;

    if (auto& old = choices[(size_t) position]; old != nullptr)
    {
        removeChildComponent (old.get());
        old.reset();
    }

    // A choice is given the parameter array and its absolute index, whereas a knob is given a
    // value and reports its moves to the page as listener. Later parameter changes reach the
    // choice through setWidgetFromParameter.
    const int index = base + position;
    choices[(size_t) position] = std::make_unique<MultiChoice> ("MultiChoice_" + juce::String (index), index,
                                                                context.captionFont, aggregator);
    auto* choice = choices[(size_t) position].get();

    choice->setParameterArray (context.params);
    choice->setBounds (x, y, width, 11);
    addAndMakeVisible (choice);
    choice->setChoices (displayTexts);
    choice->setMenuChoices (popupTexts);
    return choice;
}

MultiChoice* GuiPage::placeMultiChoice (int x, int y, int width, int position, const std::vector<juce::String>& displayTexts,
                                        const std::vector<juce::String>& popupTexts, int base)
{
    if (auto* choice = getChoice (position))
    {
        choice->setTopLeftPosition (x, y);
        choice->repaint();
        return choice;
    }

    return addMultiChoice (x, y, width, position, displayTexts, popupTexts, base);
}

MultiChoice* GuiPage::placeStereoChoice (int base)
{
    const std::vector<juce::String> texts { "mono", "stereo" };
    return placeMultiChoice (390, 570, 50, 39, texts, texts, base);
}

// A knob without a position, so no refresh from the parameters touches it; its callback goes to
// its constructor. The start value is set without a notification, which keeps listeners from
// taking it for an edit. Page and caller share ownership, so the caller's pointer stays valid
// after deleteWidgets, though the knob has left the page.
std::shared_ptr<QuonJuceKnob> GuiPage::addCallbackKnob (int x, int y, const juce::String& caption, bool bipolar,
                                                        float initialValue, int size, int steps,
                                                        std::function<void (QuonJuceKnob*)> callback)
{
    auto knob = std::make_shared<QuonJuceKnob> (caption, bipolar, std::move (callback));

    setUpKnob (*knob, x, y, size, steps);
    knob->setValue (initialValue, juce::dontSendNotification);
    addAndMakeVisible (knob.get());
    callbackKnobs.push_back (knob);

    if (caption.isNotEmpty())
        callbackKnobLabels.push_back (makeCaption (caption, x, y, size));

    return knob;
}

std::shared_ptr<MultiChoice> GuiPage::addCallbackMultiChoice (int y, const std::vector<juce::String>& displayTexts,
                                                              const std::vector<juce::String>& popupTexts,
                                                              std::function<void (MultiChoice*)> callback)
{
    auto choice = std::make_shared<MultiChoice> ("MultiChoice_with_callback", -1, context.captionFont, aggregator);
    choice->setChoiceCallback (std::move (callback));
    choice->setParameterArray (context.params);
    choice->setBounds (725, y, 0, 11);
    addAndMakeVisible (choice.get());
    choice->setChoices (displayTexts);
    choice->setMenuChoices (popupTexts);
    callbackChoices.push_back (choice);
    return choice;
}

void GuiPage::removeSliderListeners()
{
    for (int p = 0; p < kNumPositions; ++p)
    {
        if (auto* knob = knobs[(size_t) p].get())
            knob->removeListener (this);

        if (auto* slider = sliders[(size_t) p].get())
            slider->removeListener (this);
    }

    for (auto& knob : callbackKnobs)
        knob->removeListener (this);
}

// Each widget leaves the page before its pointer is released, because a callback widget may live
// on in a caller's hands and must not stay a child. A second call finds only empty tables, so
// derived pages may run it before the base destructor does.
void GuiPage::deleteWidgets()
{
    const auto removeAndDelete = [this] (auto& table)
    {
        for (auto& widget : table)
        {
            if (widget != nullptr)
                removeChildComponent (widget.get());

            widget.reset();
        }
    };

    removeAndDelete (knobs);
    removeAndDelete (knobCaptions);
    removeAndDelete (sliders);
    removeAndDelete (choices);
    removeAndDelete (callbackKnobs);
    removeAndDelete (callbackKnobLabels);
    // The vectors must not keep the null entries left by the loop: applyKnobSettings and
    // recolourCaptions dereference their elements without a test.
    callbackKnobs.clear();
    callbackKnobLabels.clear();

    for (auto& choice : callbackChoices)
        removeChildComponent (choice.get());

    callbackChoices.clear();
}

//==============================================================================
void GuiPage::setWidgetFromParameter (int position, int base)
{
    const int index = base + position;

    if (context.params == nullptr || index < 0 || index >= kNumParameters)
        return;

    const double value = context.params[index].load();
    // The raw parameter value is kept apart from the value the widget shows, because the widget
    // snaps. With 5 steps a parameter of 0.3 shows as 0.25; were refreshChangedWidgets to compare
    // 0.3 with 0.25, it would see a change at each tick.
    parameterValuesShown[(size_t) position] = value;

    if (auto* knob = getKnob (position))
    {
        knob->setValue (value, juce::dontSendNotification);
        shownValues[(size_t) position] = knob->getValue();
        knob->repaint();
    }
    else if (auto* slider = getSlider (position))
    {
        slider->setValue (value, juce::dontSendNotification);
        shownValues[(size_t) position] = slider->getValue();
        slider->repaint();
    }

    if (auto* choice = getChoice (position))
        choice->refreshFromParameter();
}

// Several changes to a position before the next round merge into one bit, and the value is read
// when the bit is applied, so the latest one counts. The modulo also maps an absolute index onto
// its position if blocks start at multiples of kNumPositions, which has to be at most 64 for the
// shift.
void GuiPage::queueParameterUpdate (int position)
{
    if (destroying.load() || position < 0)
        return;

    pendingPositions.fetch_or (std::uint64_t { 1 } << (position % kNumPositions));
}

bool GuiPage::applyPendingUpdates (int base)
{
    if (destroying.load() || context.params == nullptr)
        return false;

    // Fetched and cleared in one step: a bit set while the loop runs stays for the next round
    // instead of being wiped.
    const auto positions = pendingPositions.exchange (0);

    for (int p = 0; p < kNumPositions; ++p)
        if ((positions >> p) & 1u)
            setWidgetFromParameter (p, base);

    return positions != 0;
}

void GuiPage::refreshChangedWidgets (int base)
{
    // Catches parameters that changed without a queued position. The whole block has to lie inside
    // the parameter array, so the loop needs no test per index.
    if (context.params == nullptr || base < 0 || base + kNumPositions > kNumParameters)
        return;

    for (int p = 0; p < kNumPositions; ++p)
        if (knobs[(size_t) p] != nullptr || sliders[(size_t) p] != nullptr || choices[(size_t) p] != nullptr)
            if (context.params[base + p].load() != parameterValuesShown[(size_t) p])
                setWidgetFromParameter (p, base);
}

void GuiPage::refreshSlotWidgets (int base)
{
    // Widgets are to be touched on the message thread only, so a call from elsewhere just leaves a
    // flag. applyPendingWork makes the call again later, then with getParameterBase() as base.
    if (! onMessageThread())
    {
        fullRefreshPending = true;
        return;
    }

    if (destroying.load() || context.params == nullptr)
        return;

    for (int p = 0; p < kNumPositions; ++p)
        setWidgetFromParameter (p, base);

    repaint();
}

// The event can arrive on the publishing thread, so restyling knobs and captions waits for
// applyPendingWork. The flag is set before the work is requested, so the run that follows finds
// it.
void GuiPage::handleLookChanged (int id, int value)
{
    if (destroying.load())
        return;

    if (id == kEventRefreshGui && value > 0)
    {
        lookChangePending = true;
        repaintFromAnyThread();
    }

    requestPendingWork();
}

void GuiPage::onEvent (int id, int value)
{
    if (destroying.load())
        return;

    if (id == kEventRefreshGui && value >= 1)
        handleLookChanged (id, value);
}

void GuiPage::parentHierarchyChanged()
{
    if (! destroying.load())
        Colorable::parentHierarchyChanged();
}

void GuiPage::requestPendingWork()
{
    // Off the message thread nothing may post or wait: the page's timer
    // finds the flags at its next tick.
    if (onMessageThread() && ! destroying.load())
        triggerAsyncUpdate();
}

void GuiPage::handleAsyncUpdate()
{
    applyPendingWork();
}

void GuiPage::timerCallback()
{
    runDueCallbacks();
    applyPendingWork();
}

// A full refresh comes before the single positions and records the raw values, so
// refreshChangedWidgets finds only what moved since. Both flags are cleared by exchange before
// their work starts; a request arriving meanwhile is kept for the next round.
void GuiPage::applyPendingWork()
{
    if (destroying.load())
        return;

    applyPageWork();

    if (fullRefreshPending.exchange (false))
        refreshSlotWidgets (getParameterBase());

    applyPendingUpdates (getParameterBase());
    refreshChangedWidgets (getParameterBase());

    if (lookChangePending.exchange (false))
    {
        applyKnobSettings();
        recolourCaptions();
        repaint();
    }

    repaintIfPending();
}

// A label keeps the colour it was given when it was made, so a new scheme has to be written into
// each caption.
void GuiPage::recolourCaptions()
{
    const auto text = schemeColour (ColourScheme::text);

    for (auto& label : knobCaptions)
        if (label != nullptr)
            label->setColour (juce::Label::textColourId, text);

    for (auto& label : callbackKnobLabels)
        label->setColour (juce::Label::textColourId, text);
}

void GuiPage::applyKnobSettings()
{
    const bool velocity = isKnobVelocitySensitive();
    const auto style = (juce::Slider::SliderStyle) getKnobSliderStyle();

    const auto apply = [&] (juce::Slider& knob)
    {
        knob.setVelocityBasedMode (velocity);

        if (knob.getSliderStyle() != style)
            knob.setSliderStyle (style);
    };

    for (auto& knob : knobs)
        if (knob != nullptr)
            apply (*knob);

    for (auto& knob : callbackKnobs)
        apply (*knob);
}

//==============================================================================
int GuiPage::getKnobSliderStyle() const
{
    if (auto* settings = getSettingsStore())
        return settings->getIntValue (SettingsKeys::knobSliderStyle, SettingsKeys::defaultKnobSliderStyle);

    return SettingsKeys::defaultKnobSliderStyle;
}

void GuiPage::setKnobSliderStyle (int style)
{
    if (auto* settings = getSettingsStore())
        settings->setValue (SettingsKeys::knobSliderStyle, style);

    // Reading the value back makes the knobs follow what the store holds; without a store they get
    // the default style. Callback knobs are left to applyKnobSettings.
    const auto stored = (juce::Slider::SliderStyle) getKnobSliderStyle();

    for (auto& knob : knobs)
        if (knob != nullptr && knob->getSliderStyle() != stored)
            knob->setSliderStyle (stored);
}

bool GuiPage::isKnobVelocitySensitive() const
{
    if (auto* settings = getSettingsStore())
        return settings->getIntValue (SettingsKeys::knobVelocitySensitive, 0) != 0;

    return SettingsKeys::defaultKnobVelocitySensitive;
}

void GuiPage::setKnobVelocitySensitive (bool shouldBeVelocitySensitive)
{
    if (auto* settings = getSettingsStore())
        settings->setValue (SettingsKeys::knobVelocitySensitive, shouldBeVelocitySensitive ? 1 : 0);

    publishRefresh (1);

    const bool stored = isKnobVelocitySensitive();

    for (auto& knob : knobs)
        if (knob != nullptr)
            knob->setVelocityBasedMode (stored);
}

// The member takes what the store gives back, or the requested value when there is no store. The
// refresh carries 0, which GuiPage::onEvent passes over because it acts from 1 upwards;
// onSettingsMenuResult publishes 1 afterwards.
void GuiPage::storeDrawingSwitch (const char* key, Relaxed<bool>& drawingSwitch, bool value)
{
    if (auto* settings = getSettingsStore())
    {
        settings->setValue (key, value ? 1 : 0);
        drawingSwitch = settings->getIntValue (key, 1) != 0;
    }
    else
    {
        drawingSwitch = value;
    }

    publishRefresh (0);
}

void GuiPage::setDrawShadows (bool shouldDrawShadows)
{
    storeDrawingSwitch (SettingsKeys::drawShadows, drawShadows, shouldDrawShadows);
}

void GuiPage::setThinLineKnobs (bool shouldUseThinLines)
{
    storeDrawingSwitch (SettingsKeys::thinLineKnobs, thinLineKnobs, shouldUseThinLines);
}

LookSettings GuiPage::currentLookSettings() const
{
    LookSettings look;
    look.velocitySensitive = isKnobVelocitySensitive();
    look.knobSliderStyle = getKnobSliderStyle();
    look.drawShadows = drawShadows.load();
    look.thinLineKnobs = thinLineKnobs.load();

    if (auto* settings = getSettingsStore())
    {
        look.colourSet = settings->getIntValue (SettingsKeys::colorSet, SettingsKeys::defaultColorSet);
        look.guiSize = settings->getIntValue (SettingsKeys::guiSize, SettingsKeys::defaultGuiSize);
    }

    return look;
}

void GuiPage::showSettingsMenu()
{
    auto menu = SettingsMenu::build (currentLookSettings());

    if (context.lookAndFeel != nullptr)
        menu.setLookAndFeel (context.lookAndFeel);

    // The menu runs asynchronously and may outlive the page. The safe pointer turns null when the
    // page is deleted, and isDestroying covers a page whose teardown has begun.
    juce::Component::SafePointer<GuiPage> page (this);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [page] (int result)
                        {
                            if (auto* shown = page.getComponent(); shown != nullptr && ! shown->isDestroying())
                                shown->onSettingsMenuResult (result);
                        });
}

void GuiPage::onSettingsMenuResult (int resultId)
{
    using namespace SettingsMenu;
    auto* settings = getSettingsStore();

    // knobStyleForItem gives 0 for an item that is no knob style, so the same call both tests for
    // a style here and maps it in the last branch below.
    if (resultId == velocitySensitive || knobStyleForItem (resultId) != 0 || resultId == threeDLook
        || resultId == thinKnobLine)
    {
        if (resultId == velocitySensitive)
            setKnobVelocitySensitive (! isKnobVelocitySensitive());
        else if (resultId == threeDLook)
            setDrawShadows (! drawShadows.load());
        else if (resultId == thinKnobLine)
            setThinLineKnobs (! thinLineKnobs.load());
        else
            setKnobSliderStyle (knobStyleForItem (resultId));

        if (settings != nullptr)
            settings->save();

        publishRefresh (1);
    }
    else if (resultId >= firstColourScheme && resultId <= lastColourScheme)
    {
        // Scheme ids are consecutive: id firstColourScheme + 2 selects scheme 2. The scheme is
        // selected before the refresh goes out, since the captions then take their colour from it.
        const int scheme = resultId - firstColourScheme;

        if (context.lookAndFeel != nullptr)
            context.lookAndFeel->getColourScheme().select (scheme);

        if (settings != nullptr)
        {
            settings->setValue (SettingsKeys::colorSet, scheme);
            settings->save();
        }

        publishRefresh (1);
    }
    else if (resultId >= guiSizeBase && resultId <= lastGuiSizeId)
    {
        if (aggregator != nullptr)
            aggregator->publishGuarded (kEventGuiSizeChanged, resultId - guiSizeBase, false);
    }
}

//==============================================================================
void GuiPage::paint (juce::Graphics&)
{
}

void GuiPage::mouseDown (const juce::MouseEvent& event)
{
    const auto& mods = event.mods;

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isPopupMenu())
        showSettingsMenu();
}

void GuiPage::sliderValueChanged (juce::Slider*)
{
}

void GuiPage::buttonClicked (juce::Button*)
{
}

// Has to be called before the shape itself is filled, which then covers all but the strip that
// sticks out by offset at the right and bottom.
void GuiPage::drawPathShadow (juce::Graphics& g, const juce::Path& path, float offset)
{
    if (! drawShadows.load())
        return;

    auto moved = path;
    moved.applyTransform (juce::AffineTransform::translation (offset, offset));
    g.setColour (schemeColour (ColourScheme::shadow));
    g.fillPath (moved);
}

void GuiPage::drawSectionFrame (juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                const juce::String& title, bool innerStyle, float titleIndent)
{
    const auto& scheme = getColourScheme();
    const auto path = roundedFramePath (x, y, width, height, cornerSize);

    drawPathShadow (g, path, innerStyle ? 2.0f : 4.0f);

    auto fill = scheme[innerStyle ? ColourScheme::innerSection : ColourScheme::section];

    // The title also chooses the colour here, so renaming this section would change its fill.
    if (title == "o-scope")
        fill = scheme[ColourScheme::control];

    g.setColour (fill);
    g.fillPath (path);

    if (drawShadows.load() && context.images != nullptr && context.images->knobTexture.isValid())
    {
        // Shifts the texture with the section's position, so that frames don't all start at the
        // same point of the tile. At x = 10, y = 300 an outer frame gets 310 / 80, cut to 3, and
        // an inner one 310 / 40, cut to 7.
        const int anchor = (int) ((x + y) / (innerStyle ? 40.0f : 80.0f));
        g.setTiledImageFill (context.images->knobTexture, anchor, anchor, 0.05f);
        g.fillPath (path);
    }

    juce::Font titleFontToUse (14.0f);

    if (innerStyle)
    {
        g.setColour (scheme.highlightFrameUsesOutlineColour ? scheme[ColourScheme::outline] : scheme[ColourScheme::hover]);
        g.strokePath (path, juce::PathStrokeType (1.0f));

        if (context.captionFont != nullptr)
            titleFontToUse = *context.captionFont;
    }
    else
    {
        if (drawShadows.load())
            drawBevelledPath (g, path);

        g.setColour (scheme[ColourScheme::outline]);
        g.strokePath (path, juce::PathStrokeType (2.0f));

        if (context.titleFont != nullptr)
            titleFontToUse = *context.titleFont;
    }

    g.setColour (scheme[ColourScheme::text]);
    g.setFont (titleFontToUse);
    // The indent cuts the title's box from the left while its right edge stays, so an indent of 20
    // moves the centred title 10 pixels to the right.
    g.drawFittedText (title, juce::Rectangle<float> (x + titleIndent, y, width - titleIndent, 30.0f).toNearestInt(),
                      juce::Justification::centredTop, 1);
}

void GuiPage::drawMixerSectionFrame (juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                     const juce::String& title)
{
    const auto& scheme = getColourScheme();
    const auto path = roundedFramePath (x, y, width, height, cornerSize);

    drawPathShadow (g, path, 4.0f);
    g.setColour (scheme[ColourScheme::innerSection]);
    g.fillPath (path);

    if (drawShadows.load() && context.images != nullptr && context.images->knobTexture.isValid())
    {
        const int anchor = (int) ((x + y) / 80.0f);
        g.setTiledImageFill (context.images->knobTexture, anchor, anchor, 0.05f);
        g.fillPath (path);
    }

    if (title.isNotEmpty())
    {
        // The tab on the left edge, with the title reading upwards.
        g.saveState();
        // Filling the whole frame path through a clip of 20 pixels gives the strip the frame's
        // rounded left corners.
        g.reduceClipRegion (juce::Rectangle<float> (x, y, 20.0f, height).toNearestInt());
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
        g.fillPath (path);
        g.restoreState();

        juce::Image tab (juce::Image::ARGB, 50, 30, true);
        {
            juce::Graphics tabGraphics (tab);
            tabGraphics.setColour (scheme[ColourScheme::text]);

            if (context.captionFont != nullptr)
                tabGraphics.setFont (*context.captionFont);

            tabGraphics.drawFittedText (title, 0, 0, 50, 30, juce::Justification::topLeft, 1);
        }

        // An image is drawn with the alpha of the current colour: the tab's
        // shade above would leave the title at a quarter of its strength.
        g.setOpacity (1.0f);
        // A quarter turn anticlockwise about the image's origin puts the start of the text at the
        // bottom: the image begins 3 pixels above the lower edge, 5 from the left, and climbs 50,
        // its own width.
        g.drawImageTransformed (tab, juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi)
                                         .translated (x + 5.0f, y + height - 3.0f));
    }

    if (drawShadows.load())
        drawBevelledPath (g, path);

    g.setColour (scheme[ColourScheme::outline]);
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

void GuiPage::drawPageBackground (juce::Graphics& g)
{
    g.fillAll (schemeColour (ColourScheme::pageBackground));

    if (context.images != nullptr && context.images->pageTexture.isValid())
    {
        g.setTiledImageFill (context.images->pageTexture, 0, 0, 0.15f);
        g.fillRect (getLocalBounds());
    }
}

void GuiPage::drawInstrumentPageBackground (juce::Graphics& g, int w, int h)
{
    g.fillAll (schemeColour (ColourScheme::pageBackground));

    if (drawShadows.load() && context.images != nullptr && context.images->pageTexture.isValid())
    {
        g.setTiledImageFill (context.images->pageTexture, 0, 0, 0.15f);
        g.fillRect (0, 0, w, h);
    }

    // A radial gradient centred a third of the way across and down, reaching its last colour a
    // third of the width further on. For 460 by 600 the centre is (153, 200) and the radius about
    // 154; beyond it the page stays slightly darkened.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha ((juce::uint8) 0x20), (float) (w / 3),
                                             (float) (h / 3), juce::Colours::black.withAlpha ((juce::uint8) 0x10),
                                             2.0f * (float) w / 3.0f, (float) h / 3.0f, true));
    g.fillRect (0, 0, w, h);
}
