/*
 * Computes the opacity of a short text from the time since showText, so paint can run at any rate
 * without changing the fade. showText restarts the clock and sets active; a paint that finds both
 * alphas at zero clears it again. showText asks for no repaint itself, so whoever drives the
 * painting has to watch isActive.
 */
#include "widgets/ParameterShower.h"

#include <cmath>

ParameterShower::ParameterShower (const juce::String& name, std::shared_ptr<juce::Font> fontToUse, Clock clockToUse)
    : juce::Component (name), font (std::move (fontToUse)), clock (std::move (clockToUse))
{
    if (clock == nullptr)
        clock = [] { return juce::Time::getMillisecondCounter(); };

    shownAt = clock();
    setAlwaysOnTop (true);
}

ParameterShower::~ParameterShower() = default;

bool ParameterShower::isLater (juce::uint32 now, juce::uint32 then) noexcept
{
    // The unsigned difference wraps correctly: then 0xfffffffb and now 5 give 10. Equal times are
    // not later.
    return (juce::int32) (now - then) > 0;
}

void ParameterShower::showText (const juce::String& newText)
{
    shownAt = clock();
    shown = true;
    text = newText;
    active = true;
}

juce::uint32 ParameterShower::elapsed() const
{
    const auto now = clock();
    return isLater (now, shownAt) ? now - shownAt : 0u;
}

int ParameterShower::getBackgroundAlpha() const
{
    if (! shown)
        return 0;

    const int steps = (int) (elapsed() / fadeStepMilliseconds) - backgroundHoldSteps;
    // At 494 ms the alpha is still 100, at 495 ms it is 90; the cut to int reaches 0 after 44
    // fading steps.
    return steps <= 0 ? 100 : (int) (100.0 * std::pow (0.9, steps));
}

int ParameterShower::getTextAlpha() const
{
    if (! shown)
        return 0;

    // Full up to and including the first step that ends past the hold.
    const auto e = elapsed();
    // The first drop comes at 534 ms, from 245 to 232.
    const int steps = e <= textHoldMilliseconds ? 0 : (int) ((e - textHoldMilliseconds - 1) / fadeStepMilliseconds);
    return steps <= 0 ? 245 : (int) (245.0 * std::pow (0.95, steps));
}

void ParameterShower::paint (juce::Graphics& g)
{
    if (! active)
        return;

    const int b = getBackgroundAlpha();
    const int t = getTextAlpha();

    if (b != 0)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) b));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
    }

    if (t != 0)
    {
        textColour = juce::Colour ((juce::uint8) 0xdc, (juce::uint8) 0xdc, (juce::uint8) 0xdc, (juce::uint8) t);
        g.setColour (textColour);

        if (font != nullptr)
            g.setFont (*font);

        g.drawFittedText (text, getLocalBounds().reduced (2, 0), juce::Justification::centred, 1);
    }

    // Uses the alphas just drawn, so the display goes idle only after a paint that showed nothing.
    active = b != 0 || t != 0;
}

void ParameterShower::mouseEnter (const juce::MouseEvent& e)
{
    // The target is a plain pointer and has to outlive this display or be reset; positions are
    // converted to its coordinates.
    if (forwardTarget != nullptr)
        forwardTarget->mouseEnter (e.getEventRelativeTo (forwardTarget));
}

void ParameterShower::mouseDown (const juce::MouseEvent& e)
{
    if (forwardTarget != nullptr)
        forwardTarget->mouseDown (e.getEventRelativeTo (forwardTarget));
}
