#include "widgets/ParameterShower.h"

ParameterShower::ParameterShower (const juce::String& name, std::shared_ptr<juce::Font> fontToUse, Clock clockToUse)
    : juce::Component (name), font (std::move (fontToUse)), clock (std::move (clockToUse))
{
    if (clock == nullptr)
        clock = [] { return juce::Time::getMillisecondCounter(); };

    fadeTime = clock() + holdMilliseconds;
    setAlwaysOnTop (true);
}

ParameterShower::~ParameterShower() = default;

bool ParameterShower::isLater (juce::uint32 now, juce::uint32 then) noexcept
{
    return (juce::int32) (now - then) > 0;
}

void ParameterShower::showText (const juce::String& newText)
{
    holdCount = holdPaints;
    fadeTime = clock() + holdMilliseconds;
    backgroundAlpha = 1.0;
    textAlpha = 1.0;
    text = newText;
    active = true;
}

void ParameterShower::paint (juce::Graphics& g)
{
    if (! active)
        return;

    const int b = getBackgroundAlpha();
    const int t = getTextAlpha();

    if (b != 0)
    {
        if (holdCount > 0)
            --holdCount;
        else
            backgroundAlpha *= 0.9;

        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) b));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }

    if (t != 0)
    {
        if (holdCount <= 0 && isLater (clock(), fadeTime))
            textAlpha *= 0.95;

        textColour = juce::Colour ((juce::uint8) 0xdc, (juce::uint8) 0xdc, (juce::uint8) 0xdc, (juce::uint8) t);
        g.setColour (textColour);

        if (font != nullptr)
            g.setFont (*font);

        g.drawFittedText (text, getLocalBounds().reduced (2, 0), juce::Justification::centred, 1);
    }

    active = b != 0 || t != 0;
}
void ParameterShower::mouseEnter (const juce::MouseEvent& e)
{
    if (forwardTarget != nullptr)
        forwardTarget->mouseEnter (e.getEventRelativeTo (forwardTarget));
}

void ParameterShower::mouseDown (const juce::MouseEvent& e)
{
    if (forwardTarget != nullptr)
        forwardTarget->mouseDown (e.getEventRelativeTo (forwardTarget));
}
