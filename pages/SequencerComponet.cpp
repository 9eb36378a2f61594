/*
 * Lays out the step lines and chance knobs from the slot types found at construction, and moves
 * patterns between the lit buttons and the shared step store. The buttons are the working copy: a
 * click reads all lines into a flat array and writes that to the active pattern, while a load goes
 * the opposite way. Copy and paste use the same array layout. A state load arrives as an event
 * that sets a flag, and applyPageWork later does the reading.
 */
#include "pages/SequencerComponet.h"

#include "core/EditorHost.h"
#include "core/SharedState.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/instruments/InstrumentRegistry.h"

namespace
{
constexpr int kLineX = 80;
constexpr int kLineWidth = 400;
constexpr int kRowHeight = 25;

short entryValue (const StepEntry& entry)
{
    // Packs the two bytes the way the button lines expect them: trigger 1 and open 1 give 0x0101,
    // trigger 1 alone 0x0001.
    return (short) ((entry.trigger.load() & 0xff) | ((entry.open.load() & 0xff) << 8));
}

void storeEntry (StepEntry& entry, short value)
{
    entry.trigger = (std::uint8_t) (value & 0xff);
    entry.open = (std::uint8_t) ((value >> 8) & 0xff);
}
} // namespace

int SequencerComponet::countHiHats (const SlotLayout& layout)
{
    int count = 0;

    for (int s = 0; s < kNumPlayableSlots; ++s)
        if (layout.types[s].load() == kHiHat)
            ++count;

    return count;
}

SequencerComponet::SequencerComponet (const PageContext& pageContext)
    : GuiPage (pageContext, "SequencerComponet")
{
    setName ("SequencerComponet");
    name = "SequencerComponet";

    if (auto* state = shared())
    {
        int hiHatsBefore = 0;

        for (int s = 0; s < kNumPlayableSlots; ++s)
        {
            const int type = state->slotLayout.types[s].load();
            const bool hiHat = type == kHiHat;
            // A hi-hat line takes two rows, so each one above pushes the later lines down by 25.
            // Slot 3 with one hi-hat before it starts at 51 + 25 * 4 = 151.
            const int y = 51 + kRowHeight * (s + hiHatsBefore);

            std::vector<short> steps;

            for (int k = 0; k < kStepsPerPattern; ++k)
                steps.push_back (entryValue (state->sequencerSteps.at (activePattern, k, s)));

            auto line = std::make_shared<SequencerButtonLine> (type, s, kStepsPerPattern, context.captionFont, aggregator,
                                                               this, steps);
            line->setBounds (kLineX, y, kLineWidth, hiHat ? 2 * kRowHeight : kRowHeight);
            addAndMakeVisible (line.get());
            rows.push_back (std::move (line));

            // Beside a hi-hat the knobs move down 12 pixels, towards the middle of its two rows: y
            // 51 gives 63 instead of 51.
            const int knobY = (int) ((double) y + 0.5 + (hiHat ? 12.0 : 0.0));
            // The knobs work on twice the stored chance: 0.25 in the state shows as 0.5, and the
            // callback halves it again. refreshChanceKnobs must use the same factor.
            extraKnobs.push_back (addCallbackKnob (486, knobY, {}, false, 2.0f * state->stepExtraChance[s].load(), 23, 0,
                                                   [state, s] (QuonJuceKnob* knob)
                                                   { state->stepExtraChance[s] = (float) (0.5 * knob->getValue()); }));
            skipKnobs.push_back (addCallbackKnob (511, knobY, {}, false, 2.0f * state->stepSkipChance[s].load(), 23, 0,
                                                  [state, s] (QuonJuceKnob* knob)
                                                  { state->stepSkipChance[s] = (float) (0.5 * knob->getValue()); }));

            if (hiHat)
                ++hiHatsBefore;
        }

        // One hi-hat gives 25 * 13 = 325. SequencerPage sizes its frame and this component from
        // the result.
        gridHeight = kRowHeight * (12 + countHiHats (state->slotLayout));
    }

    if (aggregator != nullptr)
        aggregator->subscribe (kEventStateLoaded, this);

    playRepaintTimer.addComponent (this);
    playRepaintTimer.startTimer (40);
    repaint();
}

SequencerComponet::~SequencerComponet()
{
    // Teardown is announced first, as onEvent turns events away once isDestroying holds. The timer
    // stops before the lines are released.
    beginTeardown();
    playRepaintTimer.stopAndClear();

    for (auto& line : rows)
        removeChildComponent (line.get());

    rows.clear();
}

SharedState* SequencerComponet::shared() const
{
    return context.host != nullptr ? &context.host->sharedState() : nullptr;
}

SequencerButtonLine* SequencerComponet::getLine (int slot) const
{
    return slot >= 0 && slot < (int) rows.size() ? rows[(size_t) slot].get() : nullptr;
}

QuonJuceKnob* SequencerComponet::getExtraKnob (int slot) const
{
    return slot >= 0 && slot < (int) extraKnobs.size() ? extraKnobs[(size_t) slot].get() : nullptr;
}

QuonJuceKnob* SequencerComponet::getSkipKnob (int slot) const
{
    return slot >= 0 && slot < (int) skipKnobs.size() ? skipKnobs[(size_t) slot].get() : nullptr;
}

void SequencerComponet::setActivePattern (int pattern)
{
    // Only selects the pattern; the buttons still show the old one. Call loadLinesFromPattern
    // next, or the following click stores the old steps in the new pattern.
    activePattern = juce::jlimit (0, kNumPatterns - 1, pattern);
}

void SequencerComponet::storeLinesTo (short* dest) const
{
    // The array runs step by step with all slots of a step side by side: step 2 of slot 3 lies at
    // 2 * kNumPlayableSlots + 3. The caller provides room for kStepsPerPatternEntries values;
    // entries without a line are left as they were.
    for (int s = 0; s < (int) rows.size() && s < kNumPlayableSlots; ++s)
    {
        const auto steps = rows[(size_t) s]->getSteps();

        for (int k = 0; k < kStepsPerPattern && k < (int) steps.size(); ++k)
            dest[k * kNumPlayableSlots + s] = steps[(size_t) k];
    }
}

void SequencerComponet::storeLinesToPattern()
{
    auto* state = shared();

    // Requires a line for each playable slot. With fewer, the zeros the array starts with would
    // erase the steps of the slots that have no line.
    if (state == nullptr || rows.size() != (size_t) kNumPlayableSlots)
        return;

    std::array<short, kStepsPerPatternEntries> pattern {};
    storeLinesTo (pattern.data());

    for (int k = 0; k < kStepsPerPattern; ++k)
        for (int s = 0; s < kNumPlayableSlots; ++s)
            storeEntry (state->sequencerSteps.at (activePattern, k, s), pattern[(size_t) (k * kNumPlayableSlots + s)]);
}

void SequencerComponet::loadLinesFrom (const short* src)
{
    for (int s = 0; s < (int) rows.size() && s < kNumPlayableSlots; ++s)
    {
        std::vector<short> steps;

        // src must hold a full pattern in the layout storeLinesTo writes. Setting the lines does
        // not touch the step store.
        for (int k = 0; k < kStepsPerPattern; ++k)
            steps.push_back (src[k * kNumPlayableSlots + s]);

        rows[(size_t) s]->setSteps (steps);
    }

    repaint();
}

void SequencerComponet::loadLinesFromPattern()
{
    auto* state = shared();

    if (state == nullptr || rows.size() != (size_t) kNumPlayableSlots)
        return;

    std::array<short, kStepsPerPatternEntries> pattern {};

    for (int k = 0; k < kStepsPerPattern; ++k)
        for (int s = 0; s < kNumPlayableSlots; ++s)
            pattern[(size_t) (k * kNumPlayableSlots + s)] = entryValue (state->sequencerSteps.at (activePattern, k, s));

    loadLinesFrom (pattern.data());
}

void SequencerComponet::copyPattern()
{
    // Takes the steps from the buttons, not from the store. The buffer is independent of the
    // active pattern, so a copy can be pasted after switching patterns.
    storeLinesTo (copyBuffer.data());
    hasCopy = true;
}

void SequencerComponet::pastePattern()
{
    // The buttons are filled first because storeLinesToPattern reads from them. Before a first
    // copy the buffer is all zeros and a paste would empty the pattern; SequencerPage keeps its
    // paste button disabled until then.
    loadLinesFrom (copyBuffer.data());
    storeLinesToPattern();
}

void SequencerComponet::refreshChanceKnobs()
{
    auto* state = shared();

    if (state == nullptr)
        return;

    // No notification is sent, so showing a stored chance does not run the knob's callback and
    // write it back.
    for (int s = 0; s < (int) extraKnobs.size(); ++s)
        extraKnobs[(size_t) s]->setValue (2.0 * state->stepExtraChance[s].load(), juce::dontSendNotification);

    for (int s = 0; s < (int) skipKnobs.size(); ++s)
        skipKnobs[(size_t) s]->setValue (2.0 * state->stepSkipChance[s].load(), juce::dontSendNotification);
}

void SequencerComponet::onEvent (int id, int value)
{
    if (isDestroying())
        return;

    if (id == kEventStateLoaded)
    {
        // A click after the load must not write the pattern shown before it.
        reloadPending = true;
        // The flag is set before the work is requested, so applyPageWork finds it whenever it
        // runs. Several loads before that end in one reload.
        requestPendingWork();
        return;
    }

    GuiPage::onEvent (id, value);
}

void SequencerComponet::applyPageWork()
{
    // The flag is cleared before the store is read, so a load that arrives during the reading sets
    // it again and is not lost.
    if (reloadPending.exchange (false))
    {
        loadLinesFromPattern();
        refreshChanceKnobs();
    }
}

void SequencerComponet::paint (juce::Graphics& g)
{
    const auto& scheme = getColourScheme();
    const int height = getHeight();

    if (context.captionFont != nullptr)
        g.setFont (*context.captionFont);

    const auto outline = scheme[ColourScheme::outline];
    const juce::ColourGradient captionGradient (outline, 0.0f, 0.0f, outline.withAlpha (0.0f), 80.0f, 0.0f, false);

    int hiHatsBefore = 0;

    // The captions follow the lines as they were built, so that a kit
    // loaded while the page is open cannot shift them off their rows.
    for (int s = 0; s < (int) rows.size(); ++s)
    {
        const int type = rows[(size_t) s]->getSlotType();
        // Counts rows as the constructor does, but from 50 instead of 51: slot 3 after one hi-hat
        // has its caption at 150 and its line at 151.
        const int y = kRowHeight * (2 + s + hiHatsBefore);
        const auto caption = juce::String (s + 1) + ". " + juce::String (instrumentTypeName (type));
        const auto right = juce::Justification::centredRight;

        g.setColour (scheme[ColourScheme::text]);

        if (type == kHiHat)
        {
            g.drawFittedText (caption + "       ", 0, y, 50, 50, right, 1);
            g.drawFittedText ("open", 0, y, 80, 25, right, 1);
            g.drawFittedText ("closed", 0, y + 25, 80, 25, right, 1);
            ++hiHatsBefore;
        }
        else
        {
            g.drawFittedText (caption, 0, y, 80, 25, right, 1);
        }

        if (s > 0)
        {
            g.setGradientFill (captionGradient);
            g.fillRect (0, y, 80, 1);
        }
    }

    g.setColour (juce::Colour (0x30ffffff));

    if (context.synthesizer != nullptr)
    {
        const auto& player = context.synthesizer->getStepPlayer();

        // The bar appears only while the playing pattern is the one shown. Step 4 puts it at 80 +
        // 25 * 4 = 180.
        if (player.sequencerPlaying.load() && player.activePattern.load() == activePattern)
            g.fillRect ((float) kLineX + 25.0f * (float) player.stepPosition.load(), 50.0f, 5.0f, (float) (height - 50));
    }

    // Shades steps 0 to 3 and 8 to 11, four steps of 25 pixels each, so that the beats stand
    // apart. The offsets depend on kLineX and the button spacing.
    g.fillRect (80, 50, 100, height - 50);
    g.fillRect (280, 50, 100, height - 50);

    g.setGradientFill (juce::ColourGradient (outline, 0.0f, 0.0f, outline.withAlpha (0.0f), 0.0f, 50.0f, false));
    g.fillRect (486, 0, 23, height);
    g.fillRect (511, 0, 23, height);

    g.setColour (scheme[ColourScheme::text]);
    g.drawFittedText ("e\nx\nt\nr\na", 485, 0, 25, 50, juce::Justification::centredBottom, 10);
    g.drawFittedText ("s\nk\ni\np", 510, 0, 25, 50, juce::Justification::centredBottom, 10);
}
