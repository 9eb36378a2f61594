#pragma once

#include "widgets/Colorable.h"
#include "widgets/QuonTextButtonListener.h"

#include <memory>

// A push or toggle button that draws itself in the colour scheme and shows its
// component name, across or one character per line. It acts on the press, not
// on the release: a left press (in toggle mode after flipping the state) tells
// the listener; a right press only repaints; a disabled button does nothing.
//
// Owners set the toggle state directly, without notification (radio groups,
// step rows). Mouse handling and painting on the message thread;
// resetMouseState may be called from any thread and only requests a repaint.
class QuonTextButton : public Colorable
{
public:
    QuonTextButton (const juce::String& widgetName, std::shared_ptr<juce::Font> font, std::shared_ptr<EventAggregator> bus,
                    QuonTextButtonListener* listener, bool toggleMode, bool drawText, bool verticalText);
    ~QuonTextButton() override;

    bool getToggleState() const noexcept { return toggleState; }
    void setToggleState (bool on);
    bool isToggleMode() const noexcept { return toggleMode; }

    bool isPressed() const noexcept { return pressed.load(); }
    bool isMouseOverButton() const noexcept { return mouseOver.load(); }

    // The face shows the accent colour: pressed, or switched on in toggle mode.
    bool isActive() const noexcept { return toggleMode ? (pressed.load() || toggleState) : pressed.load(); }

    // Tells the listener exactly as a press does, without changing any state.
    virtual void notifyListener();

    void resetMouseState();

    // The text drawn: the name (at most 64 characters), with a line break
    // after every character but the last when the text stands vertically.
    juce::String getTextToDraw() const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::atomic<bool> pressed { false };
    std::atomic<bool> mouseOver { false };
    std::shared_ptr<juce::Font> font;
    QuonTextButtonListener* listener = nullptr;
    bool toggleMode = false;
    bool toggleState = false;
    bool drawText = true;
    bool verticalText = false;
};
