/*
 * Paints the plain background of an opaque page and starts the teardown in its own destructor.
 */
#include "pages/MixerPageBase.h"

MixerPageBase::MixerPageBase (const PageContext& pageContext, const juce::String& pageName)
    : GuiPage (pageContext, pageName)
{
    setOpaque (true);
}

MixerPageBase::~MixerPageBase()
{
    beginTeardown();
}

void MixerPageBase::paint (juce::Graphics& g)
{
    drawPageBackground (g);
}
