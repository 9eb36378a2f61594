#include "widgets/QuonJuceKnob.h"

QuonJuceKnob::QuonJuceKnob (const juce::String& name, bool bipolarToUse)
    : QuonJuceKnob (name, bipolarToUse, nullptr)
{
}

QuonJuceKnob::QuonJuceKnob (const juce::String& name, bool bipolarToUse, Callback onUserChange)
    : juce::Slider (name), bipolar (bipolarToUse), callback (std::move (onUserChange))
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

QuonJuceKnob::~QuonJuceKnob() = default;

void QuonJuceKnob::setBipolar (bool shouldBeBipolar)
{
    if (bipolar != shouldBeBipolar)
    {
        bipolar = shouldBeBipolar;
        repaint();
    }
}

void QuonJuceKnob::setGestureCallbacks (Callback onGestureStart, Callback onGestureEnd)
{
    gestureStart = std::move (onGestureStart);
    gestureEnd = std::move (onGestureEnd);
}

void QuonJuceKnob::resetToDefault()
{
    if (! isEnabled())
        return;

    // Synchronous inside the gesture, so that a listener hears start, value
    // and end in that order and can hand the host one complete gesture.
    const juce::Slider::ScopedDragNotification gesture (*this);
    setValue (defaultValue, juce::sendNotificationSync);
    repaint();
}

void QuonJuceKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (e.getNumberOfClicks() >= 2)
    {
        resetToDefault();
        return;
    }

    if (callback == nullptr)
    {
        // Moving through other values and back leaves one asynchronous
        // notification pending, which the listeners receive with the value as
        // it stands: a knob already at 0 is announced too.
        const double v = getValue();

        if (v == 0.0)
            setValue (1.0, juce::sendNotificationAsync);

        setValue (0.0, juce::sendNotificationAsync);
        setValue (v, juce::sendNotificationAsync);
    }

    juce::Slider::mouseDown (e);
}

void QuonJuceKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void QuonJuceKnob::enablementChanged()
{
    const float alpha = isEnabled() ? 1.0f : 128.0f / 255.0f;

    if (getAlpha() != alpha)
        setAlpha (alpha);

    juce::Slider::enablementChanged();
}

void QuonJuceKnob::valueChanged()
{
    if (callback != nullptr)
        callback (this);
}

void QuonJuceKnob::startedDragging()
{
    if (gestureStart != nullptr)
        gestureStart (this);
}

void QuonJuceKnob::stoppedDragging()
{
    if (gestureEnd != nullptr)
        gestureEnd (this);
}
