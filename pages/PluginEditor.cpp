/*
 * Hosts the mixer page, an instrument page for the selected slot and, on request, a sequencer page
 * in place of both. Events can arrive on whichever thread publishes them, so onEvent sets atomic
 * flags and at most posts an async update; the timer and the async handler turn the flags into
 * page changes, resizes and repaints. Where both locks are held, editorLock is taken before
 * pageLock. Pages are destroyed through releasePage, which stops their events first, and all of
 * them go before the editor's own members do.
 */
#include "pages/PluginEditor.h"

#include "pages/MixerPageBase.h"
#include "pages/PageRegistry.h"
#include "pages/SectionPage.h"

#include "core/ProcessWide.h"
#include "core/PropertyProxy.h"
#include "core/SlotLayout.h"
#include "engine/KalvoSynthesizer.h"
#include "resources/EmbeddedContent.h"

#include <cmath>

namespace
{
// Shared by every editor of the process: with several open, the
// once-a-second work runs in whichever timer first finds a second gone.
std::atomic<juce::int64> lastSecondTick { 0 };

// The instrument page covers x from 0 to 460 and the mixer page the 540 units from there on.
constexpr int kMixerX = 460;
constexpr int kMixerWidth = 540;
constexpr int kInstrumentPageWidth = 460;

// A page leaves the editor with its events stopped before anything of it goes.
template <typename Page>
void releasePage (juce::Component& content, std::shared_ptr<Page>& page)
{
    // A null page is left alone, so callers need not check.
    if (page == nullptr)
        return;

    page->beginTeardown();
    content.removeChildComponent (page.get());
    // Drops the editor's share. If it was the last one the page is destroyed here, which for the
    // sequencer page also runs onSequencerPageClosed.
    page.reset();
}

std::shared_ptr<juce::Font> makeFont (const juce::Typeface::Ptr& typeface, float height)
{
    // Without a typeface the default font is used, at the same height.
    auto font = typeface != nullptr ? std::make_shared<juce::Font> (typeface) : std::make_shared<juce::Font>();
    font->setHeight (height);
    return font;
}
} // namespace

QuonTymbaAudioProcessorEditor::QuonTymbaAudioProcessorEditor (juce::AudioProcessor& processorToEdit, EditorHost& editorHost,
                                                              std::shared_ptr<KalvoSynthesizer> synthesizerToShow)
    : juce::AudioProcessorEditor (processorToEdit),
      EventListener (editorHost.eventAggregator()),
      host (editorHost),
      synthesizer (std::move (synthesizerToShow)),
      lookAndFeel (&images)
{
    // The lock is reentrant, so buildMixerPage and applyGuiSize can take it again below.
    const juce::ScopedLock sl (editorLock);

    name = "QuonTymbaAudioProcessorEditor";

    // The embedded typeface is a TrueType file, which only the system
    // typeface loader reads.
    const auto typeface = EmbeddedContent::createTypeface();
    captionFont = makeFont (typeface, 9.0f);
    buttonFont = makeFont (typeface, 14.0f);
    largeFont = makeFont (typeface, 17.0f);
    titleFont = makeFont (typeface, 29.0f);

    setSize (kContentWidth, kContentHeight);

    lookAndFeel.setLargeFont (largeFont);
    lookAndFeel.setSmallFont (captionFont);
    lookAndFeel.setButtonFont (buttonFont);
    lookAndFeel.attachTo (*this);

    // The fonts have to exist by now, because makePageContext copies their pointers into the
    // context the mixer page is built with.
    buildMixerPage();

    if (aggregator != nullptr)
        for (const int id : { kEventRefreshGui, kEventSlotSelected, kEventSlotTypeChanged, kEventShowSequencer,
                              kEventGuiSizeChanged, kEventStateLoaded })
            aggregator->subscribe (id, this);

    startTimer (kTickMs);

    // Makes the first working tick build the page of slot 0. Until initialised is set,
    // timerCallback and buildPageForSlot return without doing anything.
    pageChangePending = true;
    selectedSlot = 0;
    initialised = true;
    constructionTime = ExtendedTimer::monotonicMs();

    content.setBounds (0, 0, kContentWidth, kContentHeight);
    addAndMakeVisible (content);
    applyGuiSize();
}

QuonTymbaAudioProcessorEditor::~QuonTymbaAudioProcessorEditor()
{
    // Set first, because the timer, the async handler, onEvent and the sequencer page's callback
    // all test it and then do nothing.
    closing = true;
    stopTimer();

    // After this no delivery runs into the editor, whatever thread publishes.
    stopListening();
    // Drops an update that was posted before closing was set.
    cancelPendingUpdate();

    {
        const juce::ScopedLock el (editorLock);
        const juce::ScopedLock pl (pageLock);

        // The sequencer page's closing callback finds closing set and re-attaches nothing.
        releasePage (content, sequencerPage);
        releasePage (content, shownPage);
        releasePage (content, mixerPage);
        removeChildComponent (&content);
    }

    // The look-and-feel is a member and goes with the editor, so the components using it must let
    // go of it first.
    lookAndFeel.detachFromAll();
    host.editorClosing();
}

int QuonTymbaAudioProcessorEditor::slotType (int slot) const
{
    // A missing synthesizer or a slot out of range counts as an empty slot, so callers can compare
    // types without checking first.
    return synthesizer != nullptr && slot >= 0 && slot < kNumSlots ? synthesizer->getSlotType (slot) : kDummy;
}

PageContext QuonTymbaAudioProcessorEditor::makePageContext()
{
    PageContext context;
    context.host = &host;
    context.aggregator = aggregator;
    context.synthesizer = synthesizer;
    context.params = host.sharedState().parameters;
    context.captionFont = captionFont;
    context.titleFont = titleFont;
    // The images, the look-and-feel and the editor are handed out as plain pointers into this
    // object, so a page must not outlive it.
    context.images = &images;
    context.lookAndFeel = &lookAndFeel;
    context.editor = this;
    return context;
}

void QuonTymbaAudioProcessorEditor::applyGuiSize()
{
    const juce::ScopedLock sl (editorLock);

    const int percent = host.settings().getIntValue (SettingsKeys::guiSize, SettingsKeys::defaultGuiSize);

    // Sizes that would shrink the window to nothing or blow it up are ignored.
    if (percent <= 10 || percent >= 300)
        return;

    // A setting of 150 gives a scale of 1.5; the settings 10 and 300 themselves are already
    // refused above.
    const float scale = (float) percent / 100.0f;

    if (std::abs (scale - 1.0f) < 0.01f)
    {
        // Around 100 percent the transform goes back to identity, so the content is drawn
        // unscaled.
        content.setTransform ({});
        setSize (kContentWidth, kContentHeight);
    }
    else
    {
        // Pages are laid out in unscaled units inside content. The scale sits in content's
        // transform and the window's size, so no page bounds change.
        content.setTransform (juce::AffineTransform::scale (scale));
        setSize ((int) ((float) kContentWidth * scale), (int) ((float) kContentHeight * scale));
    }
}

void QuonTymbaAudioProcessorEditor::buildMixerPage()
{
    const juce::ScopedLock sl (editorLock);

    // Makes a second call harmless: onSequencerPageClosed may call this again.
    if (mixerPage != nullptr)
        return;

    mixerPage = PageRegistry::createMixerPage (makePageContext());

    if (mixerPage == nullptr)
        return;

    mixerPage->setBounds (kMixerX, 0, kMixerWidth, kContentHeight);
    mixerPage->setEnabled (true);
    content.addAndMakeVisible (*mixerPage);
}

void QuonTymbaAudioProcessorEditor::releaseShownPage()
{
    releasePage (content, shownPage);
}

void QuonTymbaAudioProcessorEditor::buildPageForSlot (int slot)
{
    const juce::ScopedLock sl (editorLock);

    if (! initialised)
        return;

    const juce::ScopedLock pl (pageLock);
    releaseShownPage();

    // Recorded even when no page results. For an empty slot builtType then equals the slot's type,
    // and updatePageSelection does not ask for a rebuild at every tick.
    builtType = (slot >= 0 && slot < kNumSlots) ? slotType (slot) : kDummy;

    if (slot < 0 || slot >= kNumSlots)
        return;

    shownPage = PageRegistry::createInstrumentPage (builtType, makePageContext(), slot);

    if (shownPage != nullptr)
    {
        shownPage->setBounds (0, 0, kInstrumentPageWidth, kContentHeight);
        shownPage->setEnabled (true);
        content.addAndMakeVisible (*shownPage);
    }
}

void QuonTymbaAudioProcessorEditor::closeShownPages()
{
    if (shownPage == nullptr)
        return;

    // The page is told to stop but stays in place; the pending page change replaces it in
    // buildPageForSlot.
    shownPage->setEnabled (false);
    shownPage->setClosed (true);
    shownPage->prepareToClose();
}

void QuonTymbaAudioProcessorEditor::showSequencerPage()
{
    const juce::ScopedLock pl (pageLock);

    auto page = PageRegistry::createSequencerPage (makePageContext(), [this] { onSequencerPageClosed(); });

    // Without a sequencer page the mixer and the slot's page stay.
    if (page == nullptr)
        return;

    releaseShownPage();

    // The mixer page is taken out of content but kept alive, so its selected strip can be read
    // when the sequencer closes.
    if (mixerPage != nullptr)
        content.removeChildComponent (mixerPage.get());

    sequencerPage = std::move (page);
    sequencerPage->setBounds (0, 0, kContentWidth, kContentHeight);
    sequencerPage->setEnabled (true);
    content.addAndMakeVisible (*sequencerPage);
    sequencerPage->toFront (true);
}

void QuonTymbaAudioProcessorEditor::hideSequencerPage()
{
    if (sequencerPage == nullptr)
        return;

    releasePage (content, sequencerPage);

    // If the editor held the last share, onSequencerPageClosed has run by now and the mixer page
    // is back before the refresh is published.
    if (aggregator != nullptr)
        aggregator->publishGuarded (kEventRefreshGui, 1, false);
}

void QuonTymbaAudioProcessorEditor::onSequencerPageClosed()
{
    if (closing.load())
        return;

    pageChangePending = true;
    repaintAllPending = true;

    if (mixerPage == nullptr)
    {
        buildMixerPage();
    }
    else
    {
        // The strip selected in the mixer wins: with strip 3 selected, slot 3 is shown next. A
        // negative index means no strip, and the slot chosen before stays.
        selectedSlot = mixerPage->getSelectedStripIndex() >= 0 ? mixerPage->getSelectedStripIndex() : selectedSlot.load();
        mixerPage->setVisible (true);
        content.addAndMakeVisible (*mixerPage);
    }
}

void QuonTymbaAudioProcessorEditor::updatePageSelection()
{
    // Under the sequencer page no slot page is built; closing the sequencer
    // asks for one again.
    if (sequencerPage != nullptr)
        return;

    // Read once, so the whole pass works on one slot even if an event selects another meanwhile.
    const int slot = selectedSlot.load();

    // The slot's type changed under the page: a state load, or the first
    // prepare building the slots of an editor opened before it.
    if (slot >= 0 && slot < kNumSlots && slotType (slot) != builtType)
        pageChangePending = true;

    // The flag is cleared before the page is built, so a request arriving during the build is kept
    // for the next tick. mixerPage is used unchecked from here on; timerCallback has returned
    // already if it is null.
    if (pageChangePending.exchange (false))
    {
        mixerPage->enableStripSelectButtons();
        buildPageForSlot (slot);
    }

    shownSlot = slot;

    // A strip already shown selected is left alone, so a tick without changes selects nothing
    // again.
    if (slot >= 0 && slot < mixerPage->getNumStrips() && ! mixerPage->isStripShownSelected (slot))
        mixerPage->setStripSelected (slot);
}

void QuonTymbaAudioProcessorEditor::timerCallback()
{
    const juce::ScopedLock sl (editorLock);

    if (! initialised || closing.load())
        return;

    const auto now = ExtendedTimer::monotonicMs();

    if (now < constructionTime)
        return;

    runDueCallbacks();
    // Also picks up the flags of events published off the message thread, for which no async
    // update was posted.
    applyMessageThreadWork();

    if (now > lastSecondTick.load() + 1000)
    {
        lastSecondTick = now;

        if (mixerPage != nullptr)
        {
            // updatePageSelection below normally sets shownSlot again in the same tick. Under the
            // sequencer page it stays -1, so the buttons are not enabled over and over.
            if (shownSlot != -1)
            {
                shownSlot = -1;
                mixerPage->enableStripSelectButtons();
            }

            mixerPage->ensureStripSelected();
        }
    }

    if (mixerPage == nullptr)
        return;

    updatePageSelection();

    // One of these three steps runs per tick. A flag further down the chain is not even read when
    // an earlier one was set, so it waits: with a repaint and a sequencer request both pending,
    // this tick repaints and a later one opens the sequencer.
    if (repaintAllPending.exchange (false))
    {
        repaint();
    }
    else if (showSequencerPending.exchange (false))
    {
        showSequencerPage();
    }
    else if (hideSequencerPending.exchange (false))
    {
        hideSequencerPage();
    }
}

void QuonTymbaAudioProcessorEditor::onEvent (int id, int value)
{
    if (closing.load())
        return;

    switch (id)
    {
        case kEventRefreshGui:
            if (value == 1)
                repaintAllPending = true;
            break;

        case kEventSlotSelected:
            selectedSlot = value;
            repaintAllPending = true;
            pageChangePending = true;
            break;

        case kEventSlotTypeChanged:
            // The shown page belongs to the old type, so it is told to stop as soon as possible,
            // while its replacement waits for the timer.
            closeShownPending = true;
            selectedSlot = value;
            repaintAllPending = true;
            pageChangePending = true;
            requestMessageThreadWork();
            break;

        case kEventStateLoaded:
            // The state reader set every slot's type again and freed the
            // voices the shown page may look at: it is built afresh.
            repaintAllPending = true;
            pageChangePending = true;
            break;

        case kEventShowSequencer:
            // A slot page built now would soon be covered; closing the sequencer page asks for one
            // again. Show and hide overwrite each other's flag, so the later event wins.
            pageChangePending = false;
            showSequencerPending = (value == 1);
            hideSequencerPending = (value == 0);
            break;

        case kEventGuiSizeChanged:
            // pendingGuiSize uses 0 for nothing pending, so a size has to be positive to count.
            if (value >= 1 && value <= 200)
            {
                pendingGuiSize = value;
                requestMessageThreadWork();
            }
            break;

        default:
            break;
    }
}

void QuonTymbaAudioProcessorEditor::requestMessageThreadWork()
{
    // Off the message thread nothing may post: the next tick finds the flags.
    if (juce::MessageManager::existsAndIsCurrentThread() && ! closing.load())
        triggerAsyncUpdate();
}

void QuonTymbaAudioProcessorEditor::handleAsyncUpdate()
{
    // Taking the lock keeps this from running in the middle of another editorLock section.
    const juce::ScopedLock sl (editorLock);

    if (! closing.load())
        applyMessageThreadWork();
}

void QuonTymbaAudioProcessorEditor::applyMessageThreadWork()
{
    // Both the timer and the async handler come here; the exchange makes sure that a request is
    // carried out once, by whichever is first.
    if (closeShownPending.exchange (false))
        closeShownPages();

    if (const int percent = pendingGuiSize.exchange (0); percent > 0)
    {
        // Stored first, because applyGuiSize reads the size back from the settings.
        host.settings().setValue (SettingsKeys::guiSize, percent);
        applyGuiSize();
    }
}

void QuonTymbaAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (loading)
    {
        // Cleared at once, so the next paint goes on to the page colour.
        loading = false;
        g.fillAll (juce::Colour (0xff646464));
        g.setColour (juce::Colour (0xff000000));
        // withHeight returns a copy, so the title font shared with the pages keeps its own height.
        g.setFont (titleFont != nullptr ? titleFont->withHeight (25.0f) : juce::Font (25.0f));
        g.drawFittedText ("Loading", getLocalBounds(), juce::Justification::centred, 1);
        return;
    }

    // Where no page is shown (an empty slot) the window shows the page colour.
    g.fillAll (lookAndFeel.getColourScheme()[ColourScheme::pageBackground]);
}
