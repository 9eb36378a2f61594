/*
 * Checks that a slider's double click resets it in one complete gesture, that disabling it blocks
 * the reset, and that a single press still starts an ordinary drag.
 */
#include "widgets/QuonJuceSlider.h"

#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

using namespace WidgetTestKit;

TEST (QuonJuceSliderTest, DoubleClickResetsUnipolarToZeroAndBipolarToTheMiddle)
{
    const struct { bool bipolar; double expected; } cases[] = { { false, 0.0 }, { true, 0.5 } };

    for (const auto& c : cases)
    {
        QuonJuceSlider slider ("pan", c.bipolar);
        slider.setRange (0.0, 1.0);
        slider.setSize (200, 12);
        slider.setValue (0.9, juce::dontSendNotification);
        // No default is set here; the constructor's flag alone decides between 0.0 and 0.5.
        EXPECT_EQ (slider.getDefaultValue(), c.expected);

        int starts = 0, ends = 0, changes = 0;
        slider.onDragStart = [&] { ++starts; };
        slider.onDragEnd = [&] { ++ends; };
        slider.onValueChange = [&] { ++changes; };

        // Taken as a plain press, x 150 of 200 would mean a value well above either default. No
        // mouseUp follows, so the end must be announced within the press.
        slider.mouseDown (mouseAt (slider, 150, 4, leftButton, 2));
        EXPECT_EQ (slider.getValue(), c.expected);
        EXPECT_EQ (starts, 1);
        EXPECT_EQ (changes, 1);
        EXPECT_EQ (ends, 1);
    }
}

TEST (QuonJuceSliderTest, DisabledSliderIgnoresTheReset)
{
    QuonJuceSlider slider ("pan", true);
    slider.setRange (0.0, 1.0);
    slider.setSize (200, 12);
    slider.setValue (0.9, juce::dontSendNotification);
    slider.setEnabled (false);

    slider.mouseDown (mouseAt (slider, 150, 4, leftButton, 2));
    // The direct call has to be refused as well as the double click.
    slider.resetToDefault();
    EXPECT_EQ (slider.getValue(), 0.9);
}

TEST (QuonJuceSliderTest, SinglePressGoesToTheFrameworkDrag)
{
    QuonJuceSlider slider ("volume", false);
    slider.setRange (0.0, 1.0);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setSize (200, 12);
    slider.setValue (0.1, juce::dontSendNotification);

    slider.mouseDown (mouseAt (slider, 100, 4));
    // The press point (100, 4) is passed along so that the move counts as 50 pixels to the right.
    slider.mouseDrag (mouseAt (slider, { 150, 4 }, leftButton, 1, { 100, 4 }));
    slider.mouseUp (mouseAt (slider, { 150, 4 }, leftButton, 1, { 100, 4 }));
    EXPECT_GT (slider.getValue(), 0.1);
}
