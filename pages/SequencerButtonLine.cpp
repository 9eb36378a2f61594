/*
 * Builds the step buttons of one slot and converts between them and a list of shorts, one per
 * step. Steps go in through setSteps and come out through getSteps; in between, the toggle states
 * of the buttons are the only copy this class holds. A click first settles the open and closed
 * pair of a hi-hat step and then has the owning grid store its lines.
 */
#include "pages/SequencerButtonLine.h"

#include "pages/SequencerComponet.h"

#include "core/SlotLayout.h"

namespace
{
constexpr short kHit = 0x0001;
constexpr short kOpenHit = 0x0101;
} // namespace

SequencerButtonLine::SequencerButtonLine (int type, int slot, int stepCount, std::shared_ptr<juce::Font> buttonFont,
                                          std::shared_ptr<EventAggregator> bus, SequencerComponet* owner,
                                          const std::vector<short>& steps)
    : slotType (type), slotIndex (slot), font (std::move (buttonFont)), grid (owner)
{
    const int rows = type == kHiHat ? 2 : 1;

    for (int r = 0; r < rows; ++r)
    {
        auto& row = buttons.emplace_back();

        for (int k = 0; k < stepCount; ++k)
        {
            auto button = std::make_shared<QuonTextButton> ("SequencerButtonLine" + juce::String (k), font, bus, this,
                                                            true, false, false);
            button->setBounds (25 * k, 25 * r, 24, 24);
            addAndMakeVisible (button.get());
            row.push_back (std::move (button));
        }
    }

    setSteps (steps);
}

SequencerButtonLine::~SequencerButtonLine()
{
    for (auto& row : buttons)
        for (auto& button : row)
            removeChildComponent (button.get());
}

QuonTextButton* SequencerButtonLine::getButton (int row, int step) const
{
    if (row < 0 || row >= (int) buttons.size() || step < 0 || step >= (int) buttons[(size_t) row].size())
        return nullptr;

    return buttons[(size_t) row][(size_t) step].get();
}

std::vector<short> SequencerButtonLine::getSteps() const
{
    std::vector<short> steps;

    if (buttons.empty())
        return steps;

    for (size_t k = 0; k < buttons[0].size(); ++k)
    {
        // Open wins if both buttons of a step are lit. An open hit reads 0x0101, a closed or plain
        // one 0x0001, a dark step 0.
        if (isHiHatLine())
            steps.push_back (buttons[0][k]->getToggleState() ? kOpenHit : (buttons[1][k]->getToggleState() ? kHit : 0));
        else
            steps.push_back (buttons[0][k]->getToggleState() ? kHit : 0);
    }

    return steps;
}

void SequencerButtonLine::setSteps (const std::vector<short>& steps)
{
    // All buttons go dark first, because the loop below writes one row per step and does not reach
    // steps past the end of a short list.
    for (auto& row : buttons)
        for (auto& button : row)
            button->setToggleState (false);

    if (buttons.empty())
        return;

    for (size_t k = 0; k < buttons[0].size() && k < steps.size(); ++k)
    {
        // For a hi-hat, 0x0101 lights row 0 and 0x0001 row 1. 0x0100 has no trigger, so it lights
        // nothing and reads back as 0.
        const bool trigger = (steps[k] & 0xff) != 0;
        const bool open = ((steps[k] >> 8) & 0xff) != 0;

        if (isHiHatLine())
            buttons[open ? 0 : 1][k]->setToggleState (trigger);
        else
            buttons[0][k]->setToggleState (trigger);
    }

    repaint();
}

void SequencerButtonLine::textButtonClicked (QuonTextButton* button)
{
    if (isHiHatLine())
    {
        for (size_t k = 0; k < buttons[0].size(); ++k)
        {
            auto& open = buttons[0][k];
            auto& closed = buttons[1][k];

            // Only a button that has just been lit puts out its partner. One that was switched off
            // matches neither branch, so both stay dark.
            if (button == open.get() && open->getToggleState())
                closed->setToggleState (false);
            else if (button == closed.get() && closed->getToggleState())
                open->setToggleState (false);
            else
                continue;

            open->repaint();
            closed->repaint();
            break;
        }
    }

    if (grid != nullptr)
        grid->storeLinesToPattern();

    repaint();
}
