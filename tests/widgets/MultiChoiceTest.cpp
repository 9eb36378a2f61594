/*
 * Tests a selector whose left and right halves step through a list of texts, with a right-click
 * menu as the second way to choose. Synthetic mouse events go straight to the widget; the results
 * are read from its index and value, from a callback counter and from a recorder listening on the
 * event bus. A choice made by the user changes the value, calls the callback and publishes the
 * parameter number, whereas setting the index from code publishes nothing. The last test paints
 * the widget in each colour scheme and drawing mode.
 */
#include "widgets/MultiChoice.h"

#include "core/ChoiceValue.h"
#include "testhost/EventRecorder.h"
#include "widgets/SalviroLookAndFeel.h"
#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <array>

using namespace WidgetTestKit;

namespace
{
    const std::vector<juce::String> three { "dist 1", "dist 2", "tube" };

    struct MultiChoiceTest : ::testing::Test
    {
        MultiChoiceTest()
        {
            // With all parameters at 0, a bound widget can show another index only where a test
            // has written one.
            for (auto& p : parameters)
                p = 0.0;

            // A width of 100 puts the split at 50, on which the click positions in these tests
            // rely.
            choice.setSize (100, 20);
            choice.setChoiceCallback ([this] (MultiChoice*) { ++choices; });
        }

        void click (float x, juce::ModifierKeys mods = leftButton)
        {
            // Press and release are both sent, so that no pressed state is left over for the next
            // click.
            choice.mouseDown (mouseAt (choice, x, 10, mods));
            choice.mouseUp (mouseAt (choice, x, 10, noButton));
        }

        // Declared first because the recorder and the widget take it in their initialisers, and
        // members are built in declaration order.
        std::shared_ptr<EventAggregator> bus = makeBus();
        EventRecorder edits { bus, { kEventParameterEdited } };
        std::array<ParamValue, kNumParameters> parameters;
        // 112 is both the index into the parameter array and the number carried by the edit event.
        MultiChoice choice { "distType", 112, makeFont (14.0f), bus };
        int choices = 0;
    };

    // Reduces a menu to pairs of text and tick in menu order, so that whole menus can be compared
    // with one check.
    std::vector<std::pair<juce::String, bool>> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<std::pair<juce::String, bool>> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.emplace_back (it.getItem().text, it.getItem().isTicked);

        return items;
    }
}

TEST_F (MultiChoiceTest, HalvesStepBackAndForwardWithWrapAround)
{
    choice.setChoices (three);
    choice.setMenuChoices (three);

    // Each click: where, then the index it leaves.
    const struct { float x; int index; } clicks[] = {
        { 80, 1 }, { 80, 2 }, { 80, 0 }, { 10, 2 }, { 10, 1 }, { 50, 0 }, { 51, 1 },
    };

    int expectedEdits = 0;

    for (const auto& c : clicks)
    {
        click (c.x);
        EXPECT_EQ (choice.getChoiceIndex(), c.index) << c.x;
        EXPECT_EQ (choice.getValue(), ChoiceValue::fromIndex (c.index));
        EXPECT_EQ (choices, ++expectedEdits);
        // Stops the test here if the count is off, because back() on an empty vector is undefined.
        ASSERT_EQ (edits.valuesOf (kEventParameterEdited).size(), (size_t) expectedEdits);
        EXPECT_EQ (edits.valuesOf (kEventParameterEdited).back(), 112);
    }

    EXPECT_EQ (choice.getCurrentText(), "dist 2");
}

TEST_F (MultiChoiceTest, MouseFlagsFollowTheHalves)
{
    choice.setChoices (three);

    // Entering alone must set the hover side; the pointer may come to rest without a further move.
    choice.mouseEnter (mouseAt (choice, 70, 10, noButton));
    EXPECT_TRUE (choice.isHoveringRight());
    EXPECT_FALSE (choice.isHoveringLeft());
    EXPECT_FALSE (choice.isPressed());

    choice.mouseMove (mouseAt (choice, 20, 10, noButton));
    EXPECT_TRUE (choice.isHoveringLeft());

    choice.mouseDown (mouseAt (choice, 20, 10));
    EXPECT_TRUE (choice.isPressed());
    choice.mouseUp (mouseAt (choice, 20, 10, noButton));
    EXPECT_FALSE (choice.isPressed());

    // Leaving clears both sides, although x = 200 lies to the right of the middle.
    choice.mouseExit (mouseAt (choice, 200, 10, noButton));
    EXPECT_FALSE (choice.isHoveringLeft());
    EXPECT_FALSE (choice.isHoveringRight());
}

TEST_F (MultiChoiceTest, IndexAndValueFollowTheConvention)
{
    std::vector<juce::String> five { "a", "b", "c", "d", "e" };
    choice.setChoices (five);
    choice.setMenuChoices (five);

    // One below the first entry wraps to the last, 4 of 0 to 4.
    choice.setChoiceIndex (-1);
    EXPECT_EQ (choice.getChoiceIndex(), 4);

    choice.setChoiceIndex (3);
    // An index is stored as hundredths in single precision, so 3 reads back as the float nearest
    // to 0.03, widened to double. An exact comparison works only with these digits.
    EXPECT_EQ (choice.getValue(), 0.029999999329447746);

    // Going back, the value is rounded to the nearest hundredth: 2.49 becomes 2, and 2.5 becomes
    // 3.
    choice.setValue (0.0249);
    EXPECT_EQ (choice.getChoiceIndex(), 2);
    choice.setValue (0.025);
    EXPECT_EQ (choice.getChoiceIndex(), 3);

    // Outside the list: the text is empty and the value resets; the next step folds back.
    choice.setValue (ChoiceValue::fromIndex (7));
    EXPECT_EQ (choice.getCurrentMenuText(), "");
    // Read before the shown text and the value, since the out-of-range 7 is gone once the value
    // has been reset.
    EXPECT_EQ (choice.getChoiceIndex(), 7);
    EXPECT_EQ (choice.getCurrentText(), "");
    EXPECT_EQ (choice.getValue(), 0.0);

    // Set again because the value was reset above. Stepping folds by the list length: (7 + 1) % 5
    // = 3, and below (12 - 1) % 5 = 1.
    choice.setValue (ChoiceValue::fromIndex (7));
    choice.stepForward();
    EXPECT_EQ (choice.getChoiceIndex(), 3);
    choice.setValue (ChoiceValue::fromIndex (12));
    choice.stepBack();
    EXPECT_EQ (choice.getChoiceIndex(), 1);
}

TEST_F (MultiChoiceTest, BoundWidgetReadsItsParameterOnceEverythingIsSet)
{
    parameters[112] = ChoiceValue::fromIndex (2);

    choice.setParameterArray (parameters.data());
    // The array alone is not enough: the parameter is taken over only when the array, the texts
    // and the menu texts are all present, here with the last call.
    EXPECT_EQ (choice.getChoiceIndex(), 0);
    choice.setChoices (three);
    EXPECT_EQ (choice.getChoiceIndex(), 0);
    choice.setMenuChoices (three);
    EXPECT_EQ (choice.getChoiceIndex(), 2);

    parameters[112] = ChoiceValue::fromIndex (1);
    // The widget does not watch the array; a changed parameter shows only after this call.
    choice.refreshFromParameter();
    EXPECT_EQ (choice.getCurrentText(), "dist 2");
}

TEST_F (MultiChoiceTest, CallbackWidgetNeverPublishesAndIgnoresTheParameters)
{
    // A parameter number of -1 means no parameter: the widget reports through its callback alone.
    MultiChoice mode ("mode", -1, makeFont (14.0f), bus);
    mode.setSize (100, 20);
    int called = 0;
    mode.setChoiceCallback ([&] (MultiChoice* w) { ++called; EXPECT_EQ (w, &mode); });
    mode.setChoices ({ "one shot", "loop" });
    mode.setMenuChoices ({ "one shot", "loop" });
    // A non-zero entry at index 0 would show up if the widget wrongly read the start of the array.
    parameters[0] = ChoiceValue::fromIndex (1);
    mode.setParameterArray (parameters.data());
    EXPECT_EQ (mode.getChoiceIndex(), 0);

    mode.mouseDown (mouseAt (mode, 90, 10));
    // No release has been sent, so the choice is made on the press.
    EXPECT_EQ (mode.getChoiceIndex(), 1);
    EXPECT_EQ (called, 1);
    EXPECT_TRUE (edits.valuesOf (kEventParameterEdited).empty());
}

TEST_F (MultiChoiceTest, PublishingWaitsOutAnotherDelivery)
{
    choice.setChoices (three);
    choice.setMenuChoices (three);

    // A click answered while another event is being delivered: the value
    // still changes, the nested edit event is dropped.
    EventRecorder outer (bus, { kEventRefreshGui });
    // The click runs inside the delivery of the outer event, which makes its own publishing a
    // nested one.
    outer.handler = [this] (int, int) { click (80); };
    bus->publishGuarded (kEventRefreshGui, 1, false);

    EXPECT_EQ (choice.getChoiceIndex(), 1);
    EXPECT_EQ (choices, 1);
    EXPECT_TRUE (edits.valuesOf (kEventParameterEdited).empty());
}

TEST_F (MultiChoiceTest, WidgetWithoutTextsOnlyCallsTheEmptyClick)
{
    int emptyClicks = 0;
    choice.setEmptyClickCallback ([&] { ++emptyClicks; });
    EXPECT_EQ (choice.getCurrentText(), "");
    choice.setEmptyText ("please load a sample");
    EXPECT_EQ (choice.getCurrentText(), "please load a sample");

    click (80);
    click (10);
    click (10, rightButton);

    // Either half and either button count alike when there is nothing to choose from.
    EXPECT_EQ (emptyClicks, 3);
    EXPECT_EQ (choice.getValue(), 0.0);
    EXPECT_EQ (choices, 0);
    EXPECT_TRUE (edits.valuesOf (kEventParameterEdited).empty());
}

TEST_F (MultiChoiceTest, MenuListsTheMenuTextsAndTicksTheShownOne)
{
    choice.setChoices (three);
    choice.setMenuChoices (three);
    choice.setChoiceIndex (1);

    EXPECT_EQ (itemsOf (choice.createMenu()),
               (std::vector<std::pair<juce::String, bool>> { { "dist 1", false }, { "dist 2", true }, { "tube", false } }));

    choice.setMenuChoices ({ "distortion 1", "distortion 2", "tube stage" });
    // Index 1 is still selected, but ticks go by comparing the menu entry with the shown text;
    // "dist 2" matches none of the longer names.
    for (const auto& item : itemsOf (choice.createMenu()))
        EXPECT_FALSE (item.second) << item.first;

    EXPECT_EQ (choice.getCurrentMenuText(), "distortion 2");

    // Closing the menu: no choice changes nothing; a choice selects and notifies.
    choice.menuItemChosen (0);
    EXPECT_EQ (choice.getChoiceIndex(), 1);
    EXPECT_EQ (choices, 0);
    choice.menuItemChosen (3);
    EXPECT_EQ (choice.getChoiceIndex(), 2);
    EXPECT_EQ (choices, 1);
    EXPECT_EQ (edits.valuesOf (kEventParameterEdited), std::vector<int> { 112 });
}

TEST_F (MultiChoiceTest, RightClickOpensTheMenuWithoutStepping)
{
    // Records the menu instead of opening a window.
    struct MenuChoice : MultiChoice
    {
        using MultiChoice::MultiChoice;

        void showChoiceMenu (juce::PopupMenu menu, juce::Point<int>) override
        {
            // Reduced to plain pairs at once, as the menu is a by-value parameter that ends with
            // this call.
            shown.push_back (itemsOf (menu));
        }

        std::vector<std::vector<std::pair<juce::String, bool>>> shown;
    };

    MenuChoice type ("type", 100, makeFont (14.0f), bus);
    type.setSize (100, 20);
    type.setChoices (three);
    type.setMenuChoices (three);
    type.setChoiceIndex (2);

    type.mouseDown (mouseAt (type, 80, 10, rightButton));
    ASSERT_EQ (type.shown.size(), 1u);
    EXPECT_EQ (type.shown[0].size(), 3u);
    EXPECT_TRUE (type.shown[0][2].second);
    EXPECT_EQ (type.getChoiceIndex(), 2);
    // The right button must not light up a half as pressed, even though the pointer is over one.
    EXPECT_FALSE (type.isPressed());
    EXPECT_TRUE (edits.valuesOf (kEventParameterEdited).empty());
}

TEST_F (MultiChoiceTest, HalvesAndBevelInEverySchemeAndMode)
{
    choice.setChoices (three);

    forEachSchemeAndMode ([this] (int n, DrawingMode mode, const std::string& context)
    {
        SchemedRoot editor (n, 100, 20);
        editor.add (choice, { 0, 0, 100, 20 });
        const auto& colours = editor.colours();

        // (pointer x or -1 for none, pressed) -> left and right colours.
        const struct { float x; bool press; int left, right; } states[] = {
            { -1, false, ColourScheme::control, ColourScheme::control },
            { 10, false, ColourScheme::hover, ColourScheme::control },
            { 90, false, ColourScheme::control, ColourScheme::hover },
            { 10, true, ColourScheme::accent, ColourScheme::control },
            { 90, true, ColourScheme::control, ColourScheme::accent },
        };

        for (const auto& state : states)
        {
            // Clears the hover left by the state before, so that the -1 row really starts without
            // a pointer.
            choice.mouseExit (mouseAt (choice, 200, 10, noButton));

            if (state.x >= 0)
                choice.mouseMove (mouseAt (choice, state.x, 10, noButton));

            // A press also steps the choice. The left and right presses cancel out, so each pass
            // ends on the index it began with.
            if (state.press)
                choice.mouseDown (mouseAt (choice, state.x, 10));

            const auto image = paint (editor.root);
            // The probes sit near the outer edges, clear of the centred text and of the top and
            // bottom rows that carry the bevel.
            EXPECT_TRUE (pixelNear (image, 3, 4, colours[state.left])) << context << " at " << state.x;
            EXPECT_TRUE (pixelNear (image, 96, 4, colours[state.right])) << context << " at " << state.x;

            if (mode.shadows)
            {
                // The bevel is translucent and laid over the half's own colour: white on the top
                // row, black on the bottom row, both at alpha 0x30 (48 of 255).
                EXPECT_TRUE (pixelNear (image, 30, 0, over (colours[state.left], juce::Colour (0x30ffffff))))
                    << context;
                EXPECT_TRUE (pixelNear (image, 30, 19, over (colours[state.left], juce::Colour (0x30000000))))
                    << context;
            }
            else
            {
                EXPECT_TRUE (pixelNear (image, 30, 0, colours[state.left])) << context;
            }

            // Without the release, the pressed colour would carry over into the next scheme or
            // mode.
            if (state.press)
                choice.mouseUp (mouseAt (choice, state.x, 10, noButton));
        }

        // Smoothed glyph edges blend with the background, so the test uses a wide tolerance and
        // asks for a few matching pixels, not an exact shape.
        EXPECT_GT (countNear (paint (editor.root), { 20, 2, 60, 16 }, colours[ColourScheme::text], 40), 3) << context;
    });
}
