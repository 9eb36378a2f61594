#pragma once

#include "pages/SectionPage.h"
#include "widgets/ExclusiveFileChooser.h"
#include "widgets/LogoComponent.h"
#include "widgets/MainWaveShower.h"
#include "widgets/ParameterShower.h"
#include "widgets/QuonTextButton.h"
#include "widgets/ThumpChooserMultiChoice.h"
#include "widgets/ThumpWaveShower.h"

#include <atomic>
#include <functional>
#include <memory>

class DrumSlot;
class ThumpPlayer;

// The page of a kick slot: the kick's parameters in four sections (body,
// sub/fm, thump, noise), the warm EQ, distortion and two toggles; the thump
// chosen from the embedded sounds or from the user's WAV files and folders;
// the thump and the rendered kick drawn, and the kick saved as a WAV file
// from its display.
//
// Threads: as SectionPage. onEvent runs on the publishing thread (host,
// audio, render threads) and only sets flags; everything they ask for
// happens in applyPageWork and paint on the message thread. Thumps are
// loaded on the message thread, never on the audio thread.
class MainGuiPage : public SectionPage,
                    public ThumpChooserMultiChoiceListener,
                    public QuonTextButtonListener
{
public:
    static constexpr int pageWidth = 460;
    static constexpr int pageHeight = 600;

    MainGuiPage (const PageContext& context, const juce::String& name, int slot);
    ~MainGuiPage() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void showParameterValue (int position, float value) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void onEvent (int id, int value) override;
    void hidePage() override;

    void thumpChosen (ThumpChooserMultiChoice* chooser) override;
    void textButtonClicked (QuonTextButton* button) override;

    // The "open" button's dialog (files and folders, WAV only).
    void openThumpFile();
    // What a confirmed dialog does with the chosen file or folder.
    void loadChosenThump (const juce::File& chosen);
    // Adds the remembered user thump file or folder to the chooser.
    void addRememberedThump();
    // Repaints the wave displays now and again 100 ms later.
    void redrawWaveDisplays();
    // Selects in the chooser the thump that the slot plays.
    void showPlayingThump();

    // How a thump that cannot be loaded is told to the user; tests replace it.
    std::function<void (const juce::String&)> reportLoadFailure;

    ThumpChooserMultiChoice& getThumpChooser() noexcept { return thumpChooser; }
    ThumpWaveShower& getThumpWaveShower() noexcept { return thumpWaveShower; }
    MainWaveShower& getMainWaveShower() noexcept { return mainWaveShower; }
    ParameterShower& getParameterShower() noexcept { return parameterShower; }
    LogoComponent* getLogo() const noexcept { return logo.get(); }
    QuonTextButton* getOpenButton() const noexcept { return openButton.get(); }
    QuonTextButton* getInvertPhaseButton() const noexcept { return invertPhaseButton.get(); }
    QuonTextButton* getLockToNoteButton() const noexcept { return lockToNoteButton.get(); }
    bool isThumpDialogOpen() const noexcept { return thumpDialog.isOpen(); }
    ExclusiveFileChooser& getThumpDialog() noexcept { return thumpDialog; }

    // Value texts are held back for this long after the page was built.
    static constexpr double quietMillisecondsAfterBuild = 250.0;

protected:
    void applyPageWork() override;

private:
    void layoutPage();
    void renderBackground();
    void refreshToggles();
    DrumSlot* findSlot() const;
    // The slot's sound changed outside its parameters: the engine renders it again.
    void slotSoundChanged();
    std::shared_ptr<ThumpPlayer> thumpPlayer() const;
    // Loads the chooser's selection into the slot's thump; a source that
    // cannot be read leaves the thump that plays, in the chooser as well.
    bool loadSelectedThump();
    void queueWaveRefresh();

    double constructionTime = 0.0;
    ParamValue* slotParams = nullptr;
    ParameterShower parameterShower;
    std::unique_ptr<QuonTextButton> openButton;
    ThumpChooserMultiChoice thumpChooser;
    ThumpWaveShower thumpWaveShower;
    MainWaveShower mainWaveShower;
    std::shared_ptr<LogoComponent> logo;
    std::unique_ptr<QuonTextButton> invertPhaseButton;
    std::unique_ptr<QuonTextButton> lockToNoteButton;
    ExclusiveFileChooser thumpDialog;

    std::atomic<bool> waveRefreshPending { true };
    std::atomic<bool> backgroundDirty { true };
    std::atomic<bool> rememberedThumpPending { false };
    std::atomic<bool> togglesPending { false };
    std::atomic<bool> waveRedrawRequested { false };
    static constexpr double renderSettleMilliseconds = 3000.0;
    double waveRefreshUntil = 0.0;
    juce::Image background;
    // Read by onEvent on other threads.
    std::atomic<bool> built { false };
    std::atomic<bool> hidden { false };
};
