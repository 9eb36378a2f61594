/*
 * Carries values between a page's widgets, the stored parameters and the host. Slider moves go
 * straight to writeUserValue, while edited choices arrive as events, are collected in a bit mask
 * and reach the same method through applyPageWork. There each write is placed inside a host
 * gesture, either the running drag's or one of its own. Changes from elsewhere take the other
 * direction and are queued as widget updates.
 */
#include "pages/SectionPage.h"

#include "core/EditorHost.h"
#include "core/Parameters.h"
#include "widgets/ParameterShower.h"

SectionPage::SectionPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : GuiPage (pageContext, pageName), slot (slotIndex)
{
    // An opaque component promises to fill its whole area, so paint has to cover all of it.
    setOpaque (true);
    this->name = "SectionPage" + pageName.toStdString();

    for (const int id : { kEventParameterChanged, kEventParameterEdited, kEventStateLoaded })
        if (aggregator != nullptr)
            aggregator->subscribe (id, this);
}

SectionPage::~SectionPage()
{
    beginTeardown();

    // A gesture the user had begun ends with the page rather than never.
    if (context.host != nullptr)
        for (int p = 0; p < kNumPositions; ++p)
            if (gestureRunning[(size_t) p])
                context.host->endParameterGesture (getParameterBase() + p);

    // Listeners go before the widgets. The gesture flags above stay set, so a late sliderDragEnded
    // would end a gesture a second time.
    removeSliderListeners();
    deleteWidgets();
}

// Slot 2 owns indices 100 to 149. This covers the full block, whereas onEvent accepts just the
// first kNumPositions of it.
bool SectionPage::ownsParameter (int index) const noexcept
{
    const int base = slot * 50;
    return index >= base && index < base + 50;
}

// The passed value is ignored and the text comes from the stored parameter, so a caller has to
// store a new value before calling.
void SectionPage::showParameterValue (int position, float)
{
    const int index = getParameterBase() + position;

    if (parameterDisplay != nullptr && context.params != nullptr && index >= 0 && index < kNumParameters)
        parameterDisplay->showText (juce::String (formatParameterText (context.params[index].load())));
}

void SectionPage::onEvent (int id, int value)
{
    if (isDestroying())
        return;

    const int base = getParameterBase();

    switch (id)
    {
        case kEventParameterChanged:
            // The event value is a global parameter index. For slot 2 the base is 100, so 103
            // becomes position 3 and 99 is ignored.
            if (value >= base && value < base + kNumPositions)
            {
                queueParameterUpdate (value - base);
                handleLookChanged (id, value);
            }
            break;

        case kEventRefreshGui:
            // A refresh with a value below 1 leaves the widgets' values alone and passes on the
            // look change only.
            if (value >= 1)
                refreshSlotWidgets (base);

            handleLookChanged (id, value);
            break;

        case kEventStateLoaded:
            refreshSlotWidgets (base);
            handleLookChanged (id, value);
            break;

        case kEventParameterEdited:
            // Written after the delivery, on the message thread: the host hears
            // of it outside the event lock.
            if (value >= base && value < base + kNumPositions)
            {
                // One bit per position: position 3 sets the value 8. Repeated edits before the
                // next pass merge into one bit, which loses nothing because the choice's value is
                // read later. The shift needs positions below 64.
                editedChoices.fetch_or (std::uint64_t { 1 } << (value - base));
                requestPendingWork();
            }
            break;

        default:
            break;
    }
}

void SectionPage::applyPageWork()
{
    // Takes and clears the whole mask at once; edits that arrive afterwards wait for the next
    // pass.
    const auto edited = editedChoices.exchange (0);

    for (int p = 0; p < kNumPositions; ++p)
    {
        auto* choice = (edited >> p) & 1u ? getChoice (p) : nullptr;

        // Another page's choice of the same parameter may have been the one
        // edited: this page then still shows the stored value and writes nothing.
        if (choice != nullptr && context.params != nullptr
            && choice->getValue() != context.params[getParameterBase() + p].load())
            writeUserValue (p, choice->getValue());
    }
}

void SectionPage::writeUserValue (int position, double value)
{
    if (isDestroying() || context.host == nullptr || position < 0 || position >= kNumPositions)
        return;

    const int index = getParameterBase() + position;
    // A choice has no drag, so its write is wrapped in a begin and an end here. During a slider
    // drag the gesture is already open, and opening another would break the pairing.
    const bool ownGesture = ! gestureRunning[(size_t) position];

    if (ownGesture)
        context.host->beginParameterGesture (index);

    context.host->writeParameterInGesture (index, value);

    if (ownGesture)
        context.host->endParameterGesture (index);

    // Keeps the widget's own value, which sliderValueChanged compares exactly. The stored value is
    // read back separately below, as it need not be identical.
    shownValues[(size_t) position] = value;

    if (context.params != nullptr)
        parameterValuesShown[(size_t) position] = context.params[index].load();

    showParameterValue (position, (float) value);
}

void SectionPage::sliderValueChanged (juce::Slider* slider)
{
    const int position = positionOf (slider);

    if (position < 0 || isDestroying())
        return;

    const double value = slider->getValue();

    // The widget only says again what it was last shown (a press without a
    // move): the stored value stays as it is, unsnapped.
    if (value == shownValues[(size_t) position])
    {
        showParameterValue (position, (float) value);
        return;
    }

    writeUserValue (position, value);
}

void SectionPage::sliderDragStarted (juce::Slider* slider)
{
    const int position = positionOf (slider);

    // A second start during a running gesture is ignored, so each begin is matched by one end.
    if (position < 0 || isDestroying() || context.host == nullptr || gestureRunning[(size_t) position])
        return;

    gestureRunning[(size_t) position] = true;
    context.host->beginParameterGesture (getParameterBase() + position);
}

void SectionPage::sliderDragEnded (juce::Slider* slider)
{
    const int position = positionOf (slider);

    if (position < 0 || ! gestureRunning[(size_t) position])
        return;

    // Cleared even without a host, so that neither a repeated end nor the destructor ends this
    // gesture again.
    gestureRunning[(size_t) position] = false;

    if (context.host != nullptr)
        context.host->endParameterGesture (getParameterBase() + position);
}

void SectionPage::paint (juce::Graphics& g)
{
    drawPageBackground (g);
}

void SectionPage::drawSliderCaption (juce::Graphics& g, int position, const juce::String& text, bool large,
                                     juce::Component* target)
{
    // A position other than -1 replaces the passed target with the slider there, or else the
    // choice. With -1 the passed component is used, and null draws nothing.
    if (position != -1)
    {
        target = getSlider (position);

        if (target == nullptr)
            target = getChoice (position);
    }

    if (target == nullptr)
        return;

    const auto font = large ? context.titleFont : context.captionFont;
    const float height = font != nullptr ? font->getHeight() : 9.0f;

    g.setColour (schemeColour (ColourScheme::text));

    if (font != nullptr)
        g.setFont (*font);

    // The caption sits one pixel above the widget: for a widget at y 160 and a font height of 9 it
    // runs from 150 to 159.
    const juce::Rectangle<float> area ((float) target->getX(), (float) target->getY() - (height + 1.0f),
                                       (float) target->getWidth(), height);
    g.drawFittedText (text, area.toNearestInt(), large ? juce::Justification::centred : juce::Justification::centredLeft, 1);
}

void SectionPage::drawSliderLabel (juce::Graphics& g, int position, const juce::String& text)
{
    juce::Component* target = getSlider (position);

    if (target == nullptr)
        target = getChoice (position);

    if (target == nullptr)
        return;

    g.setColour (schemeColour (ColourScheme::text));

    if (context.captionFont != nullptr)
        g.setFont (*context.captionFont);

    // Right-aligned beside the widget: at x 203 the text box spans 103 to 199, which leaves a gap
    // of four pixels.
    g.drawFittedText (text, target->getX() - 100, target->getY() - 1, 96, 10, juce::Justification::centredRight, 1);
}
