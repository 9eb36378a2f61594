#pragma once

#include "pages/SectionPage.h"

#include "widgets/MultiChoice.h"
#include "widgets/QuonTextButton.h"
#include "widgets/QuonTextButtonListener.h"

#include <atomic>
#include <memory>
#include <vector>

// The channel strip of one playable slot on the mixer page: a select button
// that shows the slot's type, a type chooser, a group chooser and the volume
// and pan knobs (parameters slot * 50 + 47 and + 46).
//
// Threads: everything on the message thread except onEvent, which runs on the
// publishing thread and only sets flags for applyPageWork (message thread) to
// rename, refresh and repaint the strip.
class MixerSection : public SectionPage,
                     public QuonTextButtonListener
{
public:
    MixerSection (const PageContext& context, const juce::String& title, int slot);
    ~MixerSection() override;

    void buildControls();

    // Selects the strip (deselecting its peers and announcing the slot) or
    // deselects it; selecting the selected strip only lights its button.
    void setSelected (bool on);
    // Shows the strip selected, and its peers not, without announcing it: the
    // editor already knows which slot it shows.
    void showSelected();
    bool isSelected() const noexcept { return selected; }
    bool checkSelected();
    void enableSelectButton();

    void addPeer (const std::shared_ptr<MixerSection>& peer) { peers.push_back (peer); }
    void clearPeers() { peers.clear(); }

    QuonTextButton* getSelectButton() const noexcept { return selectButton.get(); }
    MultiChoice& getTypeChooser() noexcept { return typeChooser; }
    MultiChoice& getGroupChooser() noexcept { return groupChooser; }

    // The slot's type and group as the choosers show them, read again.
    void refreshChoosers();

    void textButtonClicked (QuonTextButton* button) override;
    void buttonClicked (juce::Button*) override {}
    void onEvent (int id, int value) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    static juce::String typeNameOf (int type);

private:
    void applyPageWork() override;
    void onGroupChosen (MultiChoice& chooser);
    void onTypeChosen (MultiChoice& chooser);
    void publish (int id, int value);
    int slotType() const;

    std::shared_ptr<QuonTextButton> selectButton;
    bool selected = false;
    MultiChoice typeChooser;
    MultiChoice groupChooser;
    std::atomic<bool> frameDirty { true };
    std::atomic<bool> renamePending { false };
    juce::Image frameImage { juce::Image::ARGB, 500, 60, true };
    // Weak, so that strips pointing at each other still go with their page.
    std::vector<std::weak_ptr<MixerSection>> peers;
};
