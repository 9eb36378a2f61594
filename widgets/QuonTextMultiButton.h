#pragma once

#include "widgets/Colorable.h"

#include <functional>
#include <memory>

// A row of keys drawn as one component, exactly one of them selected (the
// sequencer's pattern selector has twelve). A press with any mouse button
// selects the key under it and then calls onKeyPressed; a disabled row, or a
// row without keys or width, ignores presses. Key i is labelled with its number
// and, below an empty line, a note name ("c" to "b", repeating after twelve).
// Message thread only.
class QuonTextMultiButton : public Colorable
{
public:
    QuonTextMultiButton (const juce::String& widgetName, std::shared_ptr<juce::Font> font,
                         std::shared_ptr<EventAggregator> bus, std::function<void()> onKeyPressed);
    ~QuonTextMultiButton() override;

    // Read and written directly by the owner; a press changes it too.
    int selectedKey = 0;
    int keyCount = 3;

    static juce::String keyLabel (int key);

    bool isPressed() const noexcept { return pressed; }
    bool isMouseOverButton() const noexcept { return mouseOver; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    std::shared_ptr<juce::Font> font;
    std::function<void()> onKeyPressed;
    bool pressed = false;
    bool mouseOver = false;
};
