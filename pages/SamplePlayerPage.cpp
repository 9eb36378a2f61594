/*
 * Connects a sample slot's voice with the widgets that show and change it: the chooser, the
 * waveform, the play position and the envelope curve. A new sample arrives from the dialog through
 * loadChosenSample or from the chooser through thumpChosen, and both hand it to the voice and then
 * run sampleChanged, which brings the widgets back in line with what the voice holds. Voice and
 * buffers belong to the slot and are looked up again at each use, so code here has to cope with
 * null. Events leave atomic flags behind, and applyPageWork picks them up.
 */
#include "pages/SamplePlayerPage.h"

#include "core/EditorHost.h"
#include "core/ProcessWide.h"
#include "engine/DrumSlot.h"
#include "engine/SamplePlayerVoice.h"
#include "engine/SampleSlotBuffers.h"
#include "engine/ThumpLibrary.h"
#include "engine/ThumpData.h"
#include "engine/instruments/SampleInstrument.h"

namespace
{
    // One sample dialog at a time in the process, whichever page opened it.
    std::atomic<bool> sampleDialogOpen { false };

    // Shared by the waveform, the position display and the curve editor, which lie exactly on top
    // of each other. The area spans x 20 to 440 and y 50 to 150, inside the frame that
    // drawSections draws.
    const juce::Rectangle<int> waveBounds { 20, 50, 420, 100 };

    // An unchanged result counts as success, so choosing the sample that already plays is not
    // reported as a failure.
    bool playable (SampleLoadResult result) noexcept
    {
        return result == SampleLoadResult::loaded || result == SampleLoadResult::unchanged;
    }
}

SamplePlayerPage::SamplePlayerPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : CurvePage (pageContext, pageName, slotIndex, "sample player"),
      sampleChooser ("thumpMultiChoice", std::make_shared<const ThumpList>(), pageContext.captionFont, pageContext.aggregator),
      waveDisplay ("samplePlayerWaveShower", pageContext.aggregator, [this] { return findSlot(); }),
      positionDisplay ([this] { return findSlot(); }),
      sampleDialog (sampleDialogOpen)
{
    // The safe pointer turns null when the page is deleted, and the box is then shown without an
    // associated component.
    reportLoadFailure = [safe = juce::Component::SafePointer<SamplePlayerPage> (this)] (const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "The sample was not loaded",
                                                message, {}, safe.getComponent());
    };

    waveDisplay.setBounds (waveBounds);
    waveDisplay.setSampleLoadedQuery ([this]
    {
        const auto voice = findVoice();
        return voice != nullptr && voice->isLoaded();
    });
    addAndMakeVisible (waveDisplay);

    positionDisplay.setBounds (waveBounds);
    // This display covers the waveform completely. Letting clicks pass through keeps the waveform
    // underneath usable.
    positionDisplay.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (positionDisplay);
    repaintTimer.addComponent (&positionDisplay);

    // The returned pointer addresses the curve area but shares ownership of the whole buffers
    // object, so the buffers stay alive while the editor works on the curve, even if the slot
    // drops them meanwhile.
    curveEditor = std::make_unique<SplineOscillatorEditor> ("SplineOscillatorEditor", aggregator, [this]() -> std::shared_ptr<double>
    {
        const auto buffers = findBuffers();
        return buffers != nullptr ? std::shared_ptr<double> (buffers, buffers->getCurveArea()) : nullptr;
    });
    curveEditor->setBounds (waveBounds);
    // False until a sample is loaded: the editor hands the curve over again later.
    curveEditor->pointsCallback = [this] (double* area)
    {
        auto* drumSlot = findSlot();
        return drumSlot != nullptr && drumSlot->updateSampleEnvelope (area);
    };
    // Added without being shown: updateEnvelopeControls decides on visibility once it has looked
    // at the voice.
    addChildComponent (curveEditor.get());

    placeToneControls (180, 240, { 203, 280 }, { 201, 330 });

    sampleChooser.setParameterArray (context.params);
    sampleChooser.setBounds (155, 160, 150, 15);
    sampleChooser.setListener (this);
    sampleChooser.setEmptyClickCallback ([this] { loadSampleFileOrFolder(); });
    addAndMakeVisible (sampleChooser);

    openButton = std::make_unique<QuonTextButton> ("open", context.captionFont, aggregator, this, false, true, false);
    openButton->setBounds (20, 185, 75, 25);
    addAndMakeVisible (openButton.get());

    envelopeButton = std::make_unique<QuonTextButton> ("amplitude envelope", context.captionFont, aggregator, this, true, true, false);
    envelopeButton->setBounds (105, 185, 200, 25);
    addAndMakeVisible (envelopeButton.get());

    // Both listings, the voice's folder and the remembered path, come before showPlayingSample,
    // because that selects among the listed entries and adds the playing file itself when it finds
    // no match.
    if (const auto voice = findVoice(); voice != nullptr && ! voice->sourceFolder.empty())
        sampleChooser.addWavFilesInFolder (juce::File (juce::String::fromUTF8 (voice->sourceFolder.c_str())));

    reloadRememberedSample();
    showPlayingSample();
    updateEnvelopeControls();
    finishBuild();
}

SamplePlayerPage::~SamplePlayerPage()
{
    // These three widgets refer back to the page as callback target or listener, so they are
    // destroyed in the body, while the page's members still exist.
    beginTeardown();
    releaseSharedParts();
    openButton.reset();
    envelopeButton.reset();
    curveEditor.reset();
}

// The shared pointer keeps the voice alive for as long as the caller holds it. Null means that
// there is no slot or that the slot has no sample voice.
std::shared_ptr<SamplePlayerVoice> SamplePlayerPage::findVoice() const
{
    auto* drumSlot = findSlot();
    return drumSlot != nullptr ? drumSlot->getSamplePlayerVoice() : nullptr;
}

std::shared_ptr<SampleSlotBuffers> SamplePlayerPage::findBuffers() const
{
    auto* drumSlot = findSlot();
    const auto objects = drumSlot != nullptr ? SampleInstrument::objectsOf (*drumSlot) : nullptr;
    return objects != nullptr ? objects->buffers : nullptr;
}

void SamplePlayerPage::prepareToClose()
{
    // Set before the widgets are switched off: updateEnvelopeControls tests this flag, so a late
    // update cannot make the curve editor visible again.
    closing = true;
    waveDisplay.setEnabled (false);
    curveEditor->setEnabled (false);
    curveEditor->setVisible (false);
}

void SamplePlayerPage::closedWhilePainting()
{
    waveDisplay.setStopped (true);
    waveDisplay.setVisible (false);
}

void SamplePlayerPage::drawSections (juce::Graphics& g)
{
    drawSectionFrame (g, 10.0f, 10.0f, 440.0f, 210.0f, 5.0f, "sample", false, 0.0f);
    drawToneCaptions (g);
}

void SamplePlayerPage::updateEnvelopeControls()
{
    // Message thread only: other threads leave it to the page's next tick.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        // The flag goes up before the request, so that the work finds it set whenever it runs.
        envelopeUpdatePending = true;
        requestPendingWork();
        return;
    }

    // Cleared before the voice is read. A request from another thread during the update sets the
    // flag again and leads to another pass instead of being lost.
    envelopeUpdatePending = false;
    const auto voice = findVoice();
    const bool loaded = voice != nullptr && voice->isLoaded();
    const bool on = voice != nullptr && voice->isEnvelopeEnabled();

    envelopeButton->setEnabled (loaded);
    envelopeButton->setToggleState (on);
    envelopeButton->resetMouseState();
    // The curve needs a loaded sample and an enabled envelope. A loaded sample with the envelope
    // off leaves the button usable and the curve hidden; without a voice the button is disabled
    // and shown as off.
    curveEditor->setVisible (loaded && on && ! closing);
    curveEditor->repaint();
    envelopeButton->repaint();
}

void SamplePlayerPage::reloadRememberedSample()
{
    if (context.host == nullptr)
        return;

    // After a folder /kits is loaded, this path and lastSampleFolder are both /kits and nothing is
    // added. After /kits/a.wav the path is the file while lastSampleFolder is /kits, so the file
    // is listed.
    const auto path = context.host->sharedState().getLastOpenedSampleFileOrDir();

    // A loaded folder is listed from the voice's folder instead; a file
    // already listed stays listed once.
    if (! path.empty() && ! juce::String::fromUTF8 (path.c_str()).equalsIgnoreCase (lastSampleFolder))
        sampleChooser.addUserFileOrFolder (path);
}

void SamplePlayerPage::showPlayingSample()
{
    const auto voice = findVoice();

    if (voice == nullptr || ! voice->isLoaded())
    {
        sampleChooser.rebuildChoiceTexts();
    }
    else
    {
        const auto playing = voice->getSample();

        // A sample from a file the chooser does not list yet (a state loaded
        // while the page was closed) is listed first.
        if (! playing.path.empty() && ! sampleChooser.selectByPath (playing.path))
            sampleChooser.addUserFileOrFolder (playing.path);

        // The texts are rebuilt after a possible addition and before the final selection. A sample
        // without a path, or one whose path is still not found, is selected by its display name.
        sampleChooser.rebuildChoiceTexts();

        if (playing.path.empty() || ! sampleChooser.selectByPath (playing.path))
            sampleChooser.selectByName (playing.getDisplayName());
    }

    if (sampleChooser.getEntries().size() == 0)
        sampleChooser.setEmptyText ("please load a sample");
}

void SamplePlayerPage::loadSampleFileOrFolder()
{
    // The remembered folder is used only if it is an absolute path that still exists; otherwise
    // the dialog starts in the user's home directory.
    const juce::File remembered (lastSampleFolder);
    const auto start = lastSampleFolder.isNotEmpty() && juce::File::isAbsolutePath (lastSampleFolder) && remembered.exists()
                           ? remembered
                           : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    sampleDialog.launch ("Please select file (.wav) or folder you want to open", start, "*.wav;*.WAV;*.Wav",
                         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectDirectories,
                         [safe = juce::Component::SafePointer<SamplePlayerPage> (this)] (const juce::File& chosen)
                         {
                             // The page may have been deleted while the dialog was open.
                             if (safe == nullptr)
                                 return;

                             // An empty File means that nothing was chosen. The refresh then puts
                             // the chooser back on the sample that plays.
                             if (chosen != juce::File())
                                 safe->loadChosenSample (chosen);
                             else
                                 safe->sampleChanged();
                         });
}

void SamplePlayerPage::loadChosenSample (const juce::File& chosen)
{
    const auto voice = findVoice();
    const auto path = chosen.getFullPathName().toStdString();
    // Doubles as the result: text left empty means that the sample was taken, and the path is
    // remembered only then.
    juce::String refusal;

    if (voice == nullptr)
    {
        refusal = "This slot plays no samples yet.";
    }
    else if (chosen.isDirectory())
    {
        const auto files = ThumpChooserEntries::wavFilesIn (chosen);
        juce::File played;

        // The folder's files replace the listed ones only once one of them
        // plays: the first by name that can be read.
        for (const auto& file : files)
        {
            const auto filePath = file.getFullPathName().toStdString();

            // The attempt itself decides whether a file is readable. With a.wav unreadable and
            // b.wav fine, b.wav plays and a following c.wav is never tried.
            if (playable (voice->setSample (ThumpData (nullptr, 0, ThumpData::fileNameWithoutExtension (filePath), filePath))))
            {
                played = file;
                break;
            }
        }

        // The empty folder is tested first because it leaves played unset too and would otherwise
        // get the message about unreadable files.
        if (files.empty())
        {
            refusal = "\"" + chosen.getFileName() + "\" holds no WAV file.";
        }
        else if (played == juce::File())
        {
            refusal = "No WAV file in \"" + chosen.getFileName() + "\" could be read.";
        }
        else
        {
            sampleChooser.addUserFileOrFolder (path);
            sampleChooser.selectByPath (played.getFullPathName().toStdString());
            lastSampleFolder = chosen.getFullPathName();

            // The folder is noted in each of the slot's voices, since the constructor reads it
            // from a voice to list the same files when the page is opened again.
            if (const auto objects = SampleInstrument::objectsOf (*findSlot()))
                for (auto& linked : objects->voices)
                    linked->sourceFolder = path;
        }
    }
    else if (! playable (voice->loadSampleFile (path)))
    {
        refusal = "\"" + chosen.getFileName() + "\" could not be read as a WAV file.";
    }
    else
    {
        sampleChooser.addUserFileOrFolder (path);
        sampleChooser.selectByPath (path);
        // The dialog starts from a folder, so the parent is kept here: /kits for /kits/a.wav. The
        // shared state below gets the file's own path.
        lastSampleFolder = chosen.getParentDirectory().getFullPathName();
    }

    if (refusal.isNotEmpty())
    {
        // Calling an empty std::function throws, and this public member can be replaced or
        // cleared.
        if (reportLoadFailure)
            reportLoadFailure (refusal);
    }
    else if (context.host != nullptr)
    {
        context.host->sharedState().setLastOpenedSampleFileOrDir (path);
    }

    // Runs after a refusal as well, so that the chooser returns to what the slot still plays.
    sampleChanged();
}

// Reached after a load, a refusal, a dismissed dialog and a chooser pick. It therefore reads the
// state again from the voice and assumes nothing about what changed.
void SamplePlayerPage::sampleChanged()
{
    slotSoundChanged();

    // The envelope is handed to the slot again, for the new sample's length.
    curveEditor->pointsChanged();
    showPlayingSample();
    updateEnvelopeControls();
    waveDisplay.repaint();
}

void SamplePlayerPage::thumpChosen (ThumpChooserMultiChoice*)
{
    const auto voice = findVoice();

    if (voice == nullptr)
        return;

    const auto wanted = sampleChooser.getSelectedThump();

    if (! playable (voice->setSample (wanted)))
    {
        // The slot keeps what it played, and the chooser shows that again.
        sampleChooser.removeUserEntry (sampleChooser.getChoiceIndex());

        if (reportLoadFailure)
            reportLoadFailure ("\"" + juce::String (wanted.getDisplayName()) + "\" could not be read as a WAV file.");
    }

    if (aggregator != nullptr)
        aggregator->publishGuarded (kEventParameterChanged, 0, false);

    // A closing page skips the refresh; the voice already has its sample by then.
    if (! closing && ! isClosed())
        sampleChanged();
}

void SamplePlayerPage::textButtonClicked (QuonTextButton* button)
{
    if (button == openButton.get())
    {
        loadSampleFileOrFolder();
    }
    else if (button == envelopeButton.get())
    {
        // The button has already toggled, and its state is copied to the voice. The update below
        // reads it back, so a click without a voice falls back to off.
        if (const auto voice = findVoice())
            voice->setEnvelopeEnabled (button->getToggleState());
    }

    updateEnvelopeControls();
    repaint();
}

void SamplePlayerPage::onEvent (int id, int value)
{
    if (! built || closing || isDestroying())
        return;

    // A state load also brings a new remembered path and sample. The request below serves both
    // flags, which is why this one is set first.
    if (id == kEventStateLoaded)
        rememberedSamplePending = true;

    if (id == kEventStateLoaded || id == kEventRefreshGui)
    {
        envelopeUpdatePending = true;
        requestPendingWork();
    }

    CurvePage::onEvent (id, value);
}

void SamplePlayerPage::applyPageWork()
{
    CurvePage::applyPageWork();

    if (closing || isClosed())
        return;

    // Reading and clearing in one step keeps a state load that arrives during this work for the
    // next pass.
    if (rememberedSamplePending.exchange (false))
    {
        reloadRememberedSample();
        showPlayingSample();
    }

    // Only read here, because updateEnvelopeControls clears the flag itself.
    if (envelopeUpdatePending.load())
        updateEnvelopeControls();
}
