#pragma once

#include "pages/SectionPage.h"
#include "widgets/LogoComponent.h"
#include "widgets/ParameterShower.h"
#include "widgets/QuonTextButtonListener.h"

#include <atomic>
#include <memory>

class DrumSlot;

// What the sample player and spline-drawn drum pages share: the cached
// background (page colour, the optional page texture, a soft radial light,
// then the page's own frames), the value display held back for a second after
// the build, the warm EQ and distortion controls, the logo and the settings
// menu on a modified or right press.
//
// Threads: as SectionPage. onEvent runs on the publishing thread and only
// sets flags; drawing and widget work happen on the message thread.
class CurvePage : public SectionPage,
                  public QuonTextButtonListener
{
public:
    static constexpr int pageWidth = 460;
    static constexpr int pageHeight = 600;
    static constexpr double quietMillisecondsAfterBuild = 1000.0;

    CurvePage (const PageContext& context, const juce::String& name, int slot, const juce::String& greeting);
    ~CurvePage() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void showParameterValue (int position, float value) override;
    void onEvent (int id, int value) override;
    void textButtonClicked (QuonTextButton*) override {}

    // The display's text for a position of the slot's block: the EQ bands as
    // boost or cut, anything else with three decimals.
    static juce::String valueText (int position, float value);

    bool isBuilt() const noexcept { return built.load(); }
    bool isClosing() const noexcept { return closing.load(); }
    ParameterShower& getParameterShower() noexcept { return parameterShower; }
    LogoComponent* getLogo() const noexcept { return logo.get(); }

    // For tests: the value display speaks at once.
    void skipQuietTime() noexcept { builtAt = -quietMillisecondsAfterBuild; }

protected:
    // The frames and texts of the page, drawn into the cached background.
    virtual void drawSections (juce::Graphics& g) = 0;
    // Paint of a closing or closed page: the page stops its displays here.
    virtual void closedWhilePainting() {}

    // The EQ sliders from (eqX, eqY) ten pixels apart, the distortion knob
    // and its type choice, and the stereo choice.
    void placeToneControls (int eqX, int eqY, juce::Point<int> distortion, juce::Point<int> distortionType);
    void drawToneCaptions (juce::Graphics& g);
    void finishBuild();
    // Message-thread teardown of the shared parts; the derived destructor
    // calls beginTeardown() before it.
    void releaseSharedParts();

    DrumSlot* findSlot() const;
    void slotSoundChanged();

    std::atomic<bool> closing { false };
    std::atomic<bool> built { false };
    std::atomic<bool> backgroundDirty { true };
    double builtAt = 0.0;
    ParameterShower parameterShower;
    std::shared_ptr<LogoComponent> logo;

private:
    juce::Image background;
};
