#include "widgets/SalviroLookAndFeel.h"

#include "core/ProcessWide.h"
#include "widgets/EditorImages.h"
#include "widgets/LookGeometry.h"
#include "widgets/QuonJuceKnob.h"
#include "widgets/QuonJuceSlider.h"

#include <algorithm>
#include <cmath>

namespace
{
    bool hasImage (const juce::Image* image)
    {
        return image != nullptr && image->isValid();
    }

    // A closed star of twelve corners about the centre, alternating between
    // the inner and outer radius every 30 degrees, turned with the knob.
    juce::Path rosette (float cx, float cy, float innerRadius, float outerRadius, float angle)
    {
        constexpr float step = juce::MathConstants<float>::pi / 6.0f;
        juce::Path path;

        for (int corner = 0; corner < 12; ++corner)
        {
            const auto p = LookGeometry::pointAt (cx, cy, corner % 2 == 0 ? innerRadius : outerRadius,
                                                  angle + (float) corner * step);

            if (corner == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        path.closeSubPath();
        return path;
    }
}

SalviroLookAndFeel::SalviroLookAndFeel (const EditorImages* imagesToUse)
    : images (imagesToUse)
{
}

SalviroLookAndFeel::~SalviroLookAndFeel()
{
    detachFromAll();
}

void SalviroLookAndFeel::attachTo (juce::Component& root)
{
    attachedRoots.erase (std::remove_if (attachedRoots.begin(), attachedRoots.end(),
                                         [] (const auto& p) { return p == nullptr; }),
                         attachedRoots.end());
    attachedRoots.emplace_back (&root);
    root.setLookAndFeel (this);
}

void SalviroLookAndFeel::detachFromTree (juce::Component& component)
{
    // Children first: while their parents still hold this look-and-feel, a
    // child that merely inherits it is told nullptr, which changes nothing.
    for (int i = component.getNumChildComponents(); --i >= 0;)
        if (auto* child = component.getChildComponent (i))
            detachFromTree (*child);

    if (&component.getLookAndFeel() == this)
        component.setLookAndFeel (nullptr);
}

void SalviroLookAndFeel::detachFromAll()
{
    for (auto& root : attachedRoots)
        if (auto* component = root.getComponent())
            detachFromTree (*component);

    attachedRoots.clear();

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* window = desktop.getComponent (i))
                detachFromTree (*window);
    }
}

void SalviroLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                               bool isMouseOver, bool isDown)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const bool shadows = drawShadows;
    constexpr float corner = 12.0f;

    if (shadows && ! isDown)
    {
        g.setColour (colour (ColourScheme::shadow));
        g.fillRoundedRectangle (1.5f, 1.5f, w - 2.0f, h - 2.0f, corner);
    }

    g.setColour (colour (ColourScheme::outline).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    const float outerOffset = isDown ? 1.0f : 0.0f;
    g.fillRoundedRectangle (outerOffset, outerOffset, w - 2.0f, h - 2.0f, corner);

    const float inset = isDown ? 3.2f : 2.2f;
    g.setColour (colour (isDown ? ColourScheme::accent : (isMouseOver ? ColourScheme::hover : ColourScheme::control)));
    g.fillRoundedRectangle (inset, inset, w - 6.4f, h - 6.4f, corner);

    if (shadows && images != nullptr && hasImage (&images->smallTexture))
    {
        g.setTiledImageFill (images->smallTexture, 0, 0, 0.03f);
        g.fillRoundedRectangle (2.2f, 2.2f, w - 6.4f, h - 6.4f, corner);
    }
}

juce::Font SalviroLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    if (buttonFont != nullptr)
        return *buttonFont;

    return LookAndFeel_V3::getTextButtonFont (button, buttonHeight);
}

void SalviroLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool isDown)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    if (! button.isEnabled())
        g.setColour (colour (ColourScheme::text).withMultipliedAlpha (0.5f));
    else
        g.setColour (colour (LookGeometry::textButtonTextRole (colourScheme, button.isDown())));

    const auto area = LookGeometry::textButtonTextArea (button.getWidth(), button.getHeight(), font.getHeight(),
                                                        button.isConnectedOnLeft(), button.isConnectedOnRight(),
                                                        drawShadows, isDown);

    if (area.getWidth() > 0)
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

void SalviroLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isMouseOver, bool isDown)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const float tickWidth = std::min (15.0f, (float) h * 0.75f) * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) h - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), isMouseOver, isDown);

    g.setColour (colour (ColourScheme::text).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (buttonFont != nullptr ? *buttonFont : juce::Font (14.0f));
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> ((int) tickWidth + 5, 0, w - (int) tickWidth - 7, h),
                      juce::Justification::centredLeft, 10);
}

void SalviroLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                      bool ticked, bool isEnabled, bool isMouseOver, bool isDown)
{
    constexpr float corner = 3.0f;
    constexpr float inset = 1.4f;

    g.setColour (colour (ColourScheme::outline));
    g.fillRoundedRectangle (x, y, w, h, corner);

    g.setColour (colour (isDown ? ColourScheme::accent : (isMouseOver ? ColourScheme::hover : ColourScheme::control)));
    g.fillRoundedRectangle (x + inset, y + inset, w - 2.0f * inset, h - 2.0f * inset, corner);

    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath (1.5f, 3.0f);
        tick.lineTo (3.0f, 6.0f);
        tick.lineTo (6.0f, 0.0f);

        g.setColour (isEnabled ? colour (ColourScheme::text) : juce::Colour (0xff808080));
        g.strokePath (tick, juce::PathStrokeType (2.5f),
                      juce::AffineTransform::scale (w / 9.0f, h / 9.0f).translated (x, y));
    }
}

void SalviroLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    const auto w = (float) width;
    const auto h = (float) height;

    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
    {
        g.setColour (colour (ColourScheme::accent));
        g.drawRect (0.0f, 0.0f, w, h, 2.5f);
        return;
    }

    g.setColour (colour (ColourScheme::outline));
    g.drawRect (0.0f, 0.0f, w, h, 1.5f);
    g.setColour (colour (ColourScheme::outline).withAlpha ((juce::uint8) 64));
    g.drawRect (1.5f, 1.5f, w - 3.0f, h - 3.0f, 1.5f);
}

juce::Font SalviroLookAndFeel::getPopupMenuFont()
{
    if (buttonFont != nullptr)
        return *buttonFont;

    return juce::Font (10.0f);
}

void SalviroLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int width, int,
                                           float, float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto* quonSlider = dynamic_cast<const QuonJuceSlider*> (&slider);
    const bool bipolar = quonSlider != nullptr && quonSlider->isBipolar();
    const bool shadows = drawShadows;
    const double v = juce::jlimit (0.0, 1.0, slider.valueToProportionOfLength (slider.getValue()));

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    g.setColour (colour (ColourScheme::track));
    g.fillRoundedRectangle (LookGeometry::sliderTrack (width), 5.0f);

    g.setColour (colour (ColourScheme::accent));
    const auto bar = LookGeometry::sliderValueBar (width, v, bipolar);

    if (LookGeometry::sliderValueBarIsRounded (bipolar))
        g.fillRoundedRectangle (bar, 4.0f);
    else
        g.fillRect (bar);

    if (shadows)
    {
        g.setColour (colour (ColourScheme::shadow));
        g.fillRoundedRectangle (LookGeometry::sliderThumbShadow (width, v), 4.0f);
    }

    const auto thumb = LookGeometry::sliderThumb (width, v);
    g.setColour (colour (colourScheme.sliderThumbUsesHighlight ? ColourScheme::highlight : ColourScheme::hover));
    g.fillRoundedRectangle (thumb, 4.0f);

    if (shadows && images != nullptr && hasImage (&images->smallTexture))
    {
        g.setTiledImageFill (images->smallTexture, (int) (width * v), 0, 0.04f);
        g.fillRoundedRectangle (thumb, 4.0f);
    }
}

int SalviroLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    return 20;
}

const juce::Image& SalviroLookAndFeel::knobTextureAt (int diameter)
{
    // Scaling the large texture down on every paint costs more than the rest
    // of the knob; a page has only a few knob sizes.
    auto& scaled = scaledKnobTextures[diameter];

    if (! scaled.isValid())
        scaled = images->knobTexture.rescaled (std::max (1, diameter), std::max (1, diameter),
                                               juce::Graphics::mediumResamplingQuality);

    return scaled;
}

void SalviroLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float proportion, float startAngle, float endAngle, juce::Slider& slider)
{
    const bool shadows = drawShadows;
    const bool thinLines = thinLineKnobs;
    const auto knob = LookGeometry::knob (x, y, width, height, shadows);

    if (knob.radius <= 0.0f)
        return;

    const auto* quonKnob = dynamic_cast<const QuonJuceKnob*> (&slider);
    const bool bipolar = quonKnob != nullptr && quonKnob->isBipolar();
    const auto [arcFrom, angle] = LookGeometry::knobArcAngles (proportion, startAngle, endAngle, bipolar);

    const float r = knob.radius;
    const float cx = knob.centreX;
    const float cy = knob.centreY;
    const juce::Rectangle<float> circle (cx - r, cy - r, 2.0f * r, 2.0f * r);

    if (shadows)
    {
        const float offset = (float) knob.width / 25.0f + 1.0f;
        g.setColour (colour (ColourScheme::shadow));
        g.fillEllipse (circle.translated (offset, offset));
    }

    g.setColour (colour (ColourScheme::hover));
    g.fillEllipse (circle);

    const bool textured = thinLines && shadows && images != nullptr;

    // The spun texture is fitted to the knob's circle and turns with the value.
    if (textured && hasImage (&images->knobTexture))
    {
        const auto& texture = knobTextureAt ((int) std::ceil (2.0f * r));
        juce::Path body;
        body.addEllipse (circle);

        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);
        g.setOpacity (0.05f);
        g.drawImageTransformed (texture,
                                juce::AffineTransform::scale (2.0f * r / (float) texture.getWidth(),
                                                              2.0f * r / (float) texture.getHeight())
                                    .translated (cx - r, cy - r)
                                    .rotated (angle, cx, cy));
    }

    juce::Path arc;
    arc.addPieSegment (circle, arcFrom, angle, LookGeometry::knobArcInnerProportion (knob.width, thinLines));

    if (shadows)
    {
        g.setColour (colour (ColourScheme::shadow));
        g.fillPath (arc, juce::AffineTransform::translation (1.0f, 1.0f));
    }

    g.setColour (colour (ColourScheme::accent));
    g.fillPath (arc);

    if (thinLines && shadows)
    {
        struct Ring { float inner, outer; juce::uint8 alpha; };
        constexpr Ring rings[] { { 0.78f, 0.88f, 20 }, { 0.68f, 0.80f, 15 }, { 0.55f, 0.70f, 10 } };
        const float s = std::min (0.8f, (float) width / 40.0f);

        for (const auto& ring : rings)
        {
            const auto path = rosette (cx, cy, ring.inner * r, ring.outer * r, angle);

            g.setColour (juce::Colours::white.withAlpha (ring.alpha));
            g.fillPath (path, juce::AffineTransform::translation (-s, -s));
            g.setColour (juce::Colours::black.withAlpha (ring.alpha));
            g.fillPath (path, juce::AffineTransform::translation (s, s));
            g.setColour (colour (ColourScheme::hover));
            g.fillPath (path);

            if (textured && hasImage (&images->smallTexture))
            {
                juce::FillType fill (images->smallTexture, juce::AffineTransform::rotation (angle, cx, cy));
                fill.setOpacity (0.026f);
                g.setFillType (fill);
                g.fillPath (path);
            }
        }
    }

    const juce::Line<float> pointer ({ cx, cy }, LookGeometry::pointAt (cx, cy, r, angle));

    if (shadows)
    {
        g.setColour (colour (ColourScheme::shadow));
        g.drawLine (pointer.getStartX() + 1.0f, pointer.getStartY() + 1.0f,
                    pointer.getEndX() + 1.0f, pointer.getEndY() + 1.0f, 1.7f);
        g.drawLine (pointer.getStartX() + 2.0f, pointer.getStartY() + 2.0f,
                    pointer.getEndX() + 2.0f, pointer.getEndY() + 2.0f, 1.0f);
    }

    g.setColour (colour (ColourScheme::highlight));
    g.drawLine (pointer, 1.7f);

    if (shadows)
    {
        // A crescent along the upper left of the rim: out along the knob's
        // circle, back along a slightly larger one moved down and right.
        juce::Path gloss;
        gloss.startNewSubPath ((float) x + 2.0f, (float) y + (float) knob.height * 0.5f);
        gloss.addCentredArc (cx, cy, r, r, 0.0f, -1.57f, 0.785f, false);
        gloss.addCentredArc (cx + 1.25f, cy + 1.25f, r + 0.25f, r + 0.25f, 0.0f, 0.785f, -1.57f, false);
        gloss.closeSubPath();

        g.setColour (juce::Colour (0x30fafafa));
        g.fillPath (gloss);

        const auto pivotX = (float) ((knob.width + 1) / 2 + x);
        const auto pivotY = (float) ((knob.height + 1) / 2 + y);
        g.setColour (juce::Colour (0x30000000));
        g.fillPath (gloss, juce::AffineTransform::rotation (2.355f, pivotX, pivotY));
        g.fillPath (gloss, juce::AffineTransform::rotation (3.14f, pivotX, pivotY));
    }
}

void SalviroLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    const auto w = header.getWidth();
    const auto h = header.getHeight();

    g.setColour (colour (ColourScheme::control));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 5.0f);
    g.fillRect (0, 10, w, h - 10);

    g.setColour (colour (ColourScheme::track));

    for (int i = 0; i < header.getNumColumns (true); ++i)
        g.fillRect (header.getColumnPosition (i).getRight() - 1, 0, 1, h - 1);
}

void SalviroLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                                const juce::String& columnName, int, int width, int height,
                                                bool isMouseOver, bool isMouseDown, int columnFlags)
{
    if (isMouseDown)
        g.fillAll (juce::Colour (0x8899aadd));
    else if (isMouseOver)
        g.fillAll (juce::Colour (0x5599aadd));

    juce::Rectangle<int> area (4, 0, width - 4, height);

    constexpr int sorted = juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards;

    if ((columnFlags & sorted) != 0)
    {
        juce::Path arrow;
        const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);

        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (area.removeFromRight (height / 2).reduced (2).toFloat(), true));
    }

    g.setColour (colour (ColourScheme::text));
    g.setFont (juce::Font (juce::jlimit (0.1f, 10000.0f, (float) height * 0.5f), juce::Font::bold));
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);
}
