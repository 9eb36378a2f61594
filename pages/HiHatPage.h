#pragma once

#include "pages/GrainPage.h"

// The page of a hi-hat slot: the grain section with the grain source and the
// open and closed decays, the "analog" section of the metallic oscillator
// bank and the "noise" section. The cymbal page is this page with its own
// knobs, list of sources and grain section.
//
// The page is laid out by buildPage, which the editor's page factory calls
// once right after construction, so that the overrides of a derived page
// take part.
// Threads: as InstrumentPage.
class HiHatPage : public GrainPage
{
public:
    // A section frame: its left edge and height; every frame starts at y = 10.
    struct Section
    {
        int x;
        int height;
    };

    static constexpr int sectionTop = 10;

    HiHatPage (const PageContext& context, const juce::String& name, int slot);
    ~HiHatPage() override;

    void buildPage();

    Section getGrainSection() const noexcept { return grainSection; }

protected:
    HiHatPage (const PageContext& context, const juce::String& name, int slot, int instrumentType,
               std::shared_ptr<const ThumpList> sources);

    // The grain section's knobs; the analog and noise sections are the same
    // on both pages.
    virtual void layoutGrainKnobs();
    virtual Section grainSectionBounds() const { return { 10, 380 }; }
    // The display's text once the page is built.
    virtual juce::String pageText() const { return "hihat"; }

    void drawSections (juce::Graphics& g) override;

    Section grainSection { 10, 380 };
    Section analogSection { 190, 200 };
    Section noiseSection { 320, 200 };

private:
    void layoutKnobs();
};
