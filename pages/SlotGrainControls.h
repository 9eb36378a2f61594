#pragma once

#include "pages/PageContext.h"
#include "widgets/GrainWaveShower.h"
#include "widgets/ThumpChooserMultiChoice.h"

#include <memory>
#include <string>

class DrumSlot;
class GranularBuffer;

// The grain section's two widgets on the snare, hi-hat and cymbal pages: the
// drawing of the slot's grain texture and the choice of its source, and the
// way both reach the slot. Every look at the slot checks its type and reads
// its grain texture under the slot's lock, so that a slot whose voices are
// being rebuilt, or that has become another type, is never touched; a new
// source is built outside that lock, which the audio thread tries.
// Message thread only.
class SlotGrainControls
{
public:
    SlotGrainControls (const PageContext& context, int slot, int instrumentType, const juce::String& chooserName,
                       const juce::String& displayName, std::shared_ptr<const ThumpList> sources,
                       const ParamValue* slotParameters);

    // Puts the display at (x, y, 100, 70) and the chooser below it at
    // (x, y + 80, 100, 15) on the page, the chooser telling the listener.
    void place (juce::Component& page, int x, int y, ThumpChooserMultiChoiceListener* listener, const ParamValue* parameters);

    // The name of the source the slot's grain plays, or "" while the slot has
    // no grain texture or is not of the page's type.
    std::string currentGrainName() const;

    // Selects the source the slot plays in the chooser (the entry of that
    // name, with or without the library's family prefix, else by the
    // chooser's own rules); false when there is none to select.
    bool showCurrentGrain();

    // Gives the slot's grain the chooser's selection; false when the slot has
    // no grain texture or is not of the page's type.
    bool applyChosenGrain();

    ThumpChooserMultiChoice& getChooser() noexcept { return chooser; }
    GrainWaveShower& getDisplay() noexcept { return display; }

private:
    DrumSlot* findSlot() const;
    // The slot's first grain texture when the slot is of the page's type.
    std::shared_ptr<GranularBuffer> slotGrains() const;
    ThumpWaveShower::Samples grainSamples() const;
    using Samples = ThumpWaveShower::Samples;

    std::shared_ptr<KalvoSynthesizer> synthesizer;
    const int slot;
    const int instrumentType;
    ThumpChooserMultiChoice chooser;
    GrainWaveShower display;
};
