#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// A file dialog of which the process shows one at a time per kind (one flag
// per kind, shared by every instance of the plug-in). The dialog is the
// framework's own, which can offer files and folders together; the chooser
// object lives here as long as the dialog is open, and the kind's flag is
// let go on every path: a choice, a cancel, and the owner's destruction,
// which closes the dialog without calling back.
// Message thread only.
class ExclusiveFileChooser
{
public:
    explicit ExclusiveFileChooser (std::atomic<bool>& openFlagOfThisKind);
    ~ExclusiveFileChooser();

    // Shows the dialog unless one of this kind is open already (false then).
    // onChosen gets the chosen file or folder, or juce::File() on cancel; it
    // runs after the flag has been let go, so it may open the next dialog.
    bool launch (const juce::String& title, const juce::File& startLocation, const juce::String& patterns,
                 int browserFlags, std::function<void (const juce::File&)> onChosen);

    bool isOpen() const noexcept { return chooser != nullptr && claimed; }

    // The dialog on screen, for tests that answer it; null when none is open.
    juce::Component* findDialog() const;

private:
    void letGo();

    std::atomic<bool>& openFlag;
    bool claimed = false;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE (ExclusiveFileChooser)
};
