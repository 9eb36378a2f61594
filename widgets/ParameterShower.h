#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The one-line value display of a page: showText puts a text on a dark
// translucent background at once; the repaints of the page's
// ComponentRepaintTimer then hold the background for 13 paints and fade it,
// and fade the text once 500 ms have passed, until nothing is left and the
// display goes idle (the timer skips it until the next text). Mouse-enter and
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

    // The alphas, of 255, that the next paint draws with.
    int getBackgroundAlpha() const noexcept { return (int) (100.0 * backgroundAlpha); }
    int getTextAlpha() const noexcept { return (int) (245.0 * textAlpha); }

    // Whether counter value now is later than then; right across the
    // counter's wrap, for times less than about 24 days apart.
    static bool isLater (juce::uint32 now, juce::uint32 then) noexcept;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    static constexpr juce::uint32 holdMilliseconds = 500;
    static constexpr int holdPaints = 13;

    juce::Component* forwardTarget = nullptr;
    std::shared_ptr<juce::Font> font;
    Clock clock;
    // Drawn by the display itself rather than by a child label, whose colour
    // change would ask for another paint from inside every paint.
    juce::String text { "hello world" };
    juce::Colour textColour;
    int holdCount = 0;
    juce::uint32 fadeTime = 0;
    double backgroundAlpha = 0.0;
    double textAlpha = 0.0;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE (ParameterShower)
};
