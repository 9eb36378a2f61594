/*
 * Follows one shared flag through the life of a file dialog: launch sets it, a second chooser on
 * the same flag is refused, and both cancelling and destroying the owner clear it. Answers arrive
 * through the message loop, so the test pumps messages before it looks at them.
 */
#include "widgets/ExclusiveFileChooser.h"

#include "testhost/TestHost.h"
#include "tests/widgets/DesktopForTests.h"

#include <gtest/gtest.h>

namespace
{
    // Counts by component type among the desktop's windows, so only dialogs drawn by JUCE are
    // seen, not native ones.
    int openDialogs()
    {
        int n = 0;

        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                ++n;

        return n;
    }
}

TEST (ExclusiveFileChooser, OneDialogOfAKindAndItsFlagLetGoOnEveryPath)
{
    if (! widgettest::prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::canSelectDirectories;
    std::atomic<bool> flag { false };
    int answers = 0;
    // Starts as a path that is not empty, so that comparing it with an empty file later proves
    // that the callback assigned it.
    juce::File answered { "/not/called" };

    {
        ExclusiveFileChooser chooser (flag);
        ASSERT_TRUE (chooser.launch ("t", folder, "*.wav", flags, [&] (const juce::File& f) { ++answers; answered = f; }));
        EXPECT_TRUE (flag.load());
        EXPECT_EQ (openDialogs(), 1);

        // A second chooser of the same kind opens nothing while the first is up.
        ExclusiveFileChooser second (flag);
        EXPECT_FALSE (second.launch ("t", folder, "*.wav", flags, {}));
        EXPECT_EQ (openDialogs(), 1);

        // Cancel: the callback hears an empty file, and the flag is free again.
        auto* dialog = chooser.findDialog();
        // Has to stop the test on failure, since the next line uses the pointer.
        ASSERT_NE (dialog, nullptr);
        dialog->exitModalState (0);
        ASSERT_TRUE (TestHost::pumpMessagesUntil ([&] { return answers == 1; }, 5000));
        EXPECT_EQ (answered, juce::File());
        EXPECT_FALSE (flag.load());
        EXPECT_FALSE (chooser.isOpen());

        // Open again, then the owner goes while the dialog is up.
        ASSERT_TRUE (chooser.launch ("t", folder, "*.wav", flags, [&] (const juce::File&) { ++answers; }));
        EXPECT_TRUE (flag.load());
    }

    EXPECT_FALSE (flag.load());
    // Gives a late callback 50 ms to arrive. If the destroyed chooser still answered, the count
    // would be 2 and not 1.
    TestHost::pumpMessagesUntil ([] { return false; }, 50);
    EXPECT_EQ (answers, 1);
    EXPECT_EQ (openDialogs(), 0);
}
