#pragma once

#include "pages/PageContext.h"

#include "core/EditorHost.h"
#include "core/EventBus.h"
#include "core/ExtendedTimer.h"
#include "widgets/EditorImages.h"
#include "widgets/SalviroLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class GuiPage;
class MixerPageBase;
class KalvoSynthesizer;
class SectionPage;

// The editor window: the mixer page on the right, the selected slot's page on
// the left, or the sequencer page alone, all inside one 1000 x 600 content
// component that "gui_size" scales as a whole.
//
// Threads: the message thread builds and destroys the editor and runs its
// timer, which alone builds, shows and replaces pages. onEvent runs on any
// publishing thread under eventLock and only sets atomic flags; what must
// follow at once on the message thread (closing a page whose slot changed
// type, a new size) runs from an async update after the delivery. Locks:
// editorLock, then pageLock, then eventLock (publishing), never the other way.
class QuonTymbaAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public EventListener,
                                      public ExtendedTimer,
                                      private juce::AsyncUpdater
{
public:
    static constexpr int kContentWidth = 1000;
    static constexpr int kContentHeight = 600;
    static constexpr int kTickMs = 66;

    QuonTymbaAudioProcessorEditor (juce::AudioProcessor& processor, EditorHost& host,
                                   std::shared_ptr<KalvoSynthesizer> synthesizer);
    ~QuonTymbaAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void paintOverChildren (juce::Graphics&) override {}

    void onEvent (int id, int value) override;
    void timerCallback() override;

    // Reads "gui_size" and scales the content to it.
    void applyGuiSize();

    // What every page of this editor is built with.
    PageContext makePageContext();

    SalviroLookAndFeel& getSalviroLookAndFeel() noexcept { return lookAndFeel; }
    juce::Component& getContent() noexcept { return content; }
    MixerPageBase* getMixerPage() const noexcept { return mixerPage.get(); }
    SectionPage* getShownPage() const noexcept { return shownPage.get(); }
    GuiPage* getSequencerPage() const noexcept { return sequencerPage.get(); }
    int getSelectedSlot() const noexcept { return selectedSlot.load(); }

private:
    void handleAsyncUpdate() override;
    void applyMessageThreadWork();

    void buildMixerPage();
    void buildPageForSlot (int slot);
    void releaseShownPage();
    void showSequencerPage();
    void hideSequencerPage();
    void closeShownPages();
    void updatePageSelection();
    void onSequencerPageClosed();
    void requestMessageThreadWork();

    // The slot type the engine has built, or the empty type without an engine.
    int slotType (int slot) const;

    EditorHost& host;
    std::shared_ptr<KalvoSynthesizer> synthesizer;

    // Declared before the pages, so that the pages go first and the
    // look-and-feel, the fonts and the images they draw with after them.
    EditorImages images;
    SalviroLookAndFeel lookAndFeel;
    std::shared_ptr<juce::Font> captionFont;
    std::shared_ptr<juce::Font> buttonFont;
    std::shared_ptr<juce::Font> largeFont;
    std::shared_ptr<juce::Font> titleFont;
    juce::Component content;

    std::shared_ptr<MixerPageBase> mixerPage;
    std::shared_ptr<SectionPage> shownPage;
    std::shared_ptr<GuiPage> sequencerPage;

    std::atomic<bool> repaintAllPending { true };
    std::atomic<bool> pageChangePending { false };
    std::atomic<int> selectedSlot { 0 };
    std::atomic<bool> showSequencerPending { false };
    std::atomic<bool> hideSequencerPending { false };
    std::atomic<bool> closeShownPending { false };
    std::atomic<int> pendingGuiSize { 0 };

    bool initialised = false;
    juce::int64 constructionTime = 0;
    int shownSlot = -1;
    // The slot type the shown page (or the absence of one) was built for.
    int builtType = -1;
    bool loading = true;
    std::atomic<bool> closing { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuonTymbaAudioProcessorEditor)
};
