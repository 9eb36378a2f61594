/*
 * Builds and runs the kick page: knobs, toggles, the thump chooser and two wave displays over a
 * cached background. The constructor lays everything out, and onEvent ignores events until built
 * is set near its end. Later events become flags; applyPageWork turns them into toggle refreshes
 * and queued wave redraws, and paint redraws the background and follows the playing thump. A thump
 * picked from the list or the file dialog goes through loadSelectedThump, which hands it to the
 * slot's player and on failure returns the chooser to what the slot plays. Once hidePage has run,
 * events, ticks and paints stop at the hidden flag.
 */
#include "pages/MainGuiPage.h"

#include "core/EditorHost.h"
#include "core/ProcessWide.h"
// Before the kick's parameter names, whose global enumerators the group bus's
// own names would otherwise shadow.
#include "engine/KalvoSynthesizer.h"

#include "engine/Distortion.h"
#include "engine/DrumSlot.h"
#include "engine/KalvoVoice.h"
#include "engine/ThumpLibrary.h"
#include "engine/ThumpPlayer.h"
#include "pages/KickValueText.h"
#include "widgets/EditorImages.h"

namespace
{
    // One thump dialog at a time in the process, whichever kick page opened it.
    std::atomic<bool> thumpDialogOpen { false };

    constexpr int delayedRefreshId = 1;

    std::vector<juce::String> distortionTexts()
    {
        const auto& names = distortionTypeNames();
        return { names.begin(), names.end() };
    }
}

MainGuiPage::MainGuiPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : SectionPage (pageContext, pageName, slotIndex),
      slotParams (pageContext.params != nullptr ? pageContext.params + slotIndex * 50 : nullptr),
      parameterShower ("parameterShowerMainGuiPage", pageContext.titleFont),
      thumpChooser ("thumpMultiChoice", ThumpLibrary::getKickThumps(), pageContext.captionFont, pageContext.aggregator),
      thumpWaveShower ("thumpWaveShower", pageContext.aggregator, [this] { return findSlot(); }, slotParams),
      mainWaveShower ("mainWaveShower", pageContext.aggregator, [this] { return findSlot(); }),
      thumpDialog (thumpDialogOpen)
{
    // Held until the constructor ends; the destructor takes the same lock before it takes the page
    // apart.
    const juce::ScopedLock kl (kickPageLock);

    background = juce::Image (juce::Image::ARGB, pageWidth, pageHeight, true);

    // The callback keeps a SafePointer rather than this, so it never passes a dangling parent to
    // the message box: after the page is gone the pointer yields null. Callers test the function
    // before they call it, so it may also be empty.
    reportLoadFailure = [safe = juce::Component::SafePointer<MainGuiPage> (this)] (const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "The thump was not loaded",
                                                message, {}, safe.getComponent());
    };

    // The page's widgets are added before parameterShower because a child added later is drawn in
    // front; the value text then appears over the knobs. The display ignores the mouse, so the
    // knobs beneath it can still be turned.
    layoutPage();

    parameterShower.setBounds (50, 100, 360, 45);
    parameterShower.setInterceptsMouseClicks (false, false);
    parameterShower.setForwardTarget (this);
    addAndMakeVisible (parameterShower);
    setParameterDisplay (&parameterShower);
    repaintTimer.addComponent (&parameterShower);
    repaintTimer.startTimer (40);

    logo = std::make_shared<LogoComponent> ("Quon Audio\nTymba", &repaintTimer, slot,
                                            context.host != nullptr ? &context.host->sharedState().slotLayout : nullptr,
                                            aggregator, context.titleFont, context.captionFont);
    logo->setBounds (200, 410, 220, 80);
    addAndMakeVisible (logo.get());

    // From here on events can arrive while the constructor is still running. onEvent drops them
    // until built is set.
    if (aggregator != nullptr)
        for (const int id : { kEventParameterChanged, kEventRefreshGui, kEventStateLoaded, kEventParameterEdited,
                              kEventKickBufferChanged })
            aggregator->subscribe (id, this);

    // The remembered file or folder is listed first, so that showPlayingThump may find the playing
    // thump's path among its entries and need not add it.
    addRememberedThump();
    showPlayingThump();

    // The slot may have started rendering just now.
    waveRefreshUntil = juce::Time::getMillisecondCounterHiRes() + renderSettleMilliseconds;

    // The delayed wave refresh needs a tick of its own pace.
    startTimer (100);

    parameterShower.showText ("kick");

    // Taken before built is set, because showParameterValue measures its quiet time from this
    // moment as soon as built is true.
    constructionTime = juce::Time::getMillisecondCounterHiRes();
    built = true;
    this->name = "MainGuiPage" + pageName.toStdString();
}

MainGuiPage::~MainGuiPage()
{
    // Teardown is announced before anything is dismantled: onEvent tests isDestroying and sets no
    // more flags from here on.
    beginTeardown();

    const juce::ScopedLock kl (kickPageLock);
    hidePage();

    // Nothing waits for the kick render here: the displays read the render's
    // result only while they paint, and they are stopped now.
    removeSliderListeners();
    // The timer knows parameterShower and was handed to the logo, so it is emptied before the logo
    // is released.
    repaintTimer.stopAndClear();
    // parameterShower is a member of this class and is destroyed before the base class part, which
    // must not keep a pointer to it.
    setParameterDisplay (nullptr);

    if (logo != nullptr)
        removeChildComponent (logo.get());

    logo.reset();
    openButton.reset();
    deleteWidgets();
    lockToNoteButton.reset();
    invertPhaseButton.reset();
}

void MainGuiPage::layoutPage()
{
    // x and y are the top-left corner in page pixels. Of all the knobs in the two tables the env
    // knob alone is bipolar; its value text has a fade-out and a fade-in side.
    struct KnobPlace
    {
        int x, y, position;
        const char* caption;
        int size;
        bool bipolar;
    };

    // In the order they are built: the body and sub/fm sections, then (after
    // the toggles, the thump display, chooser and "open") thump, noise and
    // distortion.
    static constexpr KnobPlace bodyKnobs[] = {
        { 42, 60, kStartPitch, "start pitch", 50, false }, { 42, 130, kEndPitch, "end pitch", 50, false },
        { 137, 65, kPhaseMod, "pm", 30, false },           { 137, 105, kSubTune, "tune", 30, false },
        { 137, 145, kSubMix, "sub mix", 30, false },       { 137, 185, kSubEnvelope, "env", 30, true },
        { 127, 250, kPitchShape, "pitch shape", 50, false }, { 42, 235, kPitchSpeed, "pitch speed", 50, false },
        { 42, 305, kTime, "time", 50, false },             { 42, 375, kClick, "click", 50, false },
    };

    // The distortion knob has no caption of its own, since the type choice sits right below it:
    // the knob ends at y = 325 + 50 = 375, where the choice begins.
    static constexpr KnobPlace thumpAndNoiseKnobs[] = {
        { 232, 190, kThumpVolume, "volume", 50, false }, { 232, 260, kThumpLength, "length", 50, false },
        { 232, 330, kThumpColor, "color", 50, false },   { 362, 50, kNoiseVolume, "volume", 50, false },
        { 362, 120, kNoiseLength, "length", 50, false }, { 362, 190, kNoiseColor, "color", 50, false },
        { 362, 325, kDist, "", 50, false },
    };

    // Index of the slot's first parameter in the whole array: slot 2 starts at 100. slotParams
    // points at the same element, so it is indexed by position alone, without this base.
    const int base = slot * 50;
    // addAndMakeVisible does not take ownership, so the returned unique_ptr has to be stored in a
    // member for the button to stay on the page.
    const auto toggle = [this] (const char* text, juce::Rectangle<int> bounds)
    {
        auto button = std::make_unique<QuonTextButton> (text, context.captionFont, aggregator, this, true, true, false);
        button->setBounds (bounds);
        addAndMakeVisible (button.get());
        return button;
    };

    for (const auto& k : bodyKnobs)
        addKnob (k.x, k.y, k.position, k.caption, k.size, 0, k.bipolar, base);

    lockToNoteButton = toggle ("lock to note", { 25, 200, 85, 25 });
    invertPhaseButton = toggle ("invert phase", { 25, 445, 90, 25 });
    // Runs after both toggles exist, because refreshToggles skips a button that is still null and
    // would leave it out of step with its parameter.
    refreshToggles();

    thumpWaveShower.setBounds (210, 50, 100, 70);
    thumpWaveShower.setChooser (&thumpChooser);
    addAndMakeVisible (thumpWaveShower);

    // The chooser receives the whole parameter array, while the thump wave display was constructed
    // with the slot's own block.
    thumpChooser.setParameterArray (context.params);
    thumpChooser.setListener (this);
    thumpChooser.setBounds (210, 130, 100, 15);
    addAndMakeVisible (thumpChooser);

    openButton = std::make_unique<QuonTextButton> ("open", context.captionFont, aggregator, this, false, true, false);
    openButton->setBounds (220, 155, 75, 25);
    addAndMakeVisible (openButton.get());

    for (const auto& k : thumpAndNoiseKnobs)
        addKnob (k.x, k.y, k.position, k.caption, k.size, 0, k.bipolar, base);

    const auto distortions = distortionTexts();
    addMultiChoice (363, 375, 50, kDistType, distortions, distortions, base);

    addSlider (345, 290, kEqLow, "kEqLow", true, 0, 100, base);
    addSlider (345, 300, kEqMid, "kEqMid", true, 0, 100, base);
    addSlider (345, 310, kEqHigh, "kEqHigh", true, 0, 100, base);

    mainWaveShower.setBounds (10, 490, 440, 100);
    addAndMakeVisible (mainWaveShower);
}

// Looks the slot up at each call and gives null without a synthesizer. The wave displays hold a
// callback to this method instead of a slot pointer.
DrumSlot* MainGuiPage::findSlot() const
{
    return context.synthesizer != nullptr ? &context.synthesizer->getDrumSlot (slot) : nullptr;
}

void MainGuiPage::slotSoundChanged()
{
    if (context.synthesizer != nullptr)
        context.synthesizer->parametersChanged (slot);
}

// Returns null when there is no slot or the slot holds another instrument than a kick, and callers
// then do nothing. The shared pointer keeps the player alive while a caller works with it.
std::shared_ptr<ThumpPlayer> MainGuiPage::thumpPlayer() const
{
    auto* drumSlot = findSlot();
    return drumSlot != nullptr && drumSlot->getType() == kKick ? drumSlot->getThumpPlayer() : nullptr;
}

// Copies the stored parameters into the buttons. Anything above 0 counts as on, so 0.3 shows as
// pressed.
void MainGuiPage::refreshToggles()
{
    if (slotParams == nullptr)
        return;

    if (invertPhaseButton != nullptr)
        invertPhaseButton->setToggleState (slotParams[kInvertPhase].load() > 0.0);

    if (lockToNoteButton != nullptr)
        lockToNoteButton->setToggleState (slotParams[kLockToNote].load() > 0.0);
}

void MainGuiPage::hidePage()
{
    // Closed is set first: queueWaveRefresh and the refresh event in onEvent test it before they
    // set the two flags cleared below.
    setClosed (true);
    waveRefreshPending = false;
    backgroundDirty = false;
    clearCallbacks();
    setVisible (false);
    // The displays are stopped before they are hidden, and paint stops them again should a closed
    // page still be painted.
    thumpWaveShower.setStopped (true);
    mainWaveShower.setStopped (true);
    thumpWaveShower.setVisible (false);
    removeChildComponent (&thumpWaveShower);
    hidden = true;
}

// Draws into the cached image without clearing it; paint does that just before the call.
void MainGuiPage::renderBackground()
{
    juce::Graphics g (background);
    drawInstrumentPageBackground (g, pageWidth, pageHeight);

    drawSectionFrame (g, 10.0f, 10.0f, 180.0f, 470.0f, 5.0f, "body", false, 0.0f);
    // This frame lies inside the body frame (x 120 to 180 within 10 to 190), so it is drawn after
    // it.
    drawSectionFrame (g, 120.0f, 40.0f, 60.0f, 200.0f, 5.0f, "sub/fm", true, 0.0f);
    drawSectionFrame (g, 200.0f, 10.0f, 120.0f, 405.0f, 5.0f, "thump", false, 0.0f);
    drawSectionFrame (g, 330.0f, 10.0f, 120.0f, 260.0f, 5.0f, "noise", false, 0.0f);

    g.setColour (schemeColour (ColourScheme::text));

    if (context.captionFont != nullptr)
        g.setFont (*context.captionFont);

    // The caption ends at y = 289, one pixel above the first of the three EQ sliders at 290.
    g.drawFittedText ("warm eq", 345, 279, 100, 10, juce::Justification::centredLeft, 1);
    drawSliderLabel (g, kEqLow, "l");
    drawSliderLabel (g, kEqMid, "m");
    drawSliderLabel (g, kEqHigh, "h");
}

void MainGuiPage::paint (juce::Graphics& g)
{
    if (hidden || isClosed())
    {
        thumpWaveShower.setStopped (true);
        mainWaveShower.setStopped (true);
        return;
    }

    // Cleared before the drawing, so that a refresh event arriving meanwhile marks the image dirty
    // again instead of being lost.
    if (backgroundDirty.exchange (false))
    {
        background.clear (background.getBounds());
        renderBackground();
    }

    g.drawImageAt (background, 0, 0);

    // Taking the flag down first gives one round of display repaints per request; a repaint asked
    // for here would otherwise lead to another at the next paint. This is also where the chooser
    // catches up with a thump that changed elsewhere.
    if (waveRefreshPending.exchange (false))
    {
        thumpWaveShower.repaint();
        mainWaveShower.repaint();
        showPlayingThump();
    }
}

// One modifier key or the right button is enough to open the menu; a plain left click on the page
// itself does nothing.
void MainGuiPage::mouseDown (const juce::MouseEvent& event)
{
    if (event.mods.isShiftDown() || event.mods.isCtrlDown() || event.mods.isAltDown() || event.mods.isRightButtonDown())
        showSettingsMenu();
}

void MainGuiPage::showParameterValue (int position, float value)
{
    // Widgets that take their values from the parameters during and shortly after the build would
    // otherwise replace the "kick" text.
    if (! built || juce::Time::getMillisecondCounterHiRes() - constructionTime < quietMillisecondsAfterBuild
        || slotParams == nullptr)
        return;

    // Maps an index to its position in the block, negative ones included: 108 becomes 8 and -1
    // becomes 49.
    position = ((position % 50) + 50) % 50;

    // A choice shows the name of its menu entry. With an empty name the code falls through to the
    // formatted number.
    if (auto* choice = getChoice (position))
    {
        if (const auto text = choice->getCurrentMenuText(); text.isNotEmpty())
        {
            parameterShower.showText (text);
            return;
        }
    }

    parameterShower.showText (KickValueText::format (position, value, slotParams, currentSampleRateFloat.load()));
}

// Requests a redraw in three ways: at the next paint through waveRefreshPending, at each tick
// until waveRefreshUntil, and once more after 100 ms. Each call moves the deadline forward, so the
// displays keep following while a knob is being turned.
void MainGuiPage::queueWaveRefresh()
{
    if (hidden || isClosed())
        return;

    waveRefreshPending = true;
    repaint();

    // The kick renders again at the next block and once more about 2.25 s
    // later, and tells nobody when it is done: the displays are redrawn at
    // each tick until the second render must have finished.
    waveRefreshUntil = juce::Time::getMillisecondCounterHiRes() + renderSettleMilliseconds;

    // A burst of changes collapses into one refresh once the render had time.
    callAfterDelay ([safe = juce::Component::SafePointer<MainGuiPage> (this)]
    {
        // The page may be gone or hidden by the time the delay ends, so both are tested before it
        // is touched.
        if (safe != nullptr && ! safe->hidden)
        {
            safe->waveRefreshPending = true;
            safe->repaint();
        }
    }, 100, delayedRefreshId);
}

void MainGuiPage::sliderValueChanged (juce::Slider* slider)
{
    // The base handles the change first. The two direct repaints answer at once, and the queued
    // refresh follows the render, which finishes later.
    SectionPage::sliderValueChanged (slider);
    thumpWaveShower.repaint();
    mainWaveShower.repaint();
    queueWaveRefresh();
}

void MainGuiPage::redrawWaveDisplays()
{
    queueWaveRefresh();
}

// The cases set flags and leave the widgets alone; applyPageWork and paint pick the flags up on
// the message thread. Several events between two ticks therefore cost one redraw.
void MainGuiPage::onEvent (int id, int value)
{
    if (! built || hidden || isDestroying())
        return;

    const int base = slot * 50;

    switch (id)
    {
        case kEventParameterChanged:
            waveRedrawRequested = true;
            break;

        case kEventRefreshGui:
            // This return also skips the base handler, so a closed page ignores the refresh
            // altogether. The other events still reach the base while the page is closed but not
            // hidden.
            if (isClosed())
                return;

            waveRedrawRequested = true;
            backgroundDirty = true;

            // With value 0 the background and the waves are redrawn, but the toggles are not read
            // again.
            if (value >= 1)
                togglesPending = true;
            break;

        case kEventKickBufferChanged:
            waveRedrawRequested = true;
            break;

        case kEventStateLoaded:
            rememberedThumpPending = true;
            togglesPending = true;
            waveRedrawRequested = true;
            break;

        // Edits at positions 0 to 45 of this slot redraw the waves: for slot 2 the base is 100, so
        // parameter 145 does and 146 does not.
        case kEventParameterEdited:
            // The base writes the choice's value on the message thread.
            if (ownsParameter (value) && value - base <= 45)
                waveRedrawRequested = true;
            break;

        default:
            break;
    }

    // The common work: widget refreshes, choice edits written on the message
    // thread, repaint requests.
    SectionPage::onEvent (id, value);
    handleLookChanged (id, value);
}

void MainGuiPage::applyPageWork()
{
    SectionPage::applyPageWork();

    if (hidden || isClosed())
        return;

    // After a state load the remembered entry is listed here, before the wave redraw below leads
    // to the paint in which showPlayingThump selects the playing thump.
    if (rememberedThumpPending.exchange (false))
        addRememberedThump();

    if (togglesPending.exchange (false))
    {
        refreshToggles();
        repaint();
    }

    if (waveRedrawRequested.exchange (false))
        redrawWaveDisplays();

    // Tested after the requests above, because redrawWaveDisplays moves the deadline and the new
    // one then counts in this same tick.
    if (juce::Time::getMillisecondCounterHiRes() < waveRefreshUntil)
    {
        thumpWaveShower.repaint();
        mainWaveShower.repaint();
    }
}

void MainGuiPage::addRememberedThump()
{
    if (context.host == nullptr)
        return;

    const auto remembered = context.host->sharedState().getLastOpenedThumpFileOrDir();

    // The folder picked in this page's own dialog is already in the chooser, so it is not added
    // again. The stored path is UTF-8 and is converted for the comparison.
    if (remembered.empty() || juce::String::fromUTF8 (remembered.c_str()) == rememberedThumpFolder)
        return;

    // Adding the same file again lists it once.
    thumpChooser.addUserFileOrFolder (remembered);
}

// Makes the chooser follow the slot and leaves the player unchanged. Without a kick player the
// selection stays as it is.
void MainGuiPage::showPlayingThump()
{
    const auto player = thumpPlayer();

    if (player == nullptr)
        return;

    auto playing = player->getThumpData();

    if (! playing.path.empty())
    {
        // A thump from a file the chooser does not list (a state loaded
        // while the page was closed) is listed first.
        if (! thumpChooser.selectByPath (playing.path))
        {
            thumpChooser.addUserFileOrFolder (playing.path);
            thumpChooser.selectByPath (playing.path);
        }
    }
    else
    {
        // A thump without a path did not come from a file, so its name is all there is to find it
        // by.
        thumpChooser.selectByName (playing.getName());
    }
}

// Hands the chooser's selection to the slot's player. Returns true when the player accepted it,
// and false both when there is no kick player and when loading failed; the second case alone is
// reported to the user.
bool MainGuiPage::loadSelectedThump()
{
    const auto player = thumpPlayer();

    if (player == nullptr)
        return false;

    // Kept in a local of its own, because the message below still needs the name after the entry
    // has been removed from the list.
    const auto wanted = thumpChooser.getSelectedThump();

    if (player->setThump (wanted))
        return true;

    // The slot keeps playing what it played, and the chooser shows that: an
    // entry that cannot be read is taken out of the list.
    thumpChooser.removeUserEntry (thumpChooser.getChoiceIndex());
    // Must follow the removal: until then the chooser's index still points at the entry that
    // failed. Selecting the playing thump first would remove that one instead.
    showPlayingThump();

    if (reportLoadFailure)
        reportLoadFailure ("\"" + juce::String (wanted.getDisplayName()) + "\" could not be read as a WAV file.");

    return false;
}

void MainGuiPage::thumpChosen (ThumpChooserMultiChoice*)
{
    // The result is not needed here. After a failure the chooser has already gone back to the
    // playing thump, and the refresh below is harmless.
    loadSelectedThump();

    if (! hidden)
        waveRefreshPending = true;

    if (aggregator != nullptr)
        aggregator->publishGuarded (kEventParameterChanged, 0, false);

    slotSoundChanged();

    if (! hidden && ! isClosed())
    {
        thumpWaveShower.repaint();
        mainWaveShower.repaint();
    }
}

void MainGuiPage::textButtonClicked (QuonTextButton* button)
{
    if (button == openButton.get())
    {
        // The choice is handled in the dialog's callback, which loads the thump and tells the
        // synthesizer.
        openThumpFile();
        waveRefreshPending = true;
    }
    else if (button == invertPhaseButton.get() || button == lockToNoteButton.get())
    {
        const int position = button == invertPhaseButton.get() ? kInvertPhase : kLockToNote;
        // The parameter is written before the synthesizer is told, so that the slot finds the new
        // value when it reacts.
        writeUserValue (position, button->getToggleState() ? 1.0 : 0.0);
        slotSoundChanged();
    }

    mainWaveShower.repaint();
}

void MainGuiPage::openThumpFile()
{
    const juce::File remembered (rememberedThumpFolder);
    // Starts in the folder picked last time if it still exists, else in the user's home directory.
    const auto start = rememberedThumpFolder.isNotEmpty() && remembered.isDirectory()
                           ? remembered
                           : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    thumpDialog.launch ("Please select file (.wav) or folder you want to open", start, "*.wav;*.WAV;*.Wav",
                        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                            | juce::FileBrowserComponent::canSelectDirectories,
                        [safe = juce::Component::SafePointer<MainGuiPage> (this)] (const juce::File& chosen)
                        {
                            // The page can be closed while the dialog is still open.
                            if (safe == nullptr)
                                return;

                            // An empty File means that the dialog was cancelled.
                            if (chosen != juce::File())
                                safe->loadChosenThump (chosen);

                            // Confirmed or not, the slot renders again.
                            safe->slotSoundChanged();
                        });
}

void MainGuiPage::loadChosenThump (const juce::File& chosen)
{
    const auto path = chosen.getFullPathName().toStdString();
    thumpChooser.addUserFileOrFolder (path);

    // A folder, but not a single file, becomes the starting point of the next dialog.
    if (chosen.isDirectory())
        rememberedThumpFolder = chosen.getFullPathName();

    // The path must be added before it can be selected. If it still cannot be found, the chooser
    // returns to the playing thump and nothing is remembered.
    if (! thumpChooser.selectByPath (path))
    {
        // A folder without WAV files, or a file that is gone.
        showPlayingThump();

        if (reportLoadFailure)
            reportLoadFailure ("\"" + chosen.getFileName() + "\" holds no WAV file.");

        return;
    }

    // loadSelectedThump stands first so that it runs for folders too. A folder is remembered even
    // if its selected thump fails to load, whereas a single file is remembered only after it has
    // loaded.
    if (loadSelectedThump() || chosen.isDirectory())
        if (context.host != nullptr)
            context.host->sharedState().setLastOpenedThumpFileOrDir (path);

    queueWaveRefresh();
}
