#pragma once

#include "pages/GuiPage.h"
#include "pages/SequencerComponet.h"

#include "widgets/QuonTextButton.h"
#include "widgets/QuonTextButtonListener.h"
#include "widgets/QuonTextMultiButton.h"

#include <atomic>
#include <functional>
#include <memory>

// The full-window sequencer page: the step grid, the pattern keys, shuffle,
// one-shot or loop, autoplay, copy and paste of a pattern, the sequencer mode
// switch and the way back to the main page.
//
// Threads: message thread, except onEvent (any thread), which only sets flags
// that applyPageWork takes up on the message thread.
class SequencerPage : public GuiPage,
                      public QuonTextButtonListener
{
public:
    SequencerPage (const PageContext& context, std::function<void()> onClosed);
    ~SequencerPage() override;

    // The top of the sequencer's frame on this page.
    int getSequencerTop() const noexcept { return sequencerTop; }
    int getSequencerBoxHeight() const noexcept { return sequencerBoxHeight; }

    SequencerComponet& getGrid() noexcept { return grid; }
    QuonTextMultiButton& getPatternSelector() noexcept { return *patternSelector; }
    QuonTextButton& getAutoplayButton() noexcept { return autoplayButton; }
    QuonTextButton& getCopyButton() noexcept { return copyButton; }
    QuonTextButton& getPasteButton() noexcept { return pasteButton; }
    QuonTextButton& getSequencerModeButton() noexcept { return sequencerModeButton; }
    QuonTextButton& getMainPageButton() noexcept { return mainPageButton; }
    QuonJuceKnob& getShuffleKnob() noexcept { return *shuffleKnob; }
    MultiChoice& getPlayModeChooser() noexcept { return *playModeChooser; }

    void textButtonClicked (QuonTextButton* button) override;
    void buttonClicked (juce::Button*) override {}
    void onEvent (int id, int value) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void applyPageWork() override;
    void onPatternChosen();
    void drawPageImage();
    SharedState* shared() const;

    std::shared_ptr<QuonTextMultiButton> patternSelector;
    bool frameDirty = true;
    juce::Image pageImage { juce::Image::ARGB, 1000, 600, true };
    SequencerComponet grid;
    QuonTextButton autoplayButton;
    QuonTextButton copyButton;
    QuonTextButton pasteButton;
    std::function<void()> onClosed;
    QuonTextButton sequencerModeButton;
    QuonTextButton mainPageButton;
    std::shared_ptr<QuonJuceKnob> shuffleKnob;
    std::shared_ptr<MultiChoice> playModeChooser;
    int sequencerBoxHeight = 0;
    int sequencerTop = 0;
    std::atomic<bool> settingsRefreshPending { false };
};
