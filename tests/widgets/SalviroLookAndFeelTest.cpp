/*
 * Paints framework controls and the knob and slider classes under the look-and-feel, then compares
 * chosen pixels with the scheme's colours. Each test puts components on an editor-like root,
 * paints it into an image and takes the probe points from the shared geometry helpers or from
 * worked-out positions. Tolerances are small where a flat colour is expected and wider where
 * edges, gloss or text blend colours. The last two tests leave pixels aside: they check the fonts
 * and their fallback, and which look-and-feel a component finds before and after its editor is
 * destroyed.
 */
#include "widgets/SalviroLookAndFeel.h"

#include "widgets/EditorImages.h"
#include "widgets/LookGeometry.h"
#include "widgets/QuonJuceKnob.h"
#include "widgets/QuonJuceSlider.h"
#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace WidgetTestKit;

namespace
{
    // Positive, as the framework wants: from about half past seven round to half past four.
    constexpr float startAngle = juce::MathConstants<float>::twoPi - 2.4f;
    // Angles run clockwise from twelve o'clock, in radians. The range is about 3.88 to 8.68, a
    // sweep of 4.8, and leaves a gap around six o'clock (pi, about 3.14) that the arc never
    // covers.
    constexpr float endAngle = juce::MathConstants<float>::twoPi + 2.4f;

    // One editor-like root with our look-and-feel on it.
    struct Editor : SchemedRoot
    {
        // Without images the knobs are drawn untextured. When images are given, the caller keeps
        // them, and they should outlive the editor.
        explicit Editor (int schemeNumber, const EditorImages* images = nullptr)
            : SchemedRoot (schemeNumber, 400, 300, images)
        {
        }
    };

    // The angles passed here must be the ones the tests use for their probes, or the probes would
    // miss the arc. The range is set before the value, which the framework clamps to it.
    void setUpKnob (QuonJuceKnob& knob, double value)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setRange (0.0, 1.0);
        knob.setRotaryParameters (startAngle, endAngle, true);
        knob.setValue (value, juce::dontSendNotification);
    }
}

// The list after the lambda asks for all four combinations of the two drawing flags, because
// shadows change the knob's place and size and thin lines turn the filled wedge into a ring.
TEST (SalviroLookAndFeelTest, KnobBodyArcAndPointerInEverySchemeAndMode)
{
    // The textures are left out here so that the colours can be exact; the
    // contact sheets draw them.
    forEachSchemeAndMode ([&] (int n, DrawingMode mode, const std::string& context)
    {
        Editor editor (n);
        QuonJuceKnob knob ("knob", false);
        setUpKnob (knob, 0.75);
        editor.add (knob, { 0, 0, 101, 101 });

        const auto image = paint (editor.root);
        const auto& colours = editor.colours();
        const auto k = LookGeometry::knob (0, 0, 101, 101, mode.shadows);
        // For 0.75 this is about 3.88 + 0.75 * 4.8 = 7.48, the angle where the arc ends and the
        // pointer stands.
        const float angle = startAngle + 0.75f * (endAngle - startAngle);
        // The inner edge of the arc as a share of the radius; 0 means a wedge that reaches the
        // centre. The choice of probes below depends on it.
        const float inner = LookGeometry::knobArcInnerProportion (k.width, mode.thinLines);

        // Body: at six o'clock, beyond the arc's range and away from the gloss.
        const auto body = LookGeometry::pointAt (k.centreX, k.centreY, 0.3f * k.radius, juce::MathConstants<float>::pi);
        EXPECT_TRUE (pixelNear (image, (int) body.x, (int) body.y, colours[ColourScheme::hover],
                                mode.shadows && mode.thinLines ? 8 : 2)) << context;

        // Arc: halfway through its ring (or wedge), near its start, where no gloss lies.
        const float arcRadius = k.radius * (inner > 0.0f ? (1.0f + inner) * 0.5f : 0.55f);
        // With an inner edge of 0.8, for example, the probe lies at 0.9 of the radius. At 0.75 the
        // arc is 3.6 radians long, so 0.3 past its start is well inside it.
        const auto arc = LookGeometry::pointAt (k.centreX, k.centreY, arcRadius, startAngle + 0.3f);
        EXPECT_TRUE (pixelNear (image, (int) arc.x, (int) arc.y, colours[ColourScheme::accent], 2)) << context;

        // Beyond the arc, the body again (the thin ring leaves it uncovered).
        if (inner > 0.0f)
        {
            // The angle is halfway along the filled part, where a wedge would show the accent
            // colour. The probe therefore works only while the ring's inner edge lies beyond half
            // the radius.
            const auto free = LookGeometry::pointAt (k.centreX, k.centreY, 0.5f * k.radius, (startAngle + angle) * 0.5f);
            EXPECT_TRUE (pixelNear (image, (int) free.x, (int) free.y, colours[ColourScheme::hover], 8)) << context;
        }

        // Pointer: a pixel whose square lies wholly inside the 1.7-wide line.
        int hits = 0;

        // Cutting the coordinates to whole pixels can land a sample on the line's blended edge.
        // About 40 samples are taken along the pointer, and a single exact one is enough.
        for (float t = 0.35f; t < 0.75f; t += 0.01f)
        {
            const auto p = LookGeometry::pointAt (k.centreX, k.centreY, t * k.radius, angle);
            hits += channelDistance (image.getPixelAt ((int) p.x, (int) p.y), colours[ColourScheme::highlight]) <= 2;
        }

        EXPECT_GT (hits, 0) << context;

        // Outside the circle nothing but the shadow is drawn.
        EXPECT_TRUE (pixelNear (image, 1, 1, juce::Colours::transparentBlack, 0)) << context;
    }, { { false, false }, { false, true }, { true, false }, { true, true } });
}

TEST (SalviroLookAndFeelTest, BipolarKnobArcGrowsFromTheMiddle)
{
    const ScopedDrawingMode mode (flatMode);
    Editor editor (7);
    const auto& colours = editor.colours();

    // The probe is a share of the whole sweep, and the middle is 0.5. At value 0.0 the arc covers
    // 0 to 0.5, so 0.25 is lit and 0.75 is not; at 1.0 it is the other way round. At 0.5 the arc
    // is empty.
    const struct { double value; float probeProportion; bool expectArc; } cases[] = {
        { 0.0, 0.25, true }, { 0.0, 0.75, false }, { 1.0, 0.75, true }, { 1.0, 0.25, false }, { 0.5, 0.25, false },
    };

    for (const auto& c : cases)
    {
        QuonJuceKnob knob ("bipolar", true);
        setUpKnob (knob, c.value);
        editor.add (knob, { 0, 0, 101, 101 });

        const auto image = paint (editor.root);
        const auto k = LookGeometry::knob (0, 0, 101, 101, false);
        const auto probe = LookGeometry::pointAt (k.centreX, k.centreY, 0.6f * k.radius,
                                                  startAngle + c.probeProportion * (endAngle - startAngle));
        const auto expected = colours[c.expectArc ? ColourScheme::accent : ColourScheme::hover];
        EXPECT_TRUE (pixelNear (image, (int) probe.x, (int) probe.y, expected)) << c.value << " at " << c.probeProportion;

        // Taken off so that the next painting holds just the next knob, which uses the same area.
        editor.root.removeChildComponent (&knob);
    }

    // Any other slider class draws as a plain knob.
    juce::Slider plain;
    plain.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The framework's default text box would take part of the area, and the knob would no longer
    // fill the 101 by 101 square that the geometry assumes.
    plain.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    plain.setRange (0.0, 1.0);
    plain.setRotaryParameters (startAngle, endAngle, true);
    plain.setValue (0.25, juce::dontSendNotification);
    editor.add (plain, { 0, 0, 101, 101 });
    const auto image = paint (editor.root);
    const auto k = LookGeometry::knob (0, 0, 101, 101, false);
    // Only a plain arc reaches this point: at 0.25 it runs from the start to a quarter of the
    // sweep, while a bipolar one would run from a quarter to the middle and leave the start bare.
    const auto nearStart = LookGeometry::pointAt (k.centreX, k.centreY, 0.6f * k.radius, startAngle + 0.1f);
    EXPECT_TRUE (pixelNear (image, (int) nearStart.x, (int) nearStart.y, colours[ColourScheme::accent]));
    editor.root.removeChildComponent (&plain);
}

TEST (SalviroLookAndFeelTest, TexturesOnlyTintTheKnobInThe3dLook)
{
    const ScopedDrawingMode mode (threeDMode);
    // Declared before the textured editor, which gets its address, so the images are destroyed
    // after it.
    const EditorImages images;
    ASSERT_TRUE (images.knobTexture.isValid());
    ASSERT_TRUE (images.smallTexture.isValid());
    ASSERT_EQ (images.knobTexture.getWidth(), 900);
    ASSERT_EQ (images.smallTexture.getWidth(), 24);

    Editor plain (3);
    Editor textured (3, &images);
    QuonJuceKnob a ("a", false), b ("b", false);
    setUpKnob (a, 0.4);
    setUpKnob (b, 0.4);
    // Both knobs have the same scheme, value and place, so the textures are the one thing that can
    // make the two paintings differ.
    plain.add (a, { 0, 0, 101, 101 });
    textured.add (b, { 0, 0, 101, 101 });

    const auto without = paint (plain.root);
    const auto with = paint (textured.root);
    const auto k = LookGeometry::knob (0, 0, 101, 101, true);

    int differing = 0;

    // The square reaches half a radius each way. Its corners lie at about 0.71 of the radius, so
    // it stays within the knob's circle.
    for (int y = (int) (k.centreY - k.radius * 0.5f); y < (int) (k.centreY + k.radius * 0.5f); ++y)
    {
        for (int x = (int) (k.centreX - k.radius * 0.5f); x < (int) (k.centreX + k.radius * 0.5f); ++x)
        {
            const int distance = channelDistance (without.getPixelAt (x, y), with.getPixelAt (x, y));
            differing += distance > 0;
            // Two bounds work together: no pixel may move further than 16, which keeps it a tint,
            // and more than 100 pixels must differ, which shows that the texture was drawn at all.
            EXPECT_LE (distance, 16) << x << ", " << y;
        }
    }

    EXPECT_GT (differing, 100);
}

TEST (SalviroLookAndFeelTest, LinearSliderTrackBarAndThumbInEverySchemeAndMode)
{
    forEachSchemeAndMode ([&] (int n, DrawingMode mode, const std::string& context)
    {
        Editor editor (n);
        const auto& colours = editor.colours();

        QuonJuceSlider slider ("slider", false);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.25, juce::dontSendNotification);
        editor.add (slider, { 0, 0, 200, 12 });
        const auto image = paint (editor.root);

        const auto thumbRole = colours.sliderThumbUsesHighlight ? ColourScheme::highlight : ColourScheme::hover;
        EXPECT_TRUE (pixelNear (image, 20, 4, colours[ColourScheme::accent])) << context;    // bar
        // The thumb is 40 wide and has 200 - 40 = 160 pixels of travel, so at 0.25 its left edge
        // is at 0.25 * 160 = 40.
        EXPECT_TRUE (pixelNear (image, 60, 2, colours[thumbRole])) << context;               // thumb at 40..80
        EXPECT_TRUE (pixelNear (image, 160, 4, colours[ColourScheme::track])) << context;    // track
        EXPECT_TRUE (pixelNear (image, 100, 10, juce::Colours::transparentBlack, 0)) << context;

        // The thumb's shadow lies to its right and below, over the track.
        const auto shadowed = mode.shadows ? over (colours[ColourScheme::track], colours[ColourScheme::shadow])
                                           : colours[ColourScheme::track];
        // x 81 lies just past the thumb's right edge at 80. The shadow is translucent, so it is
        // expected as a blend over the track; without shadows the bare track shows.
        EXPECT_TRUE (pixelNear (image, 81, 6, shadowed)) << context;

        QuonJuceSlider bipolar ("bipolar", true);
        bipolar.setRange (0.0, 1.0);
        bipolar.setValue (0.0, juce::dontSendNotification);
        // Placed at y 20, below the first slider, so a probe at y 24 is 4 pixels down inside this
        // one.
        editor.add (bipolar, { 0, 20, 200, 12 });
        const auto bipolarImage = paint (editor.root);

        // At 0 the bar runs from 12 to the middle, under and beside the thumb at 0..40.
        EXPECT_TRUE (pixelNear (bipolarImage, 70, 24, colours[ColourScheme::accent])) << context;
        EXPECT_TRUE (pixelNear (bipolarImage, 98, 24, colours[ColourScheme::accent])) << context;
        // The middle is at x 100. The probes at 98 and 103 close in on it from both sides and
        // leave out the pixels right at the edge, where the colours may blend.
        EXPECT_TRUE (pixelNear (bipolarImage, 103, 24, colours[ColourScheme::track])) << context;
    });
}

TEST (SalviroLookAndFeelTest, FrameworkTextButtonFaceAndText)
{
    forEachSchemeAndMode ([&] (int n, DrawingMode, const std::string& context)
    {
        Editor editor (n);
        const auto& colours = editor.colours();
        juce::TextButton button ("OK");
        editor.add (button, { 0, 0, 120, 40 });

        auto image = paint (editor.root);
        // x 14 is on the face, well left of the centred label; the text is counted in a window
        // around the middle instead.
        EXPECT_TRUE (pixelNear (image, 14, 20, colours[ColourScheme::control])) << context;
        EXPECT_GT (countNear (image, { 40, 8, 40, 24 }, colours[ColourScheme::text], 40), 3) << context;

        // Held down: the accent face, and the text in the hover colour where the scheme says so.
        button.setState (juce::Button::buttonDown);
        image = paint (editor.root);
        EXPECT_TRUE (pixelNear (image, 14, 20, colours[ColourScheme::accent])) << context;

        const auto textRole = LookGeometry::textButtonTextRole (colours, true);
        EXPECT_GT (countNear (image, { 40, 8, 40, 24 }, colours[textRole], 40), 3) << context;

        // The old text colour can be ruled out only if the held button uses another role and that
        // colour is clearly apart from the accent face. Otherwise pixels of the face or of blended
        // letter edges could be counted as text.
        if (textRole != ColourScheme::text && channelDistance (colours[ColourScheme::text], colours[ColourScheme::accent]) > 60)
        {
            EXPECT_EQ (countNear (image, { 40, 8, 40, 24 }, colours[ColourScheme::text], 10), 0) << context;
        }

        button.setState (juce::Button::buttonOver);
        image = paint (editor.root);
        EXPECT_TRUE (pixelNear (image, 14, 20, colours[ColourScheme::hover])) << context;

        editor.root.removeChildComponent (&button);
    });
}

TEST (SalviroLookAndFeelTest, TickBoxTextFieldAndTableHeader)
{
    for (int n = 0; n < ColourScheme::numSchemes; ++n)
    {
        // Alternates the looks instead of pairing each scheme with both: even schemes are drawn
        // flat, odd ones in the 3d look.
        const ScopedDrawingMode mode (n % 2 == 0 ? flatMode : threeDMode);
        const auto context = "scheme " + std::to_string (n);

        Editor editor (n);
        const auto& colours = editor.colours();

        juce::ToggleButton toggle ("toggle");
        // Switched on so that there is a tick to draw; its pixels in the text colour are counted
        // below.
        toggle.setToggleState (true, juce::dontSendNotification);
        editor.add (toggle, { 0, 0, 120, 20 });

        juce::TextEditor text;
        editor.add (text, { 0, 40, 120, 24 });

        juce::TableHeaderComponent header;
        // Each column is 60 wide, so the first one's last pixel, where its separator is expected,
        // is x 59. The framework doesn't accept 0 as a column id.
        header.addColumn ("first", 1, 60);
        header.addColumn ("second", 2, 60);
        editor.add (header, { 0, 100, 120, 24 });

        const auto image = paint (editor.root);

        // Tick box at (4, 1.75) sized 16.5: a frame 1.4 wide, then the inside in the control colour.
        EXPECT_TRUE (pixelNear (image, 4, 10, colours[ColourScheme::outline])) << context;
        // The box ends at 20.5 across and 18.25 down. Less the 1.4 frame, its inside reaches about
        // 19.1 and 16.8, so (17, 15) lies within it.
        EXPECT_TRUE (pixelNear (image, 17, 15, colours[ColourScheme::control])) << context;
        EXPECT_GT (countNear (image, { 4, 2, 17, 17 }, colours[ColourScheme::text], 30), 3) << context;

        // Text field outline: the outline colour on its edge (its inside is the framework's white).
        EXPECT_TRUE (pixelNear (image, 60, 40, over (juce::Colours::white, colours[ColourScheme::outline]), 3)) << context;

        // Table header: control background, and a one-pixel separator at each column's right edge.
        EXPECT_TRUE (pixelNear (image, 30, 102, colours[ColourScheme::control])) << context;
        EXPECT_TRUE (pixelNear (image, 59, 112, colours[ColourScheme::track])) << context;

        // The casts give the three different types one common pointer type, which the braced list
        // needs.
        for (auto* c : { (juce::Component*) &toggle, (juce::Component*) &text, (juce::Component*) &header })
            editor.root.removeChildComponent (c);
    }
}

TEST (SalviroLookAndFeelTest, FontsAndThumbRadius)
{
    SalviroLookAndFeel lookAndFeel;
    juce::Slider slider;
    juce::TextButton button;

    // The radius of 20 gives the 40-pixel thumbs that the slider test counts on.
    EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), 20);
    // Has to be read before setButtonFont: 10 is the fallback height while no button font is set.
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 10.0f);

    lookAndFeel.setButtonFont (makeFont (14.0f));
    lookAndFeel.setLargeFont (makeFont (17.0f));
    lookAndFeel.setSmallFont (makeFont (9.0f));
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 14.0f);
    // The button's height of 40 is passed in but doesn't scale the font, which stays at 14.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 40).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getLargeFont()->getHeight(), 17.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getSmallFont()->getHeight(), 9.0f);
}

TEST (SalviroLookAndFeelTest, TwoEditorsKeepTheirOwnLookAndFeelAndTheDesktopDefaultIsNeverOurs)
{
    auto bus = makeBus();
    juce::LookAndFeel* const desktopDefault = &juce::LookAndFeel::getDefaultLookAndFeel();

    // Held by pointer so that the first editor can be destroyed in the middle of the test while
    // its former children live on.
    auto first = std::make_unique<Editor> (1);
    auto second = std::make_unique<Editor> (6);

    QuonJuceKnob firstKnob ("first", false), secondKnob ("second", false);
    juce::Component inner;
    inner.setSize (50, 50);
    first->add (inner, { 0, 0, 50, 50 });
    // The knob is a grandchild of the root and has no look-and-feel of its own at first, so it
    // must find the editor's by going up through inner.
    inner.addAndMakeVisible (firstKnob);
    second->add (secondKnob, { 0, 0, 50, 50 });

    EXPECT_EQ (&firstKnob.getLookAndFeel(), &first->lookAndFeel);
    EXPECT_EQ (&secondKnob.getLookAndFeel(), &second->lookAndFeel);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), desktopDefault);
    EXPECT_EQ (dynamic_cast<SalviroLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // A component inside that set the look-and-feel itself is released too.
    firstKnob.setLookAndFeel (&first->lookAndFeel);

    // Closing the first editor leaves the second one's look-and-feel in place,
    // and nothing of the first points at the destroyed one.
    first.reset();

    // The knob is still a child of inner, but inner has lost its parent. The search upwards finds
    // nothing set on either and ends at the desktop's default.
    EXPECT_EQ (&firstKnob.getLookAndFeel(), desktopDefault);
    EXPECT_EQ (&inner.getLookAndFeel(), desktopDefault);
    EXPECT_EQ (&secondKnob.getLookAndFeel(), &second->lookAndFeel);
    EXPECT_EQ (second->lookAndFeel.getColourScheme().index, 6);

    // Painting what is left draws with the framework's default, without a dangling pointer.
    paint (inner);
    // The second editor must still paint with its own look-and-feel after the first one's has been
    // destroyed.
    paint (second->root);
}
