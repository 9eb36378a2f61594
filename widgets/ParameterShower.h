#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The one-line value display of a page: showText puts a text on a dark
// translucent background at once; the background holds for 14 steps of 33 ms
// and then fades by 0.9 a step, the text holds past 500 ms and then fades by
// 0.95 a step, until nothing is left and the display goes idle (the page's
// ComponentRepaintTimer skips it until the next text). The fade follows the
// clock, not the paints: a display repainted more often because something
// near it repaints fades no faster. Mouse-enter and
// mouse-down go to the forward target (the page, for its settings menu).
// Message thread only.
class ParameterShower : public juce::Component
{
public:
    // Milliseconds of a wrapping 32-bit counter; the framework's by default.
    using Clock = std::function<juce::uint32()>;

    ParameterShower (const juce::String& name, std::shared_ptr<juce::Font> font, Clock clock = {});
    ~ParameterShower() override;

    void showText (const juce::String& newText);
    void setForwardTarget (juce::Component* target) noexcept { forwardTarget = target; }

    bool isActive() const noexcept { return active; }
    juce::String getText() const { return text; }
    juce::Colour getTextColour() const noexcept { return textColour; }

    // The alphas, of 255, that a paint now draws with.
    int getBackgroundAlpha() const;
    int getTextAlpha() const;

    // Whether counter value now is later than then; right across the
    // counter's wrap, for times less than about 24 days apart.
    static bool isLater (juce::uint32 now, juce::uint32 then) noexcept;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    static constexpr juce::uint32 textHoldMilliseconds = 500;
    static constexpr juce::uint32 fadeStepMilliseconds = 33;
    static constexpr int backgroundHoldSteps = 14;

    // Milliseconds since the text was shown, right across the counter's wrap.
    juce::uint32 elapsed() const;

    juce::Component* forwardTarget = nullptr;
    std::shared_ptr<juce::Font> font;
    Clock clock;
    // Drawn by the display itself rather than by a child label, whose colour
    // change would ask for another paint from inside every paint.
    juce::String text { "hello world" };
    juce::Colour textColour;
    juce::uint32 shownAt = 0;
    bool shown = false;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE (ParameterShower)
};
