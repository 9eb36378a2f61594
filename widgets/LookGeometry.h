#pragma once

#include <juce_graphics/juce_graphics.h>

#include <utility>

struct ColourScheme;

// Where the look-and-feel and the widgets draw, as plain functions of sizes and
// values, so that the drawing code and its tests compute the same places.
// Angles are radians clockwise from twelve o'clock.
namespace LookGeometry
{
    // The knob's circle inside the area the framework hands to the look-and-feel.
    struct Knob
    {
        int width = 0, height = 0;  // after the "3d look" leaves room for the shadow
        float radius = 0;
        float centreX = 0, centreY = 0;
    };

    Knob knob (int x, int y, int width, int height, bool shadows);

    // Inner-circle proportion of the value arc: 0 is a filled wedge; thin knob
    // lines give a ring that is thicker on knobs narrower than 40 pixels.
    float knobArcInnerProportion (int knobWidth, bool thinLines);

    // The value arc runs from the first angle to the second; a bipolar knob's
    // arc starts at the middle of its range.
    std::pair<float, float> knobArcAngles (float proportion, float startAngle, float endAngle, bool bipolar);

    juce::Point<float> pointAt (float centreX, float centreY, float radius, float angle);

    // Linear sliders draw in a strip 8 pixels high from the component's origin;
    // v is the slider's value in [0, 1].
    constexpr float sliderStripHeight = 8.0f;
    juce::Rectangle<float> sliderTrack (int width);
    juce::Rectangle<float> sliderValueBar (int width, double v, bool bipolar);
    bool sliderValueBarIsRounded (bool bipolar);
    juce::Rectangle<float> sliderThumb (int width, double v);
    juce::Rectangle<float> sliderThumbShadow (int width, double v);

    // The text area of a framework text button, as the framework lays it out,
    // moved by a pixel with the "3d look" so that the text follows the press.
    juce::Rectangle<int> textButtonTextArea (int width, int height, float fontHeight,
                                             bool connectedLeft, bool connectedRight,
                                             bool shadows, bool down);

    // Colour role of a framework text button's text.
    int textButtonTextRole (const ColourScheme& scheme, bool down);

    // A row of keys drawn as one component: where key i starts and how wide
    // each key is. A row without keys or without width has no keys to draw.
    struct KeySpan
    {
        int x = 0, width = 0;
    };

    KeySpan keySpan (int rowWidth, int keyCount, int key);

    // The key under x, or -1 when the row has no keys or no width.
    int keyAt (int x, int rowWidth, int keyCount);

    // Choice widgets and the like split at width div 2; the middle pixel
    // column belongs to the left half.
    bool isInRightHalf (int x, int width);
}
