#pragma once

#include "pages/GuiPage.h"

#include <array>
#include <atomic>
#include <cstdint>

class ParameterShower;

// A page bound to one block of 50 parameters (a drum slot or a bus block):
// widget position p is parameter slot * 50 + p.
//
// Threads: as GuiPage. A user's change of a widget is written on the message
// thread, inside a host gesture; events only queue positions and flags.
class SectionPage : public GuiPage
{
public:
    SectionPage (const PageContext& context, const juce::String& name, int slot);
    ~SectionPage() override;

    int getSlot() const noexcept { return slot; }

    // Called by the editor before the page is replaced; pages with running
    // work stop it here.
    virtual void prepareToClose() {}
    int getParameterBase() const override { return slot * 50; }
    // Shows the value of the parameter at the position; the base shows the
    // host's value text in the page's display, when the page has one.
    virtual void showParameterValue (int position, float value);

    bool ownsParameter (int index) const noexcept;

    void setParameterDisplay (ParameterShower* display) noexcept { parameterDisplay = display; }
    ParameterShower* getParameterDisplay() const noexcept { return parameterDisplay; }

    void onEvent (int id, int value) override;
    void paint (juce::Graphics& g) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void drawSliderCaption (juce::Graphics& g, int position, const juce::String& text, bool large, juce::Component* target);
    void drawSliderLabel (juce::Graphics& g, int position, const juce::String& text);

protected:
    // Writes a user's value of the position's parameter, inside a gesture of
    // its own unless one is running, and shows it.
    void writeUserValue (int position, double value);
    void applyPageWork() override;

    const int slot;

private:
    std::atomic<std::uint64_t> editedChoices { 0 };
    std::array<bool, kNumPositions> gestureRunning {};
    ParameterShower* parameterDisplay = nullptr;
};
