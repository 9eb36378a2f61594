#include "widgets/QuonTextButton.h"

#include "core/ProcessWide.h"
#include "widgets/ButtonRims.h"

QuonTextButton::QuonTextButton (const juce::String& widgetName, std::shared_ptr<juce::Font> fontToUse,
                                std::shared_ptr<EventAggregator> bus, QuonTextButtonListener* listenerToUse,
                                bool toggleModeToUse, bool drawTextToUse, bool verticalTextToUse)
    : Colorable (widgetName, std::move (bus)),
      font (std::move (fontToUse)),
      listener (listenerToUse),
      toggleMode (toggleModeToUse),
      drawText (drawTextToUse),
      verticalText (verticalTextToUse)
{
    jassert (listener != nullptr);
    EventListener::name = ("QuonTextButton" + widgetName).toStdString();
}

QuonTextButton::~QuonTextButton()
{
    stopListening();
}

void QuonTextButton::setToggleState (bool on)
{
    if (toggleState != on)
    {
        toggleState = on;
        repaint();
    }
}

void QuonTextButton::notifyListener()
{
    if (listener != nullptr)
        listener->textButtonClicked (this);
}

void QuonTextButton::resetMouseState()
{
    pressed = false;
    mouseOver = false;
    repaintFromAnyThread();
}

juce::String QuonTextButton::getTextToDraw() const
{
    const auto text = getName().substring (0, 64);

    if (! verticalText)
        return text;

    juce::String stacked;

    for (int i = 0; i < text.length(); ++i)
    {
        if (i > 0)
            stacked << '\n';

        stacked << juce::String::charToString (text[i]);
    }

    return stacked;
}

void QuonTextButton::mouseMove (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void QuonTextButton::mouseEnter (const juce::MouseEvent&)
{
    pressed = false;
    mouseOver = true;
}

void QuonTextButton::mouseExit (const juce::MouseEvent&)
{
    resetMouseState();
}

void QuonTextButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (e.mods.isRightButtonDown())
    {
        repaint();
        return;
    }

    if (toggleMode)
        toggleState = ! toggleState;

    pressed = true;
    mouseOver = true;
    repaint();
    notifyListener();
}

void QuonTextButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void QuonTextButton::paint (juce::Graphics& g)
{
    const bool isOn = isEnabled();

    if (! isOn)
    {
        pressed = false;
        mouseOver = false;
    }

    const auto& scheme = getColourScheme();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const bool shadows = drawShadows;

    if (shadows)
        ButtonRims::drawUnderFace (g, w, h);

    const bool active = isActive();
    const float d = active ? 1.5f : 1.0f;
    juce::Colour face = active ? scheme[ColourScheme::accent]
                               : (mouseOver ? scheme[ColourScheme::hover] : scheme[ColourScheme::control]);

    if (! isOn)
        face = face.withMultipliedAlpha (0.2f);

    g.setColour (face);
    g.fillRoundedRectangle (d, d, w - 2.0f, h - 2.0f, 6.0f);

    if (shadows)
        ButtonRims::drawOverFace (g, d, w, h);

    if (drawText)
    {
        g.setColour (scheme[ColourScheme::text].withMultipliedAlpha (isOn ? 1.0f : 0.2f));

        if (font != nullptr)
            g.setFont (*font);

        g.drawFittedText (getTextToDraw(), juce::Rectangle<int> (1, 1, getWidth() - 2, getHeight() - 2),
                          juce::Justification::centred, 1);
    }
}
