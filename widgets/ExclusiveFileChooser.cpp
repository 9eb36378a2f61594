#include "widgets/ExclusiveFileChooser.h"

ExclusiveFileChooser::ExclusiveFileChooser (std::atomic<bool>& openFlagOfThisKind)
    : openFlag (openFlagOfThisKind)
{
}

ExclusiveFileChooser::~ExclusiveFileChooser()
{
    // Destroying the chooser closes its dialog and drops the callback, so the
    // flag would never be let go otherwise.
    chooser.reset();
    letGo();
}

void ExclusiveFileChooser::letGo()
{
    if (claimed)
    {
        claimed = false;
        openFlag = false;
    }
}

bool ExclusiveFileChooser::launch (const juce::String& title, const juce::File& startLocation, const juce::String& patterns,
                                   int browserFlags, std::function<void (const juce::File&)> onChosen)
{
    bool expected = false;

    if (! openFlag.compare_exchange_strong (expected, true))
        return false;

    claimed = true;

    // The framework's own dialog: the system dialogs on Linux pick either
    // files or folders, never both.
    chooser = std::make_unique<juce::FileChooser> (title, startLocation, patterns, false);

    chooser->launchAsync (browserFlags, [this, onChosen = std::move (onChosen)] (const juce::FileChooser& finished)
    {
        const auto chosen = finished.getResult();
        letGo();

        if (onChosen)
            onChosen (chosen);
    });

    return true;
}

juce::Component* ExclusiveFileChooser::findDialog() const
{
    if (! isOpen())
        return nullptr;

    for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)))
            return dialog;

    return nullptr;
}
