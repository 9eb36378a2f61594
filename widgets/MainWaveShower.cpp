/*
 * Draws the current slot's kick waveform and exports it to a file through a chain of asynchronous
 * steps: menu, file dialog, replace question, write. The slot is looked up again for each paint
 * and each export, so no pointer to it is kept in between. Every step that waits for the user
 * holds a SafePointer and does nothing further once the component is gone. Painting only tries the
 * buffer lock and falls back on a one-shot timer when it is taken.
 */
#include "widgets/MainWaveShower.h"

#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "engine/KickBuffer.h"
#include "widgets/WaveformPath.h"

namespace
{
    // One export dialog at a time in the process.
    std::atomic<bool> exportDialogOpen { false };
}

MainWaveShower::MainWaveShower (const juce::String& widgetName, std::shared_ptr<EventAggregator> bus, SlotLookup slotLookup)
    : Colorable (widgetName, std::move (bus)),
      findSlot (std::move (slotLookup)),
      saveChooser (exportDialogOpen)
{
    EventListener::name = ("MainWaveShower" + widgetName).toStdString();

    askToReplace = [safe = juce::Component::SafePointer<MainWaveShower> (this)] (const juce::File& file, std::function<void (bool)> answer)
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Replace file?",
                                            "\"" + file.getFileName() + "\" exists already. Replace it?",
                                            "Replace", "Cancel", safe.getComponent(),
                                            juce::ModalCallbackFunction::create ([safe, answer] (int result)
                                            {
                                                // The box can outlive the component; its answer is
                                                // then dropped, and so nothing is written.
                                                if (safe != nullptr)
                                                    answer (result != 0);
                                            }));
    };

    reportFailure = [safe = juce::Component::SafePointer<MainWaveShower> (this)] (const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "The kick was not saved",
                                                message, {}, safe.getComponent());
    };
}

MainWaveShower::~MainWaveShower()
{
    // Events can arrive on any thread, so listening ends here, while this class's members still
    // exist.
    stopListening();
}

juce::String MainWaveShower::lengthText (int length, double rate)
{
    // Written as a negation so that a NaN rate is refused along with zero and negative ones. The
    // result below is cut, not rounded: 22050 samples at 44100 give "500ms".
    if (! (rate > 0.0) || length < 0)
        return {};

    return juce::String ((juce::int64) ((double) length * 1000.0 / rate)) + "ms";
}

void MainWaveShower::retryPaintSoon()
{
    // A running timer is left alone, since restarting it on each failed paint would keep pushing
    // the retry back.
    if (! isTimerRunning())
        startTimer (30);
}

void MainWaveShower::timerCallback()
{
    // Stopping first makes the timer fire once; a paint that fails again starts it anew.
    stopTimer();
    repaint();
}

void MainWaveShower::paint (juce::Graphics& g)
{
    if (stopped || ! findSlot)
        return;

    auto* slot = findSlot();

    if (slot == nullptr)
        return;

    // Null unless the slot is a kick slot.
    const auto kick = slot->getKickBuffer();

    if (kick == nullptr)
        return;

    // Path, length and rate are filled under the lock and drawn after it is released, so the lock
    // is not held during the slower stroking.
    juce::Path wave;
    int length = 0;
    double rate = 0.0;

    {
        // The render thread holds the lock only to store a finished render;
        // a display never waits for it.
        const juce::ScopedTryLock tl (kickBufferLock);

        if (! tl.isLocked())
        {
            retryPaintSoon();
            return;
        }

        rate = (double) kick->sampleRate.load();
        // The stored length is capped by the buffer's real size, so the path builder is not told
        // to read past its end.
        length = juce::jmin (kick->length.load(), kick->buffer.getNumSamples());

        if (! (rate > 0.0))
            return;

        wave = WaveformPath::build (getWidth(), getHeight(), length / rate, rate,
                                    kick->buffer.getReadPointer (0), length);
    }

    g.fillAll (juce::Colour (backgroundColour));
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);

    // The wide translucent halo goes first so that the thin opaque line lies on top of it.
    g.setColour (juce::Colour (haloColour));
    g.strokePath (wave, juce::PathStrokeType (2.5f));
    g.setColour (juce::Colour (lineColour));
    g.strokePath (wave, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colour (textColour));
    g.drawText (lengthText (length, rate), getWidth() - 50, 5, 50, 10, juce::Justification::right, false);
}

void MainWaveShower::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || event.mods.isShiftDown() || event.mods.isCtrlDown() || event.mods.isAltDown())
        showSaveMenu();
}

void MainWaveShower::showSaveMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Save to WAV");

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<MainWaveShower> (this)] (int result)
                        {
                            if (result == 1 && safe != nullptr)
                                safe->showSaveDialog();
                        });
}

void MainWaveShower::showSaveDialog()
{
    const juce::File remembered (lastExportFolder);
    // The remembered folder may have been removed since the last export; an empty File is then
    // passed as the start.
    const auto start = lastExportFolder.isNotEmpty() && remembered.isDirectory() ? remembered : juce::File();

    saveChooser.launch ("save as wav file", start, "*.wav",
                        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                        [safe = juce::Component::SafePointer<MainWaveShower> (this)] (const juce::File& chosen)
                        {
                            if (safe != nullptr && chosen != juce::File())
                                safe->saveToChosenFile (chosen);
                        });
}

void MainWaveShower::saveToChosenFile (const juce::File& chosen)
{
    // Stored before the question and the write, so the folder is remembered even if the user
    // declines or the export fails.
    lastExportFolder = chosen.getParentDirectory().getFullPathName();
    // The extension is settled before the existence test, so the question concerns the very file
    // that would be written: "kick" is checked as "kick.wav".
    const auto target = KickWavExport::withWavExtension (chosen);

    // Captures its data by value because the answer may come long after this method has returned.
    const auto write = [safe = juce::Component::SafePointer<MainWaveShower> (this), target] (bool replace)
    {
        if (! replace || safe == nullptr)
            return;

        const auto result = safe->exportKickTo (target);

        if (result.failed() && safe->reportFailure)
            safe->reportFailure (result.getErrorMessage());
    };

    if (target.exists() && askToReplace)
        askToReplace (target, write);
    else
        write (true);
}

juce::Result MainWaveShower::exportKickTo (const juce::File& target)
{
    auto* slot = findSlot ? findSlot() : nullptr;
    const auto kick = slot != nullptr ? slot->getKickBuffer() : nullptr;

    KickWavExport::RenderedKick copy;

    // The kick is copied at this point, after the dialogs, so a render finished while they were
    // open is the one saved. The file is written from the copy, with no need for the live buffer.
    if (kick == nullptr || ! KickWavExport::copyRenderedKick (*kick, copy))
        return juce::Result::fail ("There is no rendered kick to save yet.");

    return KickWavExport::writeWav (copy, target);
}
