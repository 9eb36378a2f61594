#pragma once

#include "pages/GuiPage.h"
#include "pages/SequencerButtonLine.h"

#include "core/SlotLayout.h"
#include "widgets/ComponentRepaintTimer.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

struct SharedState;

// The step grid of the sequencer page: one line of step buttons per playable
// slot with its caption and its extra-trigger and skip knobs, and the play
// position of the pattern being played. It writes the whole shown pattern to
// the step store after every click, and reads the pattern again after a
// state load.
//
// Threads: message thread, except onEvent (any thread), which only sets a
// flag. The step store's entries and the chances are written whole while the
// audio thread reads them.
class SequencerComponet : public GuiPage
{
public:
    explicit SequencerComponet (const PageContext& context);
    ~SequencerComponet() override;

    int getGridHeight() const noexcept { return gridHeight; }
    int getActivePattern() const noexcept { return activePattern; }
    void setActivePattern (int pattern);
    bool hasCopiedPattern() const noexcept { return hasCopy; }

    void storeLinesTo (short* dest) const;
    void storeLinesToPattern();
    void loadLinesFrom (const short* src);
    void loadLinesFromPattern();
    void copyPattern();
    void pastePattern();

    SequencerButtonLine* getLine (int slot) const;
    int getNumLines() const noexcept { return (int) rows.size(); }
    QuonJuceKnob* getExtraKnob (int slot) const;
    QuonJuceKnob* getSkipKnob (int slot) const;

    // The extra-trigger and skip knobs show the stored chances again.
    void refreshChanceKnobs();

    void onEvent (int id, int value) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseMove (const juce::MouseEvent&) override {}

    static int countHiHats (const SlotLayout& layout);

private:
    void applyPageWork() override;
    SharedState* shared() const;

    int gridHeight = 0;
    int activePattern = 0;
    std::array<short, kStepsPerPatternEntries> copyBuffer {};
    bool hasCopy = false;
    ComponentRepaintTimer playRepaintTimer;
    std::vector<std::shared_ptr<SequencerButtonLine>> rows;
    std::vector<std::shared_ptr<QuonJuceKnob>> extraKnobs;
    std::vector<std::shared_ptr<QuonJuceKnob>> skipKnobs;
    std::atomic<bool> reloadPending { false };
};
