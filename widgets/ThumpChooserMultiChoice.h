#pragma once

#include "widgets/MultiChoice.h"
#include "widgets/ThumpChooserEntries.h"
#include "widgets/ThumpChooserMultiChoiceListener.h"

#include <memory>
#include <string>

// The choice of a slot's thump or sample: the embedded sounds of a family,
// then WAV files the user added (one by one, or a whole folder). Bound to no
// parameter; a user's pick goes to the listener, which loads the sound.
// Message thread only.
class ThumpChooserMultiChoice : public MultiChoice
{
public:
    ThumpChooserMultiChoice (const juce::String& widgetName, std::shared_ptr<const ThumpList> embedded,
                             std::shared_ptr<juce::Font> textFont, std::shared_ptr<EventAggregator> bus);
    ~ThumpChooserMultiChoice() override;

    void setListener (ThumpChooserMultiChoiceListener* newListener) noexcept { listener = newListener; }

    void removeUnusableEntries();
    void rebuildChoiceTexts();

    // A copy of the entry shown; an empty record when the list is empty.
    ThumpData getSelectedThump() const;

    // Select an entry by the list rules (see ThumpChooserEntries); both
    // return whether one was selected and repaint.
    bool selectByName (const std::string& thumpName);
    bool selectByPath (const std::string& path);

    void addUserFileOrFolder (const std::string& path);
    void addWavFilesInFolder (const juce::File& folder);

    // Takes out a user file that could not be loaded.
    void removeUserEntry (int index);

    const ThumpChooserEntries& getEntries() const noexcept { return entries; }

    void choiceMade() override;
    void resetValue() override;

private:
    ThumpChooserEntries entries;
    ThumpChooserMultiChoiceListener* listener = nullptr;
};
