#include "pages/GrainPage.h"

GrainPage::GrainPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex, int instrumentType,
                      const juce::String& chooserName, const juce::String& displayName,
                      std::shared_ptr<const ThumpList> sources)
    : InstrumentPage (pageContext, pageName, slotIndex),
      grains (pageContext, slotIndex, instrumentType, chooserName, displayName, std::move (sources), slotParameters)
{
}

GrainPage::~GrainPage()
{
    beginTeardown();
}

void GrainPage::thumpChosen (ThumpChooserMultiChoice*)
{
    // The first texture of the slot: the snare's other two follow it, the
    // hi-hat's and cymbal's voices share it.
    grains.applyChosenGrain();
    grains.getDisplay().repaint();
    repaint();
}

void GrainPage::closedWhilePainting()
{
    grains.getDisplay().setStopped (true);
}

void GrainPage::stateLoaded()
{
    grains.showCurrentGrain();
    grains.getDisplay().repaint();
}
