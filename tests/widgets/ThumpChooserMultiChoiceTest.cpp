/*
 * Drives the chooser widget over the built-in kick list and checks what it selects, shows and
 * reports. Simulated presses on its right and left ends step the index; with a listener set, each
 * step calls the listener and sends a change event on the bus. Selecting by name or path, and
 * adding or removing user files, is done through direct calls.
 */
#include "widgets/ThumpChooserMultiChoice.h"

#include "testhost/EventRecorder.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
    struct Listener : ThumpChooserMultiChoiceListener
    {
        void thumpChosen (ThumpChooserMultiChoice* chooser) override
        {
            chosen.push_back (chooser->getSelectedThump().name);
        }

        std::vector<std::string> chosen;
    };

    // The position is local to the component, which the fixture makes 100 wide: x = 90 steps
    // forward and x = 10 steps back.
    juce::MouseEvent pressAt (juce::Component& c, float x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 5.0f }, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, juce::Time::getCurrentTime(), { x, 5.0f }, juce::Time::getCurrentTime(), 1, false);
    }

    struct ThumpChooserMultiChoiceTest : ::testing::Test
    {
        // The bus and font are declared before chooser because its initializer takes them.
        std::shared_ptr<EventAggregator> bus = std::make_shared<EventAggregator> ("chooser test");
        std::shared_ptr<juce::Font> font = std::make_shared<juce::Font> (9.0f);
        ThumpChooserMultiChoice chooser { "thumpMultiChoice", ThumpLibrary::getKickThumps(), font, bus };

        void SetUp() override { chooser.setBounds (210, 130, 100, 15); }
    };
}

// Despite the list's name, its first entry is a hi-hat, so index 0 is "hihat_1".
TEST_F (ThumpChooserMultiChoiceTest, ListsTheKickThumpsInOrder)
{
    ASSERT_EQ (chooser.getChoiceCount(), 45);
    EXPECT_EQ (chooser.getCurrentText(), "hihat_1");
    EXPECT_EQ (chooser.getSelectedThump().name, "hihat_1");
    EXPECT_NE (chooser.getSelectedThump().data, nullptr);

    EXPECT_TRUE (chooser.selectByName ("kick_16"));
    EXPECT_EQ (chooser.getCurrentText(), "kick_16");
    EXPECT_EQ (chooser.getSelectedThump().name, "kick_16");

    // Not found: the selection stays.
    EXPECT_FALSE (chooser.selectByName ("no such thump"));
    EXPECT_FALSE (chooser.selectByPath ("/no/such/file.wav"));
    EXPECT_EQ (chooser.getCurrentText(), "kick_16");

    saveForViewing (paintToImage (chooser), "ThumpChooserMultiChoice.png");
}

TEST_F (ThumpChooserMultiChoiceTest, AUserPickGoesToTheListenerAndTheBus)
{
    EventRecorder recorder (bus, { kEventParameterChanged, kEventParameterEdited });

    // Without a listener a pick changes the index and tells nobody.
    chooser.mouseDown (pressAt (chooser, 90.0f));
    EXPECT_EQ (chooser.getCurrentText(), "hihat_2");
    EXPECT_TRUE (recorder.events.empty());

    Listener listener;
    chooser.setListener (&listener);
    chooser.mouseDown (pressAt (chooser, 90.0f));
    chooser.mouseDown (pressAt (chooser, 10.0f));
    chooser.mouseDown (pressAt (chooser, 10.0f));

    // The unreported first press already moved to hihat_2, so the listener's first name is
    // hihat_3.
    EXPECT_EQ (listener.chosen, (std::vector<std::string> { "hihat_3", "hihat_2", "hihat_1" }));
    // The event carries 0 whichever sound was picked; the listener gets the choice by asking the
    // chooser.
    EXPECT_EQ (recorder.valuesOf (kEventParameterChanged), (std::vector<int> { 0, 0, 0 }));
    EXPECT_TRUE (recorder.valuesOf (kEventParameterEdited).empty());

    // Back past the first entry wraps to the last.
    chooser.mouseDown (pressAt (chooser, 10.0f));
    // The step has to turn 0 into 44 itself: in ThumpChooserEntries index -1 resolves to the first
    // sound, not the last.
    EXPECT_EQ (listener.chosen.back(), "snare_11");
}

TEST_F (ThumpChooserMultiChoiceTest, UserFilesShowTheirFileNames)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("chooser");
    folder.getChildFile ("pack").createDirectory();
    folder.getChildFile ("pack/b_stretched_x.wav").replaceWithText ("-");
    folder.getChildFile ("pack/a.wav").replaceWithText ("-");

    chooser.setChoiceIndex (3);
    chooser.addUserFileOrFolder (folder.getChildFile ("pack").getFullPathName().toStdString());
    // 45 built-in sounds and two files: a.wav takes index 45 and b_stretched_x.wav 46.
    ASSERT_EQ (chooser.getChoiceCount(), 47);
    // The index is kept when entries are added.
    EXPECT_EQ (chooser.getChoiceIndex(), 3);

    EXPECT_TRUE (chooser.selectByPath (folder.getChildFile ("pack").getFullPathName().toStdString()));
    EXPECT_EQ (chooser.getCurrentText(), "a");
    chooser.stepForward();
    EXPECT_EQ (chooser.getCurrentText(), "b");
    // Only the shown text is cut at "_stretched"; the path stays complete.
    EXPECT_EQ (chooser.getSelectedThump().path, folder.getChildFile ("pack/b_stretched_x.wav").getFullPathName().toStdString());

    // Takes out the entry that is selected at this point; resetValue() then returns to index 0.
    chooser.removeUserEntry (46);
    EXPECT_EQ (chooser.getChoiceCount(), 46);
    chooser.resetValue();
    EXPECT_EQ (chooser.getChoiceIndex(), 0);

    // This fixture has no temporary folder of its own, so the test removes what it created.
    folder.deleteRecursively();
}
