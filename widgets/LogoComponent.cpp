/*
 * Renders the name and version into an image once, then moves that image with a transform, so a
 * moving logo needs no new text layout on each frame. Presses, releases and notes put the
 * component into the repaint timer and set the animation going. paint itself advances the
 * animation by the time passed since the last frame and takes the component out of the timer once
 * it rests.
 */
#include "widgets/LogoComponent.h"

#include "widgets/ComponentRepaintTimer.h"

namespace
{
    // The version the plug-in reports to hosts.
    constexpr const char* productVersion = "2.3.0";
}

const char* const LogoComponent::nameText = "Tymba\nQUON AUDIO";

juce::String LogoComponent::versionText()
{
    const juce::String version (productVersion);
    return "version " + version.upToLastOccurrenceOf (".", false, false);
}

LogoComponent::LogoComponent (const juce::String& widgetName, ComponentRepaintTimer* timer, int slotIndex,
                              const SlotLayout* layout, std::shared_ptr<EventAggregator> bus,
                              std::shared_ptr<juce::Font> fontOfName, std::shared_ptr<juce::Font> fontOfVersion)
    : Colorable (widgetName, std::move (bus)),
      slotLayout (layout),
      repaintTimer (timer),
      slot (slotIndex),
      nameFont (std::move (fontOfName)),
      versionFont (std::move (fontOfVersion))
{
    EventListener::name = ("LogoComponent" + widgetName).toStdString();

    // Colorable has subscribed kEventRefreshGui already.
    if (aggregator != nullptr)
        aggregator->subscribe (kEventNotePlayed, this);

    // Notes arrive on the audio thread, which must not touch the repaint
    // timer's list; a poll of one flag takes them up here.
    startTimer (20);
}

LogoComponent::~LogoComponent()
{
    stopListening();
    stopTimer();

    // The timer holds a plain pointer, so the logo must leave its list before it is gone, and a
    // timer that was passed in must outlive the logo.
    if (repaintTimer != nullptr)
        repaintTimer->removeComponent (this);
}

void LogoComponent::onEvent (int id, int value)
{
    // Any event marks the text stale, so a refresh after a scheme change redraws it in the new
    // colour.
    textStale = true;

    // This is a flag and not a count: several notes between two polls make one pulse.
    if (id == kEventNotePlayed && slotLayout != nullptr && slotLayout->findSlotForNote (value) == slot)
        pulsePending = true;

    Colorable::onEvent (id, value);
}

void LogoComponent::timerCallback()
{
    applyPendingPulse();
}

void LogoComponent::applyPendingPulse()
{
    if (pulsePending.exchange (false))
    {
        startMoving();
        animation.pulse();
    }
}

void LogoComponent::startMoving()
{
    // The clock stands still while the logo rests. Without this restart, a press after ten idle
    // seconds would advance 50 steps at once, and the motion would be over before it was seen.
    if (! moving)
        lastStepTime = juce::Time::getMillisecondCounterHiRes();

    moving = true;

    if (repaintTimer != nullptr)
        repaintTimer->addComponent (this);
}

void LogoComponent::mouseDown (const juce::MouseEvent& event)
{
    const bool wobble = event.mods.isRightButtonDown() || event.mods.isShiftDown() || event.mods.isCtrlDown()
                     || event.mods.isAltDown();
    startMoving();
    animation.press (wobble);

    if (! wobble && aggregator != nullptr)
        aggregator->publishGuarded (kEventAuditionSlot, slot, false);
}

void LogoComponent::mouseDrag (const juce::MouseEvent& event)
{
    // The half is judged by where the pointer is now, so crossing the middle in a drag reverses
    // the tilt of further movement.
    animation.drag (juce::roundToInt (event.getDistanceFromDragStartY()), event.x >= getWidth() / 2);
}

void LogoComponent::mouseUp (const juce::MouseEvent&)
{
    // A wobble can run down and leave the timer while the button is still held, so the release has
    // to enter it again.
    startMoving();
    animation.release();
}

void LogoComponent::renderText()
{
    const int w = getWidth(), h = getHeight();

    // The flag is cleared before the drawing starts, and first in the condition so that it is
    // cleared on each call. An event that arrives during the drawing sets it again and is honoured
    // by the next paint.
    if (! textStale.exchange (false) && image.isValid() && image.getWidth() == w && image.getHeight() == h)
        return;

    image = juce::Image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    juce::Graphics g (image);
    g.setColour (schemeColour (ColourScheme::text));

    if (nameFont != nullptr)
        g.setFont (*nameFont);

    g.drawFittedText (nameText, 0, 0, w, h, juce::Justification::centred, 2);

    if (versionFont != nullptr)
        g.setFont (*versionFont);

    // Below the two name lines: centred over them it would cross the
    // name's second line.
    g.drawFittedText (versionText(), 0, 0, w, h, juce::Justification::centredBottom, 1);
}

void LogoComponent::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    renderText();

    if (moving)
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        const bool atRest = animation.advance (now - lastStepTime);
        lastStepTime = now;

        if (atRest)
        {
            moving = false;

            if (repaintTimer != nullptr)
                repaintTimer->removeComponent (this);
        }
    }

    const float cx = (float) getWidth() * 0.5f, cy = (float) getHeight() * 0.5f;
    // Both operations use the centre, so the logo grows and tilts in place.
    const auto transform = juce::AffineTransform::scale ((float) animation.scale, (float) animation.scale, cx, cy)
                               .rotated ((float) animation.rotation, cx, cy);

    if (const float shadow = animation.shadowAlpha(); shadow > 0.0f)
    {
        const float offset = animation.shadowOffset();
        g.setColour (juce::Colours::black.withAlpha (shadow));
        // With true as the last argument, the image serves as a mask filled with the current
        // colour, which makes the shadow a black silhouette of the text.
        g.drawImageTransformed (image, transform.translated (offset, offset), true);
    }

    // Image drawing uses the current opacity, which the shadow's colour may have lowered.
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, transform, false);
}
