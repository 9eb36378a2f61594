#pragma once

#include "pages/SectionPage.h"

#include "widgets/ParameterShower.h"

#include <atomic>

// A page with one widget of each kind and the base's frames, standing in for
// the instrument pages in the editor's tests and screenshots.
class DemoSectionPage : public SectionPage
{
public:
    // Knobs take positions 0 to 9, sliders 10 to 14 and the choice 20. The ranges must not
    // overlap, as a position identifies a widget on the page.
    static constexpr int kNumKnobs = 10;
    static constexpr int kFirstSlider = 10;
    static constexpr int kNumSliders = 5;
    static constexpr int kChoicePosition = 20;

    DemoSectionPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
        : SectionPage (pageContext, pageName, slotIndex), display ("display", pageContext.captionFont)
    {
        ++constructed;
        const int base = getParameterBase();

        // Two rows of five: knob 7 sits at x = 30 + 2 * 80 = 190 and y = 70 + 100 = 170.
        for (int p = 0; p < kNumKnobs; ++p)
            addKnob (30 + (p % 5) * 80, 70 + (p / 5) * 100, p, "knob " + juce::String (p), 48, p == 9 ? 5 : 0, p % 3 == 1, base);

        for (int s = 0; s < kNumSliders; ++s)
            addSlider (160, 300 + s * 30, kFirstSlider + s, "slider", s % 2 == 1, 0, 250, base);

        const std::vector<juce::String> texts { "first", "second", "third" };
        addMultiChoice (160, 470, 120, kChoicePosition, texts, texts, base);
        placeStereoChoice (base);

        display.setBounds (130, 540, 200, 16);
        display.setForwardTarget (this);
        addAndMakeVisible (display);
        setParameterDisplay (&display);
    }

    ~DemoSectionPage() override
    {
        beginTeardown();
        // The display is a member of this class and is destroyed before the base class, so the
        // base must drop its pointer here.
        setParameterDisplay (nullptr);
        ++destroyed;
    }

    void paint (juce::Graphics& g) override
    {
        SectionPage::paint (g);
        drawSectionFrame (g, 10.0f, 10.0f, 440.0f, 260.0f, 12.0f, "demo " + juce::String (getSlot()), false, 0.0f);
        drawSectionFrame (g, 20.0f, 285.0f, 420.0f, 170.0f, 8.0f, "sliders", true, 10.0f);

        // Labels are found by parameter position, so this loop has to cover the same positions as
        // the one that added the sliders.
        for (int s = 0; s < kNumSliders; ++s)
            drawSliderLabel (g, kFirstSlider + s, "slider " + juce::String (s));

        drawSliderCaption (g, kChoicePosition, "choice", false, nullptr);
    }

    // Accepts a null page and passes the null on, so a test can look up a knob without checking
    // the page first.
    static QuonJuceKnob* knobOf (SectionPage* page, int position) { return page != nullptr ? page->getKnob (position) : nullptr; }

    ParameterShower display;

    // Shared by all instances and never reset here: the difference between the two counts is the
    // number of pages alive, and a test has to compare with the values it started from.
    static inline std::atomic<int> constructed { 0 };
    static inline std::atomic<int> destroyed { 0 };
};

inline std::shared_ptr<SectionPage> makeDemoPage (const PageContext& context, const juce::String& name, int slot)
{
    return std::make_shared<DemoSectionPage> (context, name, slot);
}

// Stands in for the full-window sequencer page: it runs its closing callback
// from its destructor, as the real one does.
class DemoSequencerPage : public GuiPage
{
public:
    DemoSequencerPage (const PageContext& pageContext, std::function<void()> closedCallback)
        : GuiPage (pageContext, "SequencerPage"), onClosed (std::move (closedCallback))
    {
        ++constructed;
    }

    ~DemoSequencerPage() override
    {
        beginTeardown();

        // The callback may be empty. It runs while this object is still being destroyed, so it
        // must not use the page as a live one.
        if (onClosed)
            onClosed();
    }

    void paint (juce::Graphics& g) override { drawPageBackground (g); }

    std::function<void()> onClosed;
    static inline std::atomic<int> constructed { 0 };
};

inline std::shared_ptr<GuiPage> makeDemoSequencerPage (const PageContext& context, std::function<void()> onClosed)
{
    return std::make_shared<DemoSequencerPage> (context, std::move (onClosed));
}
