#pragma once

#include "pages/GuiPage.h"

// What the editor asks of the mixer page on the right of the window: its
// strips, which one is selected, and their select buttons. Until the mixer's
// own page is registered the editor shows this one, which has no strips and
// draws only the page background. Message thread.
class MixerPageBase : public GuiPage
{
public:
    MixerPageBase (const PageContext& context, const juce::String& name);
    ~MixerPageBase() override;

    virtual int getNumStrips() const { return 0; }
    virtual int getSelectedStripIndex() const { return -1; }
    // Whether the strip shows itself selected with its select button on.
    virtual bool isStripShownSelected (int /*strip*/) const { return false; }
    virtual void setStripSelected (int /*strip*/) {}
    virtual void enableStripSelectButtons() {}
    virtual void ensureStripSelected() {}

    void paint (juce::Graphics& g) override;
};
