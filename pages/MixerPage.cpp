/*
 * Lays out ten channel strips and five bus panels and draws what lies behind and above them. The
 * backdrop, routing lines and panel frames are drawn into pageImage and redone only when
 * frameDirty is set; a timer repaints the page for the meters and note names, which
 * paintOverChildren puts on top of the strips. Events leave atomic flags that the next paint or
 * applyPageWork takes with exchange. Selection lives in the strips, which know each other as
 * peers, and the page only asks or tells them.
 */
#include "pages/MixerPage.h"

#include "pages/PageBackdrop.h"
#include "pages/SettingsCorner.h"

#include "core/EditorHost.h"
#include "core/ParameterLayout.h"
#include "core/ProcessWide.h"
#include "engine/KalvoSynthesizer.h"
#include "widgets/EditorImages.h"

#include <cmath>

namespace
{
// Indexed by a slot's note offset: 0 is C, 12 is C2 and 23 is B2.
const char* const noteNames[kNumNotes] = { "C",  "C#",  "D",  "D#",  "E",  "F",  "F#",  "G",  "G#",  "A",  "A#",  "B",
                                           "C2", "C#2", "D2", "D#2", "E2", "F2", "F#2", "G2", "G#2", "A2", "A#2", "B2" };

const char* const stripTitles[MixerPage::kNumStrips] = { "kick 1", "kick 2", "kick 3", "hihat 1", "hihat 2",
                                                         "tom 1",  "tom 2",  "tom 3",  "snare",   "crash" };

// The last strip starts at 10 + 42 * 9 = 388 and ends at 430, 5 pixels above the group row. The
// panel rows start at 435, 490 and 545, which leaves 5 pixels between panels 50 high.
constexpr int kStripX = 75;
constexpr int kStripTop = 10;
constexpr int kStripHeight = 42;
constexpr int kGroupRowY = 435;
constexpr int kSendRowY = kGroupRowY + 55;
constexpr int kMainRowY = kGroupRowY + 110;
constexpr int kPanelHeight = 50;

// Where the strips and the panels go on a page of the given width.
struct MixerLayout
{
    // At a width of 540 the groups are 240 wide at x 15 and 285, the sends 210 wide at 30 and 300,
    // and the main panel 325 wide at 107.5. Each pair is centred in its half of the page.
    explicit MixerLayout (int w)
        : width (w),
          groupWidth (w / 2 - 30),
          group1X ((int) ((float) (w / 2 - groupWidth) * 0.5f)),
          group2X (w / 2 + group1X),
          sendWidth (w / 2 - 60),
          reverbX ((w / 2 - sendWidth) / 2),
          echoX (w / 2 + reverbX),
          mainWidth ((int) ((float) w * 0.5f + 55.0f)),
          mainX ((float) (w - mainWidth) * 0.5f)
    {
    }

    juce::Rectangle<int> strip (int i) const { return { kStripX, kStripTop + kStripHeight * i, width - 150, kStripHeight }; }

    int width, groupWidth, group1X, group2X, sendWidth, reverbX, echoX, mainWidth;
    float mainX;
};

// Takes the path by value because it moves it. The shadow is stroked twice, 5 and 1 wide, so a
// translucent colour is denser in the middle; the second translation undoes the first whether or
// not shadows are drawn.
void strokeRoutingLine (juce::Graphics& g, juce::Path path, juce::Colour shadow, juce::Colour highlight)
{
    path.applyTransform (juce::AffineTransform::translation (2.5f, 2.5f));

    if (drawShadows.load())
    {
        g.setColour (shadow);
        g.strokePath (path, juce::PathStrokeType (5.0f));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }

    path.applyTransform (juce::AffineTransform::translation (-2.5f, -2.5f));
    g.setColour (highlight);
    g.strokePath (path, juce::PathStrokeType (2.0f));
}
} // namespace

MixerPage::MixerPage (const PageContext& pageContext, const juce::String& pageName, int width)
    : MixerPageBase (pageContext, pageName),
      group1Panel (pageContext, kGroup1Block),
      group2Panel (pageContext, kGroup2Block),
      reverbPanel (pageContext, kReverbBlock),
      echoPanel (pageContext, kEchoBlock),
      mainPanel (pageContext, kMainBusBlock),
      pageWidth (width),
      sequencerModeButton ("sequencer mode", pageContext.captionFont, pageContext.aggregator, this, true, true, true),
      sequencerPageButton ("sequencer page", pageContext.captionFont, pageContext.aggregator, this, false, true, true)
{
    name = "MixerPage";
    setBufferedToImage (false);
    setOpaque (true);
    buildStrips();

    if (aggregator != nullptr)
        for (const int id : { kEventParameterChanged, kEventStateLoaded, kEventParameterEdited, kEventNotePlayed,
                              kEventAuditionSlot })
            aggregator->subscribe (id, this);

    // Each tick repaints the page; paint then only copies pageImage unless frameDirty is set.
    meterRepaintTimer.addComponent (this);
    meterRepaintTimer.startTimer (100);
    // Until this is set onEvent drops what it receives. The first paint draws the page anyway,
    // since frameDirty starts out true.
    built = true;

    sequencerModeButton.setBounds (510, 40, 25, 150);
    sequencerModeButton.setToggleState (shared() != nullptr && shared()->sequencerMode.load());
    sequencerPageButton.setBounds (510, 200, 25, 150);
    addAndMakeVisible (sequencerModeButton);
    addAndMakeVisible (sequencerPageButton);
}

MixerPage::~MixerPage()
{
    // Comes first, while the members that onEvent uses still exist; the strips and panels below
    // begin their own teardown before they leave the page.
    beginTeardown();
    meterRepaintTimer.stopAndClear();

    for (auto& strip : strips)
    {
        strip->beginTeardown();
        strip->clearPeers();
        removeChildComponent (strip.get());
    }

    strips.clear();

    for (auto* panel : { &group1Panel, &group2Panel, &reverbPanel, &echoPanel, &mainPanel })
    {
        panel->beginTeardown();
        removeChildComponent (panel);
    }

    removeChildComponent (&sequencerModeButton);
    removeChildComponent (&sequencerPageButton);
}

SharedState* MixerPage::shared() const
{
    return context.host != nullptr ? &context.host->sharedState() : nullptr;
}

void MixerPage::buildStrips()
{
    const MixerLayout layout (pageWidth);

    for (int i = 0; i < kNumStrips; ++i)
    {
        auto strip = std::make_shared<MixerSection> (context, stripTitles[i], i);
        strip->setBounds (layout.strip (i));
        addAndMakeVisible (strip.get());
        strips.push_back (std::move (strip));
    }

    // Peers can be linked only once every strip exists. Each of the ten strips gets the other
    // nine, which lets a strip switch the rest off when it is selected.
    for (auto& strip : strips)
        for (auto& other : strips)
            if (other != strip)
                strip->addPeer (other);

    group1Panel.setBounds (layout.group1X, kGroupRowY, layout.groupWidth, kPanelHeight);
    group2Panel.setBounds (layout.group2X, kGroupRowY, layout.groupWidth, kPanelHeight);
    reverbPanel.setBounds (layout.reverbX, kSendRowY, layout.sendWidth, kPanelHeight);
    echoPanel.setBounds (layout.echoX, kSendRowY, layout.sendWidth, kPanelHeight);
    mainPanel.setBounds ((int) layout.mainX, kMainRowY, layout.mainWidth, kPanelHeight);

    for (auto* panel : { &group1Panel, &group2Panel, &reverbPanel, &echoPanel, &mainPanel })
        addAndMakeVisible (panel);

    repaintFromAnyThread();
}

// Null for an index out of range, which the selection methods rely on instead of checking
// themselves.
MixerSection* MixerPage::getStrip (int i) const
{
    return i >= 0 && i < (int) strips.size() ? strips[(size_t) i].get() : nullptr;
}

MixerGroup& MixerPage::getPanel (int block)
{
    switch (block)
    {
        case kGroup2Block: return group2Panel;
        case kReverbBlock: return reverbPanel;
        case kEchoBlock: return echoPanel;
        case kMainBusBlock: return mainPanel;
        default: return group1Panel;
    }
}

//==============================================================================
int MixerPage::getSelectedStripIndex() const
{
    for (size_t i = 0; i < strips.size(); ++i)
        if (strips[i]->checkSelected())
            return (int) i;

    // No selection gives 0 as well, so the result alone does not tell it from the first strip.
    return 0;
}

// Needs both the strip's own flag and a lit button, since the button can differ from the flag
// until checkSelected or setSelected puts it right.
bool MixerPage::isStripShownSelected (int strip) const
{
    const auto* section = getStrip (strip);
    return section != nullptr && section->isSelected() && section->getSelectButton() != nullptr
           && section->getSelectButton()->getToggleState();
}

// Goes through showSelected, which publishes nothing; selectStrip goes through setSelected, which
// announces a newly selected strip.
void MixerPage::setStripSelected (int strip)
{
    if (auto* section = getStrip (strip))
        section->showSelected();
}

void MixerPage::selectStrip (int i)
{
    if (auto* section = getStrip (i); section != nullptr && ! isStripShownSelected (i))
        section->setSelected (true);
}

void MixerPage::enableStripSelectButtons()
{
    for (auto& strip : strips)
        strip->enableSelectButton();
}

void MixerPage::ensureStripSelected()
{
    for (auto& strip : strips)
        if (strip->checkSelected())
            return;

    if (! strips.empty())
        strips.front()->setSelected (true);
}

//==============================================================================
void MixerPage::textButtonClicked (QuonTextButton* button)
{
    if (button == &sequencerModeButton)
    {
        if (auto* state = shared())
            state->sequencerMode = sequencerModeButton.getToggleState();
    }
    else if (button == &sequencerPageButton)
    {
        if (aggregator != nullptr)
            aggregator->publishGuarded (kEventShowSequencer, 1, false);
    }
}

void MixerPage::onEvent (int id, int value)
{
    if (! built.load() || isDestroying())
        return;

    switch (id)
    {
        case kEventRefreshGui:
            frameDirty = true;
            modeRefreshPending = true;

            // A value of 0 marks the page stale without asking for a paint; the next repaint then
            // picks it up.
            if (value >= 1)
                repaintFromAnyThread();

            break;

        case kEventStateLoaded:
            // Groups and the sequencer mode came with the document.
            frameDirty = true;
            modeRefreshPending = true;
            break;

        case kEventNotePlayed:
            // From the audio thread: a flag for the next repaint, nothing more.
            if (value >= 0 && value < kNumNotes)
            {
                if (auto* state = shared())
                {
                    const int slot = state->slotLayout.findSlotForNote (value);

                    if (slot >= 0 && slot < kNumSlots)
                        flashRequested[(size_t) slot] = true;
                }
            }
            return;

        case kEventAuditionSlot:
            // Only slots have flashes, whatever the event's wider range allows.
            if (value >= 0 && value < kNumSlots)
                flashRequested[(size_t) value] = true;
            return;

        default:
            break;
    }

    handleLookChanged (id, value);
}

void MixerPage::applyPageWork()
{
    // The flag is cleared before the state is read, so a request that arrives meanwhile stays set
    // for the next pass.
    if (modeRefreshPending.exchange (false))
    {
        if (auto* state = shared())
            sequencerModeButton.setToggleState (state->sequencerMode.load());

        sequencerModeButton.repaint();
        repaint();
    }
}

void MixerPage::mouseDown (const juce::MouseEvent& e)
{
    if (SettingsCorner::opensSettings (e, getWidth()))
        showSettingsMenu();
}

//==============================================================================
int MixerPage::groupOf (int slot) const
{
    // Groups count from 0: 0 feeds group 1 and 1 feeds group 2. Without a synthesizer or buffers a
    // slot counts as group 1.
    if (context.synthesizer != nullptr)
        if (auto buffers = context.synthesizer->getInstrumentBuffers())
            return (*buffers)[(size_t) slot].group.load();

    return 0;
}

int MixerPage::routingLineX (int strip) const
{
    // At a page width of 540 the lines to group 2 run down at x 495 and the rest at 30, outside
    // the strips, which span 75 to 465.
    return groupOf (strip) == 1 ? pageWidth - 45 : 30;
}

void MixerPage::drawPageImage()
{
    const int w = getWidth();
    const int h = getHeight();
    const int wHalf = pageWidth / 2;
    const auto& scheme = getColourScheme();

    pageImage.clear (pageImage.getBounds());
    juce::Graphics g (pageImage);

    PageBackdrop::draw (g, w, h, scheme[ColourScheme::pageBackground], context.images);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0x30000000), 0.0f, 0.0f, juce::Colours::transparentBlack,
                                             15.0f, 0.0f, false));
    g.fillRect (0, 0, 30, h);

    PageBackdrop::drawGlow (g, w, h);

    const auto highlight = scheme[ColourScheme::highlight];

    for (int i = 0; i < (int) strips.size(); ++i)
    {
        // Near the middle of strip i: 30 for the first, 408 for the last. startX lies 45 pixels
        // inside the strip's edge, so the line comes out from beneath it.
        const float y = 30.0f + 42.0f * (float) i;
        const bool toGroup2 = groupOf (i) == 1;
        const float startX = toGroup2 ? (float) (pageWidth - 120) : 120.0f;
        const float bendX = (float) routingLineX (i);

        juce::Path path;
        path.startNewSubPath (startX, y);
        // Both control points sit on the corner, which bends the line from sideways to down within
        // 35 pixels. For the last strip the bend ends at 443, above the 475 where the straight
        // part stops.
        path.cubicTo (bendX, y, bendX, y, bendX, y + 35.0f);
        path.lineTo (bendX, 475.0f);
        strokeRoutingLine (g, path, juce::Colour (0x14000000), highlight);
    }

    for (int row = 0; row < 2; ++row)
    {
        const float y = (float) kGroupRowY + 22.5f + (float) row * 55.0f;

        for (const float side : { -100.0f, 100.0f })
        {
            // Keeps the four lines to the main panel apart: 100 * 0.03125 and 100 * 0.0625
            // truncate to 3 and 6, so with the centre at 270 they run down at 267, 273, 264 and
            // 276.
            const int k = (int) (side * (row == 0 ? 0.03125f : 0.0625f));
            juce::Path path;
            path.startNewSubPath ((float) (wHalf + (int) side), y);
            path.cubicTo ((float) (wHalf + k), y, (float) (wHalf + k), y, (float) (wHalf + k), (float) (h - 50));
            strokeRoutingLine (g, path, juce::Colour (0x10000000), highlight);
        }
    }

    const MixerLayout layout (pageWidth);
    drawMixerSectionFrame (g, (float) layout.group1X, (float) kGroupRowY, (float) layout.groupWidth, 45.0f, 3.0f, "grp 1");
    drawMixerSectionFrame (g, (float) layout.group2X, (float) kGroupRowY, (float) layout.groupWidth, 45.0f, 3.0f, "grp 2");
    drawMixerSectionFrame (g, (float) layout.reverbX, (float) kSendRowY, (float) layout.sendWidth, 45.0f, 3.0f, "reverb");
    drawMixerSectionFrame (g, (float) layout.echoX, (float) kSendRowY, (float) layout.sendWidth, 45.0f, 3.0f, "echo");
    drawMixerSectionFrame (g, layout.mainX, (float) kMainRowY, (float) layout.mainWidth, 45.0f, 3.0f, "main");

    // The settings corner.
    SettingsCorner::draw (g, pageWidth, 0.45f * 15.0f);
}

void MixerPage::paint (juce::Graphics& g)
{
    if (frameDirty.exchange (false))
        drawPageImage();

    g.drawImageAt (pageImage, 0, 0);
}

void MixerPage::paintOverChildren (juce::Graphics& g)
{
    for (int i = 0; i < (int) strips.size(); ++i)
    {
        const int y0 = 17 + 42 * i;
        drawLevelMeter (g, kStripX + pageWidth - 162, y0, i);
        // 65 pixels into the strip, between the select button that ends at 60 and the type chooser
        // that starts at 100.
        drawNoteName (g, kStripX + 65, y0 + 21, i);
    }
}

void MixerPage::drawLevelMeter (juce::Graphics& g, int x, int y, int slot)
{
    float reading = 0.0f;

    if (context.synthesizer != nullptr)
    {
        if (auto buffers = context.synthesizer->getInstrumentBuffers())
        {
            auto& buffer = (*buffers)[(size_t) slot];
            const float peak = buffer.peakLevel.load();
            // The square root lifts quiet peaks, and the mean of the two channel gains scales the
            // result. A peak of 0.25 with gains 1.0 and 0.5 reads 0.5 * 1.5 * 0.5 = 0.375. The max
            // keeps a negative peak from giving NaN.
            const float v = std::sqrt (std::max (0.0f, peak)) * (buffer.gainLeft.load() + buffer.gainRight.load()) * 0.5f;
            // The audio thread starts the peak afresh at its next block.
            buffer.peakResetRequested = true;
            reading = buffer.rendered.load() ? v : 0.0f;
        }
    }

    auto& meter = meters[(size_t) slot];
    meter.update (reading);
    const auto& scheme = getColourScheme();
    meter.draw (g, (float) x, (float) y, scheme[ColourScheme::accent], scheme[ColourScheme::highlight]);
}

juce::String MixerPage::noteNameFor (int slot, const SlotLayout& layout)
{
    const int n = layout.noteOffsets[slot].load();

    if (n < 0 || n >= kNumNotes)
        return {};

    juce::String text (noteNames[n]);

    // A hi-hat shows two neighbouring notes: offset 6 gives "F#, G". The last note has no
    // neighbour in the table and stands alone.
    if (layout.types[slot].load() == kHiHat && n + 1 < kNumNotes)
        text << ", " << noteNames[n + 1];

    return text;
}

float MixerPage::noteFlashOf (int slot) const
{
    return slot >= 0 && slot < kNumSlots ? noteFlash[(size_t) slot].alpha : 0.0f;
}

void MixerPage::drawNoteName (juce::Graphics& g, int x, int baseline, int slot)
{
    auto* state = shared();

    if (state == nullptr)
        return;

    auto& flash = noteFlash[(size_t) slot];

    // Takes the request left by onEvent; several notes between two paints make one flash.
    if (flashRequested[(size_t) slot].exchange (false))
        flash.light();

    g.setColour (getColourScheme()[ColourScheme::highlight].withMultipliedAlpha (flash.next()));

    if (context.captionFont != nullptr)
        g.setFont (*context.captionFont);

    g.drawSingleLineText (noteNameFor (slot, state->slotLayout), x, baseline, juce::Justification::left);
}
