#pragma once

#include "pages/GrainPage.h"

// The page of a snare slot: the body (level, decay, FM and tune, each with
// its random spread, and "lock to note"), the grain layer with its source,
// noise and rattle, the warm EQ, distortion and the hand clap.
// Threads: as InstrumentPage.
class SnarePage : public GrainPage
{
public:
    SnarePage (const PageContext& context, const juce::String& name, int slot);
    ~SnarePage() override;

    juce::String valueText (int position, float value) const override;

protected:
    void drawSections (juce::Graphics& g) override;

private:
    void layoutPage();
};
