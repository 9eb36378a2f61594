#pragma once

#include "pages/PageContext.h"

#include "core/ExtendedTimer.h"
#include "core/Relaxed.h"
#include "widgets/Colorable.h"
#include "widgets/ComponentRepaintTimer.h"
#include "widgets/MultiChoice.h"
#include "widgets/QuonJuceKnob.h"
#include "widgets/QuonJuceSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PropertyProxy;

// The look preferences the settings menu shows and changes.
struct LookSettings
{
    bool velocitySensitive = false;
    int knobSliderStyle = 7;
    bool drawShadows = true;
    bool thinLineKnobs = true;
    int colourSet = 7;
    int guiSize = 100;
};

// Strokes the path's highlight edge up-left in white and its shade down-right in black.
void drawBevelledPath (juce::Graphics& g, const juce::Path& path);

// The base of every page: its widgets bound to parameter positions 0..49, the
// write path of user changes, the way parameter changes made elsewhere come
// back to the widgets, the settings menu and the section frames.
//
// Threads: the message thread builds, lays out, refreshes and destroys the page
// and its widgets. onEvent runs on whichever thread publishes (host, audio,
// render threads) under eventLock: it touches no component and takes no lock,
// it only sets atomic flags, which the page's timer (and, for events published
// on the message thread, an async update right after delivery) applies on the
// message thread. Settings reads take settingsLock inside PropertyProxy.
//
// The most-derived destructor of every page calls beginTeardown() first, so
// that no event reaches the page while its widgets go; the editor calls it too
// before it lets a page go.
class GuiPage : public Colorable,
                public juce::Slider::Listener,
                public juce::Button::Listener,
                public ExtendedTimer,
                private juce::AsyncUpdater
{
public:
    static constexpr int kNumPositions = 50;
    static constexpr int kTickMs = 66;

    GuiPage (const PageContext& context, const juce::String& name);
    ~GuiPage() override;

    // Stops events, timers and async updates; safe to call more than once.
    void beginTeardown();
    bool isDestroying() const noexcept { return destroying.load(); }

    void setClosed (bool isClosed) noexcept { closed = isClosed; }
    bool isClosed() const noexcept { return closed.load(); }

    virtual void hidePage() {}

    // The first parameter index of the page's widget positions.
    virtual int getParameterBase() const { return 0; }

    // Widget factories; a widget at position p is bound to parameter base + p.
    QuonJuceKnob* addKnob (int x, int y, int position, const juce::String& caption, int size, int steps, bool bipolar, int base);
    QuonJuceKnob* placeKnob (int x, int y, int position, const juce::String& caption, int size, int steps, bool bipolar, int base);
    QuonJuceSlider* addSlider (int x, int y, int position, const juce::String& namePrefix, bool bipolar, int steps, int width, int base);
    QuonJuceSlider* placeSlider (int x, int y, int position, const juce::String& namePrefix, bool bipolar, int steps, int width, int base);
    MultiChoice* addMultiChoice (int x, int y, int width, int position, const std::vector<juce::String>& displayTexts,
                                 const std::vector<juce::String>& popupTexts, int base);
    MultiChoice* placeMultiChoice (int x, int y, int width, int position, const std::vector<juce::String>& displayTexts,
                                   const std::vector<juce::String>& popupTexts, int base);
    MultiChoice* placeStereoChoice (int base);
    std::shared_ptr<QuonJuceKnob> addCallbackKnob (int x, int y, const juce::String& caption, bool bipolar, float initialValue,
                                                   int size, int steps, std::function<void (QuonJuceKnob*)> callback);
    std::shared_ptr<MultiChoice> addCallbackMultiChoice (int y, const std::vector<juce::String>& displayTexts,
                                                         const std::vector<juce::String>& popupTexts,
                                                         std::function<void (MultiChoice*)> callback);

    QuonJuceKnob* getKnob (int position) const;
    juce::Label* getKnobCaption (int position) const;
    QuonJuceSlider* getSlider (int position) const;
    MultiChoice* getChoice (int position) const;

    // Any thread: marks the position's widget for a refresh from its parameter.
    void queueParameterUpdate (int position);
    // Message thread: refreshes the queued widgets; returns whether any was.
    bool applyPendingUpdates (int base);
    // Sets every widget from its parameter; off the message thread it only
    // asks the message thread to do so.
    void refreshSlotWidgets (int base);

    // The common tail of the pages' event handlers (any thread).
    void handleLookChanged (int id, int value);
    void applyKnobSettings();
    void clearWidgetTables();
    void removeSliderListeners();
    void deleteWidgets();

    std::shared_ptr<EventAggregator> getEventAggregator() const { return aggregator; }
    const PageContext& getContext() const noexcept { return context; }

    // The settings popup and what its items do.
    void showSettingsMenu();
    void onSettingsMenuResult (int resultId);
    LookSettings currentLookSettings() const;

    int getKnobSliderStyle() const;
    void setKnobSliderStyle (int style);
    bool isKnobVelocitySensitive() const;
    void setKnobVelocitySensitive (bool shouldBeVelocitySensitive);
    void setDrawShadows (bool shouldDrawShadows);
    void setThinLineKnobs (bool shouldUseThinLines);

    // Section frames and page drawing.
    void drawSectionFrame (juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                           const juce::String& title, bool innerStyle, float titleIndent);
    void drawPathShadow (juce::Graphics& g, const juce::Path& path, float offset);
    void drawMixerSectionFrame (juce::Graphics& g, float x, float y, float width, float height, float cornerSize,
                                const juce::String& title);
    void drawPageBackground (juce::Graphics& g);
    // An instrument page's background of w x h: the page colour, the page
    // texture in the "3d look", and a soft light from the upper left third.
    void drawInstrumentPageBackground (juce::Graphics& g, int w, int h);

    void onEvent (int id, int value) override;
    // A page being torn down stays deaf when it leaves its parent.
    void parentHierarchyChanged() override;
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // Message thread: applies whatever events asked for since the last call.
    void applyPendingWork();

protected:
    // Called by applyPendingWork for pages that handle more than the base does.
    virtual void applyPageWork() {}
    // Asks the message thread to run applyPendingWork soon: at once when
    // called there, else at the next tick.
    void requestPendingWork();

    int positionOf (const juce::Slider* slider) const;
    PropertyProxy* getSettingsStore() const;
    void publishRefresh (int value);

    std::atomic<bool> destroying { false };
    std::atomic<bool> closed { false };
    ComponentRepaintTimer repaintTimer;
    PageContext context;

    std::array<std::unique_ptr<QuonJuceKnob>, kNumPositions> knobs;
    std::array<std::unique_ptr<juce::Label>, kNumPositions> knobCaptions;
    std::vector<std::shared_ptr<QuonJuceKnob>> callbackKnobs;
    std::vector<std::shared_ptr<juce::Label>> callbackKnobLabels;
    std::vector<std::shared_ptr<MultiChoice>> callbackChoices;
    std::array<std::unique_ptr<QuonJuceSlider>, kNumPositions> sliders;
    std::array<std::unique_ptr<MultiChoice>, kNumPositions> choices;

    // The value a widget was last set to from its parameter (or last wrote):
    // a change notification carrying it again is no edit of the user's.
    std::array<double, kNumPositions> shownValues {};
    // The parameter values the widgets were last set from: a change that no
    // event announced (the audio thread drops events rather than wait) is
    // still found at the next tick.
    std::array<double, kNumPositions> parameterValuesShown {};

private:
    void handleAsyncUpdate() override;
    void setUpKnob (QuonJuceKnob& knob, int x, int y, int size, int steps);
    std::unique_ptr<juce::Label> makeCaption (const juce::String& caption, int x, int y, int knobSize);
    void storeDrawingSwitch (const char* key, Relaxed<bool>& drawingSwitch, bool value);
    void setWidgetFromParameter (int position, int base);
    void refreshChangedWidgets (int base);
    void recolourCaptions();

    std::atomic<std::uint64_t> pendingPositions { 0 };
    std::atomic<bool> fullRefreshPending { false };
    std::atomic<bool> lookChangePending { false };

    JUCE_DECLARE_NON_COPYABLE (GuiPage)
};
