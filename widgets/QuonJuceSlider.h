#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal slider drawn by the look-and-feel, with a bipolar flag (the
// value bar grows from the middle) and a double-click reset to 0.5 when
// bipolar, else 0. A disabled slider ignores the reset. Message thread only.
class QuonJuceSlider : public juce::Slider
{
public:
    QuonJuceSlider (const juce::String& name, bool bipolar);
    ~QuonJuceSlider() override;

    bool isBipolar() const noexcept { return bipolar; }
    double getDefaultValue() const noexcept { return defaultValue; }

    // Sets the default value inside one gesture (listeners hear start, value
    // and end). Nothing happens while the slider is disabled.
    void resetToDefault();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool bipolar = false;
    double defaultValue = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuonJuceSlider)
};
