/*
 * Arranges the step grid, pattern keys and playback controls on one page and ties them to the
 * shared state and the synthesizer. User actions write the settings straight to the state, and
 * some also tell the synthesizer what to play. In the other direction, events set a flag and
 * applyPageWork copies the stored settings back into the controls. The backdrop and frame are
 * drawn into an image that paint reuses until it is marked dirty. The grid keeps its own event
 * subscription and reloads its steps itself.
 */
#include "pages/SequencerPage.h"

#include "pages/PageBackdrop.h"
#include "pages/SettingsCorner.h"

#include "core/ChoiceValue.h"
#include "core/EditorHost.h"
#include "core/ProcessWide.h"
#include "core/SharedState.h"
#include "engine/KalvoSynthesizer.h"
#include "widgets/EditorImages.h"

SequencerPage::SequencerPage (const PageContext& pageContext, std::function<void()> closedCallback)
    : GuiPage (pageContext, "SequencerPage"),
      grid (pageContext),
      autoplayButton ("autoplay", pageContext.captionFont, pageContext.aggregator, this, true, true, false),
      copyButton ("copy pattern", pageContext.captionFont, pageContext.aggregator, this, false, true, false),
      pasteButton ("paste pattern", pageContext.captionFont, pageContext.aggregator, this, false, true, false),
      onClosed (std::move (closedCallback)),
      sequencerModeButton ("sequencer mode", pageContext.captionFont, pageContext.aggregator, this, true, true, true),
      mainPageButton ("main page", pageContext.captionFont, pageContext.aggregator, this, false, true, true)
{
    name = "SequencerPage";
    setOpaque (true);

    // Each page lays itself out from its own grid: two pages of two instances
    // with different kits do not share a top.
    sequencerBoxHeight = grid.getGridHeight() + 100;
    // Centres the box in the 600 pixel high page. With one hi-hat the grid is 325 high, the box
    // 425, and the top (600 - 425) / 2 = 87 after integer division.
    sequencerTop = (600 - sequencerBoxHeight) / 2;
    const int top = sequencerTop;

    grid.setBounds (165, top + 40, 540, grid.getGridHeight());
    addAndMakeVisible (grid);

    auto* state = shared();
    autoplayButton.setBounds (715, top + 40, 100, 40);
    autoplayButton.setToggleState (state != nullptr && state->sequencerAutoplay.load());
    copyButton.setBounds (715, top + 90, 100, 40);
    pasteButton.setBounds (715, top + 140, 100, 40);
    // Stays disabled until something has been copied, because pastePattern does not check for that
    // itself.
    pasteButton.setEnabled (false);

    for (auto* button : { &autoplayButton, &copyButton, &pasteButton })
        addAndMakeVisible (button);

    if (aggregator != nullptr)
        aggregator->subscribe (kEventStateLoaded, this);

    const std::vector<juce::String> modes { "one shot", "loop" };
    playModeChooser = addCallbackMultiChoice (top + 190, modes, modes,
                                              [this] (MultiChoice* chooser)
                                              {
                                                  // The state is looked up at each change, and without
                                                  // a host the choice is dropped. The stored index
                                                  // follows the order of modes: 0 is one shot, 1 is
                                                  // loop.
                                                  if (auto* s = shared())
                                                      s->sequencerLoopMode = ChoiceValue::toIndex (chooser->getValue());
                                              });
    playModeChooser->setBounds (725, top + 190, 80, 15);
    playModeChooser->setChoiceIndex (state != nullptr ? state->sequencerLoopMode.load() : 0);

    shuffleKnob = addCallbackKnob (185, top + 40, "shuffle", false, state != nullptr ? state->sequencerShuffle.load() : 0.0f,
                                   35, 0,
                                   [this] (QuonJuceKnob* knob)
                                   {
                                       // Stored as the knob gives it, without the factor of two
                                       // the chance knobs of the grid use.
                                       if (auto* s = shared())
                                           s->sequencerShuffle = (float) knob->getValue();
                                   });

    patternSelector = std::make_shared<QuonTextMultiButton> ("activePatternButton", context.captionFont, aggregator,
                                                             [this] { onPatternChosen(); });
    patternSelector->keyCount = kNumPatterns;
    patternSelector->selectedKey = grid.getActivePattern();
    patternSelector->setBounds (245, top + 40, 400, 40);
    addAndMakeVisible (patternSelector.get());

    sequencerModeButton.setBounds (970, 40, 25, 150);
    sequencerModeButton.setToggleState (state != nullptr && state->sequencerMode.load());
    mainPageButton.setBounds (970, 200, 25, 120);
    addAndMakeVisible (sequencerModeButton);
    addAndMakeVisible (mainPageButton);
}

SequencerPage::~SequencerPage()
{
    // The grid is a GuiPage with its own subscription, so its teardown has to be started
    // separately, before either page comes apart.
    beginTeardown();
    grid.beginTeardown();
    removeChildComponent (&grid);

    // Called while the members still exist; they are destroyed after this body ends.
    if (onClosed != nullptr)
        onClosed();

    for (auto* button : { &autoplayButton, &copyButton, &pasteButton, &sequencerModeButton, &mainPageButton })
        removeChildComponent (button);

    removeChildComponent (patternSelector.get());
}

SharedState* SequencerPage::shared() const
{
    return context.host != nullptr ? &context.host->sharedState() : nullptr;
}

void SequencerPage::onPatternChosen()
{
    const int key = patternSelector->selectedKey;
    // The pattern must be selected before the load, which reads whichever pattern is active. The
    // steps shown until now need no saving, as each click has already stored them.
    grid.setActivePattern (key);
    grid.loadLinesFromPattern();

    // With autoplay on, the playing pattern follows the keys at once.
    if (context.synthesizer != nullptr)
        context.synthesizer->setActivePattern (key);
}

void SequencerPage::textButtonClicked (QuonTextButton* button)
{
    auto* state = shared();

    if (button == &sequencerModeButton)
    {
        // The button has already toggled when this is called, so its state is the new setting.
        if (state != nullptr)
            state->sequencerMode = sequencerModeButton.getToggleState();
    }
    else if (button == &mainPageButton)
    {
        // The page does not close itself here; it only publishes the request, with value 0.
        if (aggregator != nullptr)
            aggregator->publishGuarded (kEventShowSequencer, 0, false);
    }
    else if (button == &autoplayButton)
    {
        const bool on = autoplayButton.getToggleState();

        if (state != nullptr)
        {
            // Switching autoplay on needs sequencer mode; switching it off
            // leaves the mode as the user set it, so MIDI notes keep playing
            // drums if that is what they did before.
            if (on)
            {
                state->sequencerMode = true;
                // Writing the state does not move the button, so the button is set by hand to
                // match.
                sequencerModeButton.setToggleState (true);
                sequencerModeButton.repaint();
            }

            state->sequencerAutoplay = on;
        }

        // Runs after mode and autoplay are stored, so both are already set when the pattern
        // starts. Switching autoplay off only clears its flag here and makes no call to the
        // synthesizer.
        if (on && context.synthesizer != nullptr)
            context.synthesizer->playPattern (grid.getActivePattern());
    }
    else if (button == &copyButton)
    {
        grid.copyPattern();
        // Nothing on this page disables the button again, so one copy can be pasted into several
        // patterns.
        pasteButton.setEnabled (true);
        repaint();
    }
    else if (button == &pasteButton)
    {
        grid.pastePattern();
        repaint();
    }
}

void SequencerPage::onEvent (int id, int value)
{
    if (isDestroying())
        return;

    // A state load refreshes the settings only. A GUI refresh with value 0 changes the look only;
    // with 1 or more it does both, through this test and the one below.
    if (id == kEventStateLoaded || (id == kEventRefreshGui && value >= 1))
    {
        settingsRefreshPending = true;
        requestPendingWork();
    }

    if (id == kEventRefreshGui)
        handleLookChanged (id, value);
}

void SequencerPage::applyPageWork()
{
    // Clears the flag before the state is read, so an event that arrives meanwhile triggers
    // another pass. Calls made for other work leave here.
    if (! settingsRefreshPending.exchange (false))
        return;

    if (auto* state = shared())
    {
        autoplayButton.setToggleState (state->sequencerAutoplay.load());
        sequencerModeButton.setToggleState (state->sequencerMode.load());
        // Sent without notification, so the knob's callback does not write the value back to the
        // state.
        shuffleKnob->setValue (state->sequencerShuffle.load(), juce::dontSendNotification);
        playModeChooser->setChoiceIndex (state->sequencerLoopMode.load());
    }

    // Without this, paint would put up the old image again. The grid draws itself and needs its
    // own repaint.
    frameDirty = true;
    grid.repaint();
    repaint();
}

void SequencerPage::mouseDown (const juce::MouseEvent& e)
{
    if (SettingsCorner::opensSettings (e, getWidth()))
        showSettingsMenu();
}

void SequencerPage::drawPageImage()
{
    const int w = getWidth();
    const int h = getHeight();
    // The image is reused, so the old picture has to go first, or translucent parts would build up
    // with each redraw.
    pageImage.clear (pageImage.getBounds());
    juce::Graphics g (pageImage);

    PageBackdrop::draw (g, w, h, getColourScheme()[ColourScheme::pageBackground], context.images);
    PageBackdrop::drawGlow (g, w, h);

    // The frame spans x 145 to 855 and so encloses the grid (165 to 705) and the buttons beside it
    // (715 to 815).
    drawSectionFrame (g, 145.0f, (float) sequencerTop, 710.0f, (float) sequencerBoxHeight, 5.0f, "Sequencer", false, 0.0f);

    SettingsCorner::draw (g, w, 2.0f);
}

void SequencerPage::paint (juce::Graphics& g)
{
    // Repaints are frequent while the grid shows the play position, so the backdrop is not redrawn
    // each time. A change to anything drawPageImage shows must set frameDirty.
    if (frameDirty)
    {
        frameDirty = false;
        drawPageImage();
    }

    g.drawImageAt (pageImage, 0, 0);
}
