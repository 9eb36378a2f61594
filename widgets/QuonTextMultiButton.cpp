#include "widgets/QuonTextMultiButton.h"

#include "core/ProcessWide.h"
#include "widgets/ButtonRims.h"
#include "widgets/LookGeometry.h"

#include <algorithm>
#include <array>

QuonTextMultiButton::QuonTextMultiButton (const juce::String& widgetName, std::shared_ptr<juce::Font> fontToUse,
                                          std::shared_ptr<EventAggregator> bus, std::function<void()> onKeyPressedToUse)
    : Colorable (widgetName, std::move (bus)), font (std::move (fontToUse)), onKeyPressed (std::move (onKeyPressedToUse))
{
    EventListener::name = ("QuonTextMultiButton" + widgetName).toStdString();
}

QuonTextMultiButton::~QuonTextMultiButton()
{
    stopListening();
}

juce::String QuonTextMultiButton::keyLabel (int key)
{
    static const std::array<const char*, 12> noteNames { "c", "c#", "d", "d#", "e", "f",
                                                         "f#", "g", "g#", "a", "a#", "b" };
    const int note = ((key % 12) + 12) % 12;
    return juce::String (key + 1) + "\n\n" + noteNames[(size_t) note];
}

void QuonTextMultiButton::mouseMove (const juce::MouseEvent&)
{
    mouseOver = true;
    repaint();
}

void QuonTextMultiButton::mouseEnter (const juce::MouseEvent&)
{
    pressed = false;
    mouseOver = true;
}

void QuonTextMultiButton::mouseExit (const juce::MouseEvent&)
{
    pressed = false;
    mouseOver = false;
    repaint();
}

void QuonTextMultiButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const int key = LookGeometry::keyAt (e.getPosition().x, getWidth(), keyCount);

    if (key < 0)
        return;

    pressed = true;
    mouseOver = true;
    selectedKey = key;
    repaint();

    if (onKeyPressed != nullptr)
        onKeyPressed();
}

void QuonTextMultiButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void QuonTextMultiButton::paint (juce::Graphics& g)
{
    const bool isOn = isEnabled();

    if (! isOn)
    {
        pressed = false;
        mouseOver = false;
    }

    const auto& scheme = getColourScheme();
    const int w = getWidth();
    const int h = getHeight();
    const bool shadows = drawShadows;

    if (shadows)
        ButtonRims::drawUnderFace (g, (float) w, (float) h);

    if (keyCount <= 0 || w <= 0)
        return;

    const float d = pressed ? 1.5f : 1.0f;
    const float bottom = (float) h - 2.0f + d;

    for (int key = 0; key < keyCount; ++key)
    {
        const auto span = LookGeometry::keySpan (w, keyCount, key);
        const auto x = (float) span.x;
        const auto kw = (float) span.width;
        const bool first = key == 0;
        const bool last = key == keyCount - 1;

        g.setColour (scheme[key == selectedKey ? ColourScheme::accent : ColourScheme::control]);

        if (first || last)
        {
            // Rounded on the row's outer side only; a lone key is rounded on its left.
            const float rx = std::min (6.0f, kw * 0.5f);
            const float ry = std::min (6.0f, ((float) h - 2.0f) * 0.5f);
            juce::Path path;

            if (first)
            {
                path.startNewSubPath (x, d + ry);
                path.cubicTo (x, d + 0.45f * ry, x + 0.45f * rx, d, x + rx, d);
                path.lineTo (x + kw, d);
                path.lineTo (x + kw, bottom);
                path.lineTo (x + rx, bottom);
                path.cubicTo (x + 0.45f * rx, bottom, x, bottom - 0.45f * ry, x, bottom - ry);
            }
            else
            {
                const float right = x + kw;
                path.startNewSubPath (right, d + ry);
                path.cubicTo (right, d + 0.45f * ry, right - 0.45f * rx, d, right - rx, d);
                path.lineTo (x, d);
                path.lineTo (x, bottom);
                path.lineTo (right - rx, bottom);
                path.cubicTo (right - 0.45f * rx, bottom, right, bottom - 0.45f * ry, right, bottom - ry);
            }

            path.closeSubPath();
            g.fillPath (path);
        }
        else
        {
            g.fillRect (x, d, kw + 1.0f, (float) h - 2.0f);
        }

        if (! first)
        {
            g.setColour (scheme[ColourScheme::outline]);
            g.fillRect (x, d, 1.0f, (float) h - 2.0f);
        }
    }

    if (shadows)
        ButtonRims::drawOverFace (g, d, (float) w, (float) h);

    g.setColour (scheme[ColourScheme::text].withMultipliedAlpha (isOn ? 1.0f : 0.2f));

    if (font != nullptr)
        g.setFont (*font);

    for (int key = 0; key < keyCount; ++key)
    {
        const auto span = LookGeometry::keySpan (w, keyCount, key);
        g.drawFittedText (keyLabel (key), juce::Rectangle<int> (span.x, 1, span.width - 2, h - 2),
                          juce::Justification::centred, 3);
    }
}
