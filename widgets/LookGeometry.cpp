/*
 * Turns component sizes and normalised values into rectangles, angles and indices, keeping no
 * state between calls. The slider functions share one scale: the thumb takes a fifth of the width
 * and its left edge travels over the other 0.8. keySpan and keyAt are a pair, one placing the keys
 * of a row and the other finding the key at a position.
 */
#include "widgets/LookGeometry.h"

#include "widgets/ColourScheme.h"

#include <algorithm>
#include <cmath>

namespace LookGeometry
{

Knob knob (int x, int y, int width, int height, bool shadows)
{
    if (shadows)
    {
        // The width alone picks the shrink for both sides: a 40 by 40 area becomes 38 by 38, with
        // radius 17.
        const int shrink = width >= 30 ? 2 : 1;
        width -= shrink;
        height -= shrink;
    }

    Knob k;
    k.width = width;
    k.height = height;
    k.radius = (float) (std::min (width / 2, height / 2) - 2);
    k.centreX = (float) x + (float) width * 0.5f;
    k.centreY = (float) y + (float) height * 0.5f;
    return k;
}

float knobArcInnerProportion (int knobWidth, bool thinLines)
{
    if (! thinLines)
        return 0.0f;

    // Both branches meet at 40 pixels; a knob 20 wide gets 0.9 - 0.1 = 0.8.
    if (knobWidth < 40)
        return 0.9f - (float) (40 - knobWidth) / 200.0f;

    return 0.9f;
}

std::pair<float, float> knobArcAngles (float proportion, float startAngle, float endAngle, bool bipolar)
{
    const float angle = startAngle + proportion * (endAngle - startAngle);
    const float from = bipolar ? (startAngle + endAngle) * 0.5f : startAngle;
    return { from, angle };
}

juce::Point<float> pointAt (float centreX, float centreY, float radius, float angle)
{
    // The y axis points down, so angle 0 subtracts the radius and lands on the top.
    return { centreX + radius * std::sin (angle), centreY - radius * std::cos (angle) };
}

juce::Rectangle<float> sliderTrack (int width)
{
    return { 0.0f, 0.0f, (float) width, sliderStripHeight };
}

juce::Rectangle<float> sliderValueBar (int width, double v, bool bipolar)
{
    if (bipolar)
    {
        // At width 200 and v 0.75 the bar covers 100 to 140, ending at the centre of the thumb,
        // which covers 120 to 160.
        if (v > 0.5)
            return juce::Rectangle<int> (width / 2, 0, (int) (width * 0.8 * (v - 0.5)), (int) sliderStripHeight).toFloat();

        const int x0 = std::max (12, (int) (width * v));
        return juce::Rectangle<int> (x0, 0, std::max (0, width / 2 - x0), (int) sliderStripHeight).toFloat();
    }

    return { 0.0f, 0.0f, (float) (width * 0.8 * v + 10.0), sliderStripHeight };
}

bool sliderValueBarIsRounded (bool bipolar)
{
    return ! bipolar;
}

juce::Rectangle<float> sliderThumb (int width, double v)
{
    return { (float) (width * 0.8 * v), 0.0f, (float) width * 0.2f, sliderStripHeight };
}

juce::Rectangle<float> sliderThumbShadow (int width, double v)
{
    return sliderThumb (width, v).translated (3.0f, 3.0f);
}

juce::Rectangle<int> textButtonTextArea (int width, int height, float fontHeight,
                                         bool connectedLeft, bool connectedRight,
                                         bool shadows, bool down)
{
    const int yIndent = std::min (4, juce::roundToInt ((float) height * 0.3f));
    const int cornerSize = std::min (width, height) / 2;
    const int scaledFontHeight = juce::roundToInt (fontHeight * 0.6f);
    const int leftIndent = std::min (scaledFontHeight, 2 + cornerSize / (connectedLeft ? 4 : 2));
    const int rightIndent = std::min (scaledFontHeight, 2 + cornerSize / (connectedRight ? 4 : 2));
    const int e = shadows ? (down ? 1 : -1) : 0;

    return { leftIndent, yIndent, width + e - leftIndent - rightIndent, height + e - 2 * yIndent };
}

int textButtonTextRole (const ColourScheme& scheme, bool down)
{
    return down && ! scheme.pressedTextUsesTextColour ? 1 : 11;
}

KeySpan keySpan (int rowWidth, int keyCount, int key)
{
    if (keyCount <= 0 || rowWidth <= 0)
        return {};

    // Multiplying before dividing spreads the remainder over the row: with 12 keys in 100 pixels,
    // key 5 starts at 500 / 12 + 1 = 42. The wide type keeps the product from overflowing.
    return { (int) ((long long) rowWidth * key / keyCount) + 1, rowWidth / keyCount };
}

int keyAt (int x, int rowWidth, int keyCount)
{
    if (keyCount <= 0 || rowWidth <= 0)
        return -1;

    // Inverse of the start in keySpan: in that row x 42 gives 504 / 100 = 5 and x 41 gives 4.
    // Positions outside the row clamp to the first or last key.
    const auto key = (long long) keyCount * x / rowWidth;
    return (int) std::clamp<long long> (key, 0, keyCount - 1);
}

bool isInRightHalf (int x, int width)
{
    return x > width / 2;
}

}
