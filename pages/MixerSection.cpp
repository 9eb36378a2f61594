/*
 * Runs one channel strip: a select button captioned with the slot's instrument type, volume and
 * pan knobs, a group chooser and a type chooser. The group is kept in the synthesizer's mix buffer
 * and the type in the shared slot layout; the choosers write there and then publish a refresh,
 * which onEvent turns into flags for applyPageWork and paint. Strips hold each other as peers, so
 * selecting one clears the others without the page taking part. setSelected announces a new
 * selection, showSelected shows one silently.
 */
#include "pages/MixerSection.h"

#include "pages/SettingsCorner.h"

#include "core/ChoiceValue.h"
#include "core/EditorHost.h"
#include "core/ParameterLayout.h"
#include "core/ProcessWide.h"
#include "engine/KalvoSynthesizer.h"
#include "engine/instruments/InstrumentRegistry.h"

#include <algorithm>

namespace
{
const std::vector<juce::String> groupTexts { "grp 1", "grp 2" };

// The chooser's index is used as the type number in refreshChoosers and onTypeChosen, so
// selectableInstrumentTypes has to list the types in numeric order from 0 without gaps.
std::vector<juce::String> selectableTypeNames()
{
    std::vector<juce::String> names;

    for (const int type : selectableInstrumentTypes)
        names.push_back (MixerSection::typeNameOf (type));

    return names;
}
} // namespace

juce::String MixerSection::typeNameOf (int type)
{
    return juce::String (instrumentTypeName (type));
}

MixerSection::MixerSection (const PageContext& pageContext, const juce::String& title, int slotIndex)
    : SectionPage (pageContext, title, slotIndex),
      typeChooser ({}, -1, pageContext.captionFont, pageContext.aggregator),
      groupChooser ({}, -1, pageContext.captionFont, pageContext.aggregator)
{
    name = "MixerSection";
    setOpaque (false);
    setBufferedToImage (true);
    // Must come before buildControls, which takes getName() as the select button's caption.
    setName (typeNameOf (slotType()));
    buildControls();

    if (aggregator != nullptr)
        aggregator->subscribe (kEventRefreshGui, this);

    repaint();
}

MixerSection::~MixerSection()
{
    beginTeardown();
    removeChildComponent (&typeChooser);
    removeChildComponent (&groupChooser);

    if (selectButton != nullptr)
        removeChildComponent (selectButton.get());
}

int MixerSection::slotType() const
{
    return context.host != nullptr ? context.host->sharedState().slotLayout.types[slot].load() : kDummy;
}

void MixerSection::buildControls()
{
    // Built once; the two choosers below are guarded the same way by their parent, so a further
    // call repeats only the knob placement and the refresh.
    if (selectButton == nullptr)
    {
        selectButton = std::make_shared<QuonTextButton> (getName(), context.captionFont, aggregator, this, true, true, false);
        selectButton->setBounds (10, 9, 50, 25);
        addAndMakeVisible (selectButton.get());
        selectButton->setToggleState (false);
    }

    const int base = getParameterBase();
    placeKnob (313, 6, kSlotVolumeParameter, {}, 30, 0, false, base);
    placeKnob (348, 6, kSlotPanParameter, {}, 30, 0, true, base);

    // The group is the routing of the slot's mix buffer, not a parameter: the
    // chooser is bound to nothing and shows what the buffer feeds.
    if (groupChooser.getParentComponent() != this)
    {
        groupChooser.setBounds (260, 15, 50, 11);
        addAndMakeVisible (groupChooser);
        groupChooser.setChoices (groupTexts);
        groupChooser.setMenuChoices (groupTexts);
        groupChooser.setChoiceCallback ([this] (MultiChoice* chooser) { onGroupChosen (*chooser); });
    }

    if (typeChooser.getParentComponent() != this)
    {
        typeChooser.setParameterArray (context.params);
        typeChooser.setBounds (100, 8, 145, 26);
        addAndMakeVisible (typeChooser);
        const auto names = selectableTypeNames();
        typeChooser.setChoices (names);
        typeChooser.setMenuChoices (names);
        typeChooser.setChoiceCallback ([this] (MultiChoice* chooser) { onTypeChosen (*chooser); });
    }

    refreshChoosers();
    repaint();
}

void MixerSection::refreshChoosers()
{
    int group = 0;

    if (context.synthesizer != nullptr)
        if (auto buffers = context.synthesizer->getInstrumentBuffers())
            group = (*buffers)[(size_t) slot].group.load();

    // Any group but the first feeds group 2, and the chooser says so.
    groupChooser.setChoiceIndex (group < 0 ? -1 : juce::jmin (group, 1));

    const int type = slotType();
    const bool listed = std::find (selectableInstrumentTypes.begin(), selectableInstrumentTypes.end(), type)
                        != selectableInstrumentTypes.end();
    // An empty slot is not in the list: the chooser shows nothing for it.
    typeChooser.setChoiceIndex (listed ? type : typeChooser.getChoiceCount());
    groupChooser.repaint();
    typeChooser.repaint();
}

void MixerSection::publish (int id, int value)
{
    if (aggregator != nullptr)
        aggregator->publishGuarded (id, value, false);
}

void MixerSection::onGroupChosen (MultiChoice& chooser)
{
    const int group = ChoiceValue::toIndex (chooser.getValue());

    if (context.synthesizer != nullptr)
        if (auto buffers = context.synthesizer->getInstrumentBuffers())
            (*buffers)[(size_t) slot].group = group;

    // The mixer page redraws its routing lines.
    publish (kEventRefreshGui, 1);
}

void MixerSection::onTypeChosen (MultiChoice& chooser)
{
    const int type = ChoiceValue::toIndex (chooser.getValue());

    // kDummy stands for the empty slot, so only types below it may be stored.
    if (context.host == nullptr || type < 0 || type >= kDummy)
        return;

    // Stored before the events go out, because strips take the type from the layout when they
    // handle the refresh.
    context.host->sharedState().slotLayout.types[slot] = type;

    publish (kEventSlotTypeChanged, slot);
    publish (kEventRefreshGui, 1);
    setSelected (true);
    // setSelected publishes only when the strip was not yet selected; this covers a change of type
    // on the strip that already was.
    publish (kEventSlotSelected, slot);
}

void MixerSection::setSelected (bool on)
{
    if (selectButton == nullptr)
        return;

    // Already selected: a click may have toggled the button off, so it is lit again, with no
    // event.
    if (selected && on)
    {
        selectButton->setToggleState (true);
        selectButton->repaint();
        return;
    }

    selected = on;
    selectButton->setToggleState (on);
    selectButton->repaint();

    // Peers get false and therefore never enter this branch, which keeps the calls from running in
    // circles. Switching a strip off publishes nothing.
    if (selected)
    {
        for (auto& peer : peers)
            if (auto strip = peer.lock())
                strip->setSelected (false);

        publish (kEventSlotSelected, slot);
    }
}

// Like setSelected (true) but without kEventSlotSelected, and it sets the flag even when there is
// no button.
void MixerSection::showSelected()
{
    for (auto& peer : peers)
        if (auto strip = peer.lock(); strip != nullptr && strip->selected)
            strip->setSelected (false);

    selected = true;

    if (selectButton != nullptr)
    {
        selectButton->setToggleState (true);
        selectButton->repaint();
    }
}

// Not a pure query: it also lights the button of a selected strip if it is off.
bool MixerSection::checkSelected()
{
    if (! selected)
        return false;

    if (selectButton != nullptr && ! selectButton->getToggleState())
    {
        selectButton->setToggleState (true);
        selectButton->repaint();
    }

    return true;
}

void MixerSection::enableSelectButton()
{
    if (selectButton != nullptr && ! selectButton->isEnabled())
        selectButton->setEnabled (true);
}

void MixerSection::textButtonClicked (QuonTextButton* button)
{
    if (button == nullptr || button != selectButton.get())
        return;

    // The button has toggled already; the selected strip cannot be switched off.
    if (selected)
        setSelected (true);

    // On the selected strip the click turned the button off and the call above lit it again, so
    // this one gets true and ends early. On another strip a lit button takes over the selection.
    setSelected (button->getToggleState());
}

void MixerSection::onEvent (int id, int value)
{
    if (isDestroying())
        return;

    // A refresh of 1 or more, or a loaded state, has the caption and the choosers read again; 0
    // only marks the frame for redrawing.
    if ((id == kEventRefreshGui && value >= 1) || id == kEventStateLoaded)
    {
        frameDirty = true;
        renamePending = true;
    }
    else if (id == kEventRefreshGui)
    {
        frameDirty = true;
    }

    SectionPage::onEvent (id, value);
}

void MixerSection::applyPageWork()
{
    SectionPage::applyPageWork();

    if (renamePending.exchange (false))
    {
        const auto typeName = typeNameOf (slotType());
        setName (typeName);

        if (selectButton != nullptr)
        {
            selectButton->setName (typeName);
            selectButton->repaint();
        }

        refreshChoosers();
        repaint();
    }
}

void MixerSection::mouseDown (const juce::MouseEvent& e)
{
    if (SettingsCorner::hasSettingsModifier (e.mods))
        showSettingsMenu();

    if (auto* parent = getParentComponent())
        parent->repaint();
}

void MixerSection::paint (juce::Graphics& g)
{
    if (frameDirty.exchange (false))
    {
        // The strip is not opaque and the image is reused, so old frame pixels are wiped first.
        frameImage.clear (frameImage.getBounds());
        juce::Graphics frame (frameImage);
        drawSectionFrame (frame, 5.0f, 5.0f, (float) getWidth() - 10.0f, (float) getHeight() - 10.0f, 3.0f, {}, false, 0.0f);
    }

    g.drawImageAt (frameImage, 0, 0);
}
