#pragma once

#include "pages/InstrumentPage.h"
#include "pages/SlotGrainControls.h"
#include "widgets/ThumpChooserMultiChoiceListener.h"

// An instrument page with a grain section (the snare, hi-hat and cymbal
// pages): the user's choice of source goes to the slot's grain texture, the
// chooser shows the slot's source again after a state load, and the display
// stops with the page.
// Threads: as InstrumentPage.
class GrainPage : public InstrumentPage,
                  public ThumpChooserMultiChoiceListener
{
public:
    // instrumentType: the slot type whose grain texture the page may touch.
    GrainPage (const PageContext& context, const juce::String& name, int slot, int instrumentType,
               const juce::String& chooserName, const juce::String& displayName, std::shared_ptr<const ThumpList> sources);
    ~GrainPage() override;

    void thumpChosen (ThumpChooserMultiChoice* chooser) override;

    SlotGrainControls& getGrainControls() noexcept { return grains; }

protected:
    void closedWhilePainting() override;
    void stateLoaded() override;

    SlotGrainControls grains;
};
