#pragma once

#include "core/SlotLayout.h"
#include "widgets/Colorable.h"
#include "widgets/LogoAnimation.h"

#include <atomic>
#include <memory>

class ComponentRepaintTimer;

// The product logo of the instrument pages: the name over the maker's name
// and a version line. It springs under a click (and auditions its slot),
// tilts when dragged up or down, wobbles when pressed with the right button
// or a modifier key, and pulses when its slot plays a note. While it moves it
// is in its page's repaint timer; at rest it leaves it.
//
// Threads: everything on the message thread, except onEvent, which may come
// from the audio thread (kEventNotePlayed): it only sets atomic flags, which
// the logo's own poll takes up on the message thread.
class LogoComponent : public Colorable,
                      private juce::Timer
{
public:
    LogoComponent (const juce::String& widgetName, ComponentRepaintTimer* repaintTimer, int slot,
                   const SlotLayout* slotLayout, std::shared_ptr<EventAggregator> bus,
                   std::shared_ptr<juce::Font> nameFont, std::shared_ptr<juce::Font> versionFont);
    ~LogoComponent() override;

    static const char* const nameText;
    // "version " and the product version without its last part: "version 2.3".
    static juce::String versionText();

    const LogoAnimation& getAnimation() const noexcept { return animation; }
    int getSlot() const noexcept { return slot; }

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void onEvent (int id, int value) override;

    // Takes up a pulse that a note asked for; the poll calls it.
    void applyPendingPulse();

private:
    void timerCallback() override;
    void startMoving();
    void renderText();

    const SlotLayout* slotLayout;
    ComponentRepaintTimer* repaintTimer;
    const int slot;
    std::shared_ptr<juce::Font> nameFont, versionFont;

    LogoAnimation animation;
    juce::Image image;
    double lastStepTime = 0.0;
    bool moving = false;

    std::atomic<bool> pulsePending { false };
    std::atomic<bool> textStale { true };
};
