#pragma once

#include "pages/SectionPage.h"

// The controls of one bus block on the mixer page: group 1, group 2, the
// reverb send, the echo send or the main bus. The block is the page's slot,
// so widget position p is parameter block * 50 + p.
//
// Threads: as SectionPage; the panel adds no thread of its own.
class MixerGroup : public SectionPage
{
public:
    MixerGroup (const PageContext& context, int block);
    ~MixerGroup() override;

    // Creates or moves the panel's widgets.
    virtual void layoutControls();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    bool layoutDone = false;
};
