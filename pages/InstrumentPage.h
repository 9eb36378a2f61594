#pragma once

#include "pages/SectionPage.h"
#include "widgets/LogoComponent.h"
#include "widgets/ParameterShower.h"
#include "widgets/QuonTextButton.h"
#include "widgets/QuonTextButtonListener.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>

// What the snare, tom, hi-hat and cymbal pages share: the cached background
// (page colour, the optional page texture, a soft radial light, then the
// page's own frames), the value display held back for a second after the
// build, the logo, and the "lock to note" toggle of the pages that have one.
//
// Threads: as SectionPage. onEvent runs on the publishing thread and only
// sets flags; the background is drawn in paint and the toggle follows its
// parameter in applyPageWork, both on the message thread.
class InstrumentPage : public SectionPage,
                       public QuonTextButtonListener
{
public:
    static constexpr int pageWidth = 460;
    static constexpr int pageHeight = 600;

    // Value texts are held back this long after the build: the widgets set
    // from their parameters then are no edits of the user's.
    static constexpr double quietMillisecondsAfterBuild = 1000.0;
    // The page counts as ready this long after the build.
    static constexpr double readyMillisecondsAfterBuild = 500.0;

    // One knob of a page: its position in the slot's block, its caption
    // (empty: none), its top-left corner and size.
    struct KnobPlace
    {
        int position;
        const char* caption;
        int x, y, size;
    };

    // Milliseconds, as juce::Time::getMillisecondCounterHiRes.
    using Clock = std::function<double()>;

    InstrumentPage (const PageContext& context, const juce::String& name, int slot);
    ~InstrumentPage() override;

    void paint (juce::Graphics& g) override;
    void showParameterValue (int position, float value) override;
    void onEvent (int id, int value) override;
    void textButtonClicked (QuonTextButton* button) override;

    // The display's text for a parameter of the slot's block.
    virtual juce::String valueText (int position, float value) const;

    // Built, the background drawn at least once, no widget refresh waiting
    // beyond position 0, and readyMillisecondsAfterBuild since the build.
    bool isReady() const;
    bool isBuilt() const noexcept { return built.load(); }
    bool isBackgroundDirty() const noexcept { return backgroundDirty.load(); }

    ParameterShower& getParameterShower() noexcept { return parameterShower; }
    LogoComponent* getLogo() const noexcept { return logo.get(); }
    QuonTextButton* getLockToNoteButton() const noexcept { return lockToNoteButton.get(); }

    // For tests: the clock that times the quiet second and readiness.
    void setClock (Clock newClock);

protected:
    // The frames and texts of the page, drawn into the cached background.
    virtual void drawSections (juce::Graphics& g) = 0;
    // A closed page draws nothing; pages stop their displays here.
    virtual void closedWhilePainting() {}
    // Message thread, after a state load.
    virtual void stateLoaded() {}

    void applyPageWork() override;

    // Knobs bound to the slot's block, moving free (no steps), unipolar.
    void placeKnobs (std::initializer_list<KnobPlace> places);
    void createLogo();
    void createLockToNoteButton (int x, int y);
    // The end of every build: the value display on the page's repaint timer,
    // its first text, and the moment the quiet second starts from.
    void finishBuild (const juce::String& firstText);
    bool hasWidgetAt (int position) const;
    // The choice of the distortion type at position 8, named as its menu.
    MultiChoice* placeDistortionChoice (int x, int y);
    double now() const;

    ParamValue* const slotParameters;
    ParameterShower parameterShower;
    std::shared_ptr<LogoComponent> logo;
    std::unique_ptr<QuonTextButton> lockToNoteButton;

private:
    void renderBackground();
    void refreshLockToNote();

    Clock clock;
    juce::Image background { juce::Image::ARGB, pageWidth, pageHeight, true };
    std::atomic<bool> backgroundDirty { true };
    std::atomic<bool> backgroundDrawn { false };
    std::atomic<bool> stateLoadPending { false };
    std::atomic<bool> built { false };
    double createdAt = 0.0;
};
