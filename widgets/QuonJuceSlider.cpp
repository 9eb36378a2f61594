#include "widgets/QuonJuceSlider.h"

QuonJuceSlider::QuonJuceSlider (const juce::String& name, bool bipolarToUse)
    : juce::Slider (name), bipolar (bipolarToUse), defaultValue (bipolarToUse ? 0.5 : 0.0)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}

QuonJuceSlider::~QuonJuceSlider() = default;

void QuonJuceSlider::resetToDefault()
{
    if (! isEnabled())
        return;

    const juce::Slider::ScopedDragNotification gesture (*this);
    setValue (defaultValue, juce::sendNotificationSync);
    repaint();
}

void QuonJuceSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.getNumberOfClicks() >= 2)
    {
        resetToDefault();
        return;
    }

    juce::Slider::mouseDown (e);
}

void QuonJuceSlider::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto proportion = (float) valueToProportionOfLength (getValue());

    getLookAndFeel().drawLinearSlider (g, getX(), getY(), width, getHeight(),
                                       (float) width * proportion + (float) getX(),
                                       (float) getX(), (float) (getX() + width),
                                       getSliderStyle(), *this);
}
