#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A rotary knob: a framework slider with a bipolar flag (the value arc grows
// from the middle), a double-click reset to its default value, and an
// optional callback for knobs bound to something other than a parameter
// (shuffle, curve lengths). The look-and-feel draws it; the page gives it its
// range, angles, drag mode and listener.
//
// A parameter-bound knob has no callback; its owner listens as a framework
// slider listener. A single press re-announces the current value once (the
// listeners hear it asynchronously), so that the page shows and writes it.
//
// A callback-bound knob calls its callback from value changes only (drags and
// the double-click reset), never from merely hovering or pressing, and brackets
// them with the gesture callbacks at the start and end of each drag or reset.
// After a state load the owner refreshes it with setValue (v,
// juce::dontSendNotification), which calls nothing.
//
// A disabled knob is drawn at half opacity and ignores presses, drags and the
// double-click reset. Message thread only.
class QuonJuceKnob : public juce::Slider
{
public:
    using Callback = std::function<void (QuonJuceKnob*)>;

    QuonJuceKnob (const juce::String& name, bool bipolar);
    QuonJuceKnob (const juce::String& name, bool bipolar, Callback onUserChange);
    ~QuonJuceKnob() override;

    bool isBipolar() const noexcept { return bipolar; }
    void setBipolar (bool shouldBeBipolar);

    // The value a double click sets; 0.5 unless the owner says otherwise.
    float getDefaultValue() const noexcept { return defaultValue; }
    void setDefaultValue (float newDefault) noexcept { defaultValue = newDefault; }

    bool hasCallback() const noexcept { return callback != nullptr; }
    void setGestureCallbacks (Callback onGestureStart, Callback onGestureEnd);

    // Sets the default value inside one gesture, telling the listeners and the
    // callback at once. Nothing happens while the knob is disabled.
    void resetToDefault();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void enablementChanged() override;

    void valueChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;

private:
    float defaultValue = 0.5f;
    bool bipolar = false;
    Callback callback;
    Callback gestureStart, gestureEnd;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuonJuceKnob)
};
