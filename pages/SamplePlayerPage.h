#pragma once

#include "pages/CurvePage.h"
#include "widgets/ExclusiveFileChooser.h"
#include "widgets/QuonTextButton.h"
#include "widgets/SamplePlayerWaveShower.h"
#include "widgets/SamplePositionShower.h"
#include "widgets/SplineOscillatorEditor.h"
#include "widgets/ThumpChooserMultiChoice.h"

#include <atomic>
#include <functional>
#include <memory>

class SamplePlayerVoice;
class SampleSlotBuffers;

// The page of a sample slot: the loaded sample with its play position, the
// file or folder dialog, the choice among the loaded files, the amplitude
// envelope's toggle and its curve drawn over the sample, and the tone controls.
//
// Threads: as CurvePage. Events from other threads (a state load on the
// host's thread, refreshes from workers) only set flags; the envelope
// controls, the chooser and the dialog are touched on the message thread.
class SamplePlayerPage : public CurvePage,
                         public ThumpChooserMultiChoiceListener
{
public:
    SamplePlayerPage (const PageContext& context, const juce::String& name, int slot);
    ~SamplePlayerPage() override;

    void prepareToClose() override;
    void onEvent (int id, int value) override;
    void textButtonClicked (QuonTextButton* button) override;
    void thumpChosen (ThumpChooserMultiChoice* chooser) override;

    // The dialog for a file or a folder of WAV files.
    void loadSampleFileOrFolder();
    // What a confirmed dialog does: a file or folder that holds no playable
    // WAV is refused with a message, and the chooser and the slot keep what
    // they had.
    void loadChosenSample (const juce::File& chosen);
    // Message thread: the toggle and the curve editor follow the slot's sample voice.
    void updateEnvelopeControls();
    void reloadRememberedSample();

    // How a refused file or folder is told to the user; tests replace it.
    std::function<void (const juce::String&)> reportLoadFailure;

    ThumpChooserMultiChoice& getSampleChooser() noexcept { return sampleChooser; }
    SamplePlayerWaveShower& getWaveDisplay() noexcept { return waveDisplay; }
    SplineOscillatorEditor& getCurveEditor() noexcept { return *curveEditor; }
    QuonTextButton& getOpenButton() noexcept { return *openButton; }
    QuonTextButton& getEnvelopeButton() noexcept { return *envelopeButton; }
    ExclusiveFileChooser& getSampleDialog() noexcept { return sampleDialog; }

protected:
    void drawSections (juce::Graphics& g) override;
    void closedWhilePainting() override;
    void applyPageWork() override;

private:
    std::shared_ptr<SamplePlayerVoice> findVoice() const;
    std::shared_ptr<SampleSlotBuffers> findBuffers() const;
    void showPlayingSample();
    void sampleChanged();

    std::atomic<bool> envelopeUpdatePending { false };
    std::atomic<bool> rememberedSamplePending { false };
    ThumpChooserMultiChoice sampleChooser;
    SamplePlayerWaveShower waveDisplay;
    SamplePositionShower positionDisplay;
    std::unique_ptr<SplineOscillatorEditor> curveEditor;
    std::unique_ptr<QuonTextButton> openButton, envelopeButton;
    ExclusiveFileChooser sampleDialog;
};
