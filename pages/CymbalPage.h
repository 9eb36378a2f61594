#pragma once

#include "pages/HiHatPage.h"

// The page of a cymbal slot: the hi-hat page with one decay (and its random
// spread), a shorter grain section and the cymbal's grain sources.
// Threads: as InstrumentPage.
class CymbalPage : public HiHatPage
{
public:
    CymbalPage (const PageContext& context, const juce::String& name, int slot);
    ~CymbalPage() override;

protected:
    void layoutGrainKnobs() override;
    Section grainSectionBounds() const override { return { 10, 300 }; }
    juce::String pageText() const override { return "cymbal"; }
};
