/*
 * Tests a text button in its push, toggle and vertical forms by calling its mouse handlers
 * directly. A listener in the fixture records which button was pressed, and the tests read that
 * record next to the button's own hover, pressed, active and toggle states. The drawing tests
 * paint into an image and probe it, since there a state shows only as a colour. The last test
 * resets the button from a second thread and follows the pending repaint until it is carried out.
 */
#include "widgets/QuonTextButton.h"

#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace WidgetTestKit;

namespace
{
    struct Clicks : QuonTextButtonListener
    {
        void textButtonClicked (QuonTextButton* button) override { pressed.push_back (button); }
        std::vector<QuonTextButton*> pressed;
    };

    // googletest builds a new fixture for each test, so clicks starts empty. As a member it also
    // outlives the buttons, which are locals of the test and hold its address.
    struct QuonTextButtonTest : ::testing::Test
    {
        std::shared_ptr<EventAggregator> bus = makeBus();
        std::shared_ptr<juce::Font> font = makeFont (14.0f);
        Clicks clicks;
    };
}

TEST_F (QuonTextButtonTest, MouseTableOfAPushButton)
{
    QuonTextButton button ("open", font, bus, &clicks, false, true, false);
    button.setSize (60, 30);

    button.mouseEnter (mouseAt (button, 5, 5, noButton));
    EXPECT_TRUE (button.isMouseOverButton());
    EXPECT_FALSE (button.isPressed());

    // The right button neither toggles nor notifies.
    button.mouseDown (mouseAt (button, 5, 5, rightButton));
    EXPECT_TRUE (clicks.pressed.empty());
    EXPECT_FALSE (button.isPressed());

    // It acts on the press, not on the release.
    button.mouseDown (mouseAt (button, 5, 5));
    ASSERT_EQ (clicks.pressed.size(), 1u);
    EXPECT_EQ (clicks.pressed[0], &button);
    EXPECT_TRUE (button.isPressed());
    EXPECT_TRUE (button.isActive());
    // A push button is active only while it is held; the press never reaches the toggle state. In
    // toggle mode the toggle state is what keeps it active after the release.
    EXPECT_FALSE (button.getToggleState());

    button.mouseUp (mouseAt (button, 5, 5));
    EXPECT_EQ (clicks.pressed.size(), 1u);
    EXPECT_FALSE (button.isPressed());
    EXPECT_FALSE (button.isActive());

    button.mouseExit (mouseAt (button, 70, 5, noButton));
    EXPECT_FALSE (button.isMouseOverButton());

    // notifyListener tells the listener and changes nothing.
    button.notifyListener();
    EXPECT_EQ (clicks.pressed.size(), 2u);
    EXPECT_FALSE (button.isPressed());

    // A disabled button does nothing.
    button.setEnabled (false);
    button.mouseDown (mouseAt (button, 5, 5));
    EXPECT_EQ (clicks.pressed.size(), 2u);
    EXPECT_FALSE (button.isPressed());
}

TEST_F (QuonTextButtonTest, ToggleModeFlipsOnEveryLeftPressAndStaysLitAway)
{
    QuonTextButton toggle ("lock to note", font, bus, &clicks, true, true, false);
    toggle.setSize (80, 30);

    // notified is a running total, not a count per press: the right-button row repeats false and 2
    // because nothing may change. The last row leaves the button on, which the check after
    // mouseExit depends on.
    const struct { juce::ModifierKeys mods; bool state; size_t notified; } presses[] = {
        { leftButton, true, 1 }, { leftButton, false, 2 }, { rightButton, false, 2 }, { leftButton, true, 3 },
    };

    for (const auto& press : presses)
    {
        toggle.mouseDown (mouseAt (toggle, 10, 10, press.mods));
        toggle.mouseUp (mouseAt (toggle, 10, 10, noButton));
        EXPECT_EQ (toggle.getToggleState(), press.state);
        EXPECT_EQ (clicks.pressed.size(), press.notified);
    }

    toggle.mouseExit (mouseAt (toggle, 100, 10, noButton));
    EXPECT_TRUE (toggle.isActive());

    // The owner sets the state without a notification.
    toggle.setToggleState (false);
    EXPECT_EQ (clicks.pressed.size(), 3u);
    EXPECT_FALSE (toggle.isActive());
}

TEST_F (QuonTextButtonTest, FaceColourFollowsTheStateInEverySchemeAndMode)
{
    forEachSchemeAndMode ([this] (int n, DrawingMode mode, const std::string& context)
    {
        SchemedRoot editor (n, 100, 40);
        const auto& colours = editor.colours();
        QuonTextButton button ("face", font, bus, &clicks, true, false, false);
        editor.add (button, { 0, 0, 100, 40 });

        EXPECT_TRUE (pixelNear (paint (editor.root), 50, 20, colours[ColourScheme::control])) << context;

        // A move alone is enough to light the face; no mouseEnter comes before it.
        button.mouseMove (mouseAt (button, 50, 20, noButton));
        EXPECT_TRUE (pixelNear (paint (editor.root), 50, 20, colours[ColourScheme::hover])) << context;

        // This press also switches the toggle on, and that keeps the accent colour once the button
        // is released and the mouse has left.
        button.mouseDown (mouseAt (button, 50, 20));
        EXPECT_TRUE (pixelNear (paint (editor.root), 50, 20, colours[ColourScheme::accent])) << context;

        // Toggled on, the face stays lit with the mouse elsewhere.
        button.mouseUp (mouseAt (button, 50, 20, noButton));
        button.mouseExit (mouseAt (button, 150, 20, noButton));
        EXPECT_TRUE (pixelNear (paint (editor.root), 50, 20, colours[ColourScheme::accent])) << context;

        // The 3d look's light rim lies outside the face on the left.
        EXPECT_EQ (paint (editor.root).getPixelAt (0, 20).getAlpha(), mode.shadows ? 0x30 : 0) << context;

        // Disabled: the same face at a fifth of its alpha (seen alone without the 3d look's rims below it).
        button.setEnabled (false);

        if (! mode.shadows)
        {
            // The tolerance of 5 leaves room for rounding: a fifth of full alpha is only 51 of
            // 255, so the colour channels are coarse.
            EXPECT_TRUE (pixelNear (paint (editor.root), 50, 20, colours[ColourScheme::accent].withMultipliedAlpha (0.2f), 5))
                << context;
        }
    });
}

TEST_F (QuonTextButtonTest, TextStandsAcrossOrOneCharacterPerLine)
{
    QuonTextButton across ("abc", font, bus, &clicks, false, true, false);
    QuonTextButton down ("abc", font, bus, &clicks, false, true, true);
    EXPECT_EQ (across.getTextToDraw(), "abc");
    EXPECT_EQ (down.getTextToDraw(), "a\nb\nc");

    QuonTextButton longName (juce::String::repeatedString ("x", 80), font, bus, &clicks, false, true, true);
    // The limit of 64 counts letters only. The line breaks put between them come on top, which is
    // why they are removed before measuring.
    EXPECT_EQ (longName.getTextToDraw().removeCharacters ("\n").length(), 64);

    // Drawn, the vertical letters take three separate rows of text.
    const ScopedDrawingMode mode (flatMode);
    down.setSize (20, 60);
    const auto image = paint (down);
    // The button is painted without an editor around it, and its text is then expected in the
    // colour of scheme 0.
    const auto text = scheme (0)[ColourScheme::text];
    std::vector<int> inkRows;

    for (int y = 0; y < 60; ++y)
        inkRows.push_back (countNear (image, { 0, y, 20, 1 }, text, 80) > 0);

    int runs = 0;

    // A run begins where an inked row follows an empty one, so rows 0 1 1 0 1 count as two runs.
    // Starting at 1 keeps y - 1 in range, and means that ink in row 0 would not open a run.
    for (size_t y = 1; y < inkRows.size(); ++y)
        runs += inkRows[y] && ! inkRows[y - 1];

    EXPECT_EQ (runs, 3);
}

TEST_F (QuonTextButtonTest, ResetMouseStateFromAnotherThreadOnlyMarksARepaint)
{
    QuonTextButton button ("open", font, bus, &clicks, false, true, false);
    button.mouseDown (mouseAt (button, 1, 1));

    std::thread other ([&] { button.resetMouseState(); });
    // The join comes before the checks so that the other thread's writes are finished and visible
    // here. The repaint is then carried out on the test's own thread, and doing so clears the
    // mark.
    other.join();

    EXPECT_FALSE (button.isPressed());
    EXPECT_FALSE (button.isMouseOverButton());
    EXPECT_TRUE (button.isRepaintPending());
    button.repaintIfPending();
    EXPECT_FALSE (button.isRepaintPending());
}
