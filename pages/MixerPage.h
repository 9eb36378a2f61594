#pragma once

#include "pages/MixerGroup.h"
#include "pages/MixerPageBase.h"
#include "pages/MixerSection.h"

#include "core/SharedState.h"
#include "core/SlotLayout.h"
#include "widgets/ComponentRepaintTimer.h"
#include "widgets/LevelMeter.h"
#include "widgets/QuonTextButton.h"
#include "widgets/QuonTextButtonListener.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// The right-hand page of the editor: ten channel strips, the five bus panels,
// the lines from each strip to the group it feeds, a meter and the note names
// of every strip, and the sequencer mode and sequencer page buttons.
//
// Threads: built, painted and destroyed on the message thread. onEvent runs
// on the publishing thread, the audio thread included (played notes): it only
// sets atomic flags that painting and applyPageWork take up. The meters read
// the slots' mix buffers without a lock, one whole value at a time.
class MixerPage : public MixerPageBase,
                  public QuonTextButtonListener
{
public:
    static constexpr int kNumStrips = kNumPlayableSlots;

    MixerPage (const PageContext& context, const juce::String& name, int pageWidth);
    ~MixerPage() override;

    // What the editor asks of its mixer page.
    int getNumStrips() const override { return (int) strips.size(); }
    int getSelectedStripIndex() const override;
    bool isStripShownSelected (int strip) const override;
    void setStripSelected (int strip) override;
    void enableStripSelectButtons() override;
    void ensureStripSelected() override;

    // Selects strip i and announces it when it is not shown selected.
    void selectStrip (int i);

    MixerSection* getStrip (int i) const;
    MixerGroup& getPanel (int block);
    QuonTextButton& getSequencerModeButton() noexcept { return sequencerModeButton; }
    QuonTextButton& getSequencerPageButton() noexcept { return sequencerPageButton; }

    // The x of the vertical part of a strip's routing line.
    int routingLineX (int strip) const;

    // The alpha the next paint gives the strip's note name (message thread).
    float noteFlashOf (int slot) const;

    static juce::String noteNameFor (int slot, const SlotLayout& layout);

    void textButtonClicked (QuonTextButton* button) override;
    void buttonClicked (juce::Button*) override {}
    void onEvent (int id, int value) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void buildStrips();
    void applyPageWork() override;
    void drawPageImage();
    void drawLevelMeter (juce::Graphics& g, int x, int y, int slot);
    void drawNoteName (juce::Graphics& g, int x, int baseline, int slot);
    SharedState* shared() const;
    int groupOf (int slot) const;

    std::array<NoteFlash, kNumSlots> noteFlash {};
    std::array<std::atomic<bool>, kNumSlots> flashRequested {};
    std::array<LevelMeter, kNumSlots> meters {};

    MixerGroup group1Panel;
    MixerGroup group2Panel;
    MixerGroup reverbPanel;
    MixerGroup echoPanel;
    MixerGroup mainPanel;
    std::vector<std::shared_ptr<MixerSection>> strips;

    std::atomic<bool> frameDirty { true };
    std::atomic<bool> modeRefreshPending { false };
    juce::Image pageImage { juce::Image::ARGB, 600, 600, true };
    std::atomic<bool> built { false };
    const int pageWidth;
    ComponentRepaintTimer meterRepaintTimer;
    QuonTextButton sequencerModeButton;
    QuonTextButton sequencerPageButton;
};
