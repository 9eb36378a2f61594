#pragma once

#include "widgets/QuonTextButton.h"
#include "widgets/QuonTextButtonListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SequencerComponet;

// The step buttons of one slot in the step grid: one row of sixteen, or for a
// hi-hat slot two (row 0 open, row 1 closed), open and closed of one step
// never lit together. A step reads as the store's two bytes: trigger in the
// low byte, open in the high byte. Message thread only.
class SequencerButtonLine : public juce::Component,
                            public QuonTextButtonListener
{
public:
    SequencerButtonLine (int slotType, int slotIndex, int stepCount, std::shared_ptr<juce::Font> font,
                         std::shared_ptr<EventAggregator> bus, SequencerComponet* grid, const std::vector<short>& steps);
    ~SequencerButtonLine() override;

    std::vector<short> getSteps() const;
    // Shows the steps; no listener hears of it.
    void setSteps (const std::vector<short>& steps);

    bool isHiHatLine() const noexcept { return buttons.size() == 2; }
    int getSlotIndex() const noexcept { return slotIndex; }
    int getSlotType() const noexcept { return slotType; }
    // Row 0 is the only row, or the open row of a hi-hat.
    QuonTextButton* getButton (int row, int step) const;

    void textButtonClicked (QuonTextButton* button) override;
    void paint (juce::Graphics&) override {}

private:
    std::vector<std::vector<std::shared_ptr<QuonTextButton>>> buttons;
    int slotType;
    int slotIndex;
    std::shared_ptr<juce::Font> font;
    SequencerComponet* grid;
};
