#pragma once

#include "pages/InstrumentPage.h"

// The page of a tom slot: one "body" section in the middle of the page with
// decay, FM and pitch (each with its random spread), "lock to note", noise
// and the distortion.
// Threads: as InstrumentPage.
class TomPage : public InstrumentPage
{
public:
    // The body section: centred in the page.
    static constexpr int bodyWidth = 170;
    static constexpr int bodyX = pageWidth / 2 - bodyWidth / 2;

    TomPage (const PageContext& context, const juce::String& name, int slot);
    ~TomPage() override;

    juce::String valueText (int position, float value) const override;

protected:
    void drawSections (juce::Graphics& g) override;

private:
    void layoutPage();
};
