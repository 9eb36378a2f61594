/*
 * Keeps the texts of a choice widget in step with its list of sound entries, so that the widget's
 * choice index can be used directly as an entry index. Each change to the list made by adding or
 * removing is therefore followed by a rebuild of the texts. Selecting only moves the index and
 * repaints, whereas a user's pick is passed to the listener and then announced on the bus.
 */
#include "widgets/ThumpChooserMultiChoice.h"

ThumpChooserMultiChoice::ThumpChooserMultiChoice (const juce::String& widgetName, std::shared_ptr<const ThumpList> embedded,
                                                  std::shared_ptr<juce::Font> textFont, std::shared_ptr<EventAggregator> bus)
    : MultiChoice (widgetName, -1, std::move (textFont), std::move (bus)),
      entries (embedded != nullptr ? *embedded : ThumpList())
{
    rebuildChoiceTexts();
}

ThumpChooserMultiChoice::~ThumpChooserMultiChoice()
{
    // Listening ends here, while this class's members still exist.
    stopListening();
}

void ThumpChooserMultiChoice::removeUnusableEntries()
{
    entries.removeUnusableEntries();
}

// Purges before reading the texts, then gives the same list to the widget and its menu, so one
// index means the same entry in both.
void ThumpChooserMultiChoice::rebuildChoiceTexts()
{
    entries.removeUnusableEntries();
    const auto texts = entries.getChoiceTexts();
    std::vector<juce::String> list (texts.begin(), texts.end());
    setChoices (list);
    setMenuChoices (list);
}

ThumpData ThumpChooserMultiChoice::getSelectedThump() const
{
    // The index needs no range check here, because getEntry folds it into the list.
    return entries.getEntry (getChoiceIndex());
}

bool ThumpChooserMultiChoice::selectByName (const std::string& thumpName)
{
    const int before = entries.size();
    const int found = entries.findByName (thumpName);

    // The name lookup may have purged entries. The texts must then be rebuilt before the index is
    // set, as the found index counts in the shortened list.
    if (entries.size() != before)
        rebuildChoiceTexts();

    if (found >= 0)
        setChoiceIndex (found);

    repaint();
    return found >= 0;
}

bool ThumpChooserMultiChoice::selectByPath (const std::string& path)
{
    // The path lookup leaves the list untouched, so no rebuild is needed. An empty path selects
    // the first entry if there is one.
    const int found = entries.findByPath (path);

    if (found >= 0)
        setChoiceIndex (found);

    repaint();
    return found >= 0;
}

void ThumpChooserMultiChoice::addUserFileOrFolder (const std::string& path)
{
    // Keeps the selected index, as the list around it may have changed.
    entries.addUserFileOrFolder (path);
    rebuildChoiceTexts();
}

void ThumpChooserMultiChoice::addWavFilesInFolder (const juce::File& folder)
{
    entries.addWavFilesInFolder (folder);
    rebuildChoiceTexts();
}

void ThumpChooserMultiChoice::removeUserEntry (int index)
{
    entries.removeUserEntry (index);
    rebuildChoiceTexts();
}

void ThumpChooserMultiChoice::choiceMade()
{
    // Without a listener the pick is not published either.
    if (listener == nullptr)
        return;

    // The listener runs before the event goes out, so receivers are told only after it has handled
    // the pick.
    listener->thumpChosen (this);

    if (aggregator != nullptr)
        aggregator->publishGuarded (kEventParameterChanged, 0, false);
}

void ThumpChooserMultiChoice::resetValue()
{
    entries.removeUnusableEntries();
    setValue (0.0);
    repaint();
}
