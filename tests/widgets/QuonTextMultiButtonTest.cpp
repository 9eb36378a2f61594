/*
 * Tests a row of keys that share one component: a press picks the key from the mouse's x position,
 * stores it and calls one callback. The fixture counts those calls, so a test can tell a refused
 * press from one that picked the same key again. Painting is checked against the same key spans
 * that the geometry helper computes.
 */
#include "widgets/QuonTextMultiButton.h"

#include "widgets/LookGeometry.h"
#include "widgets/SalviroLookAndFeel.h"
#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace
{
    struct QuonTextMultiButtonTest : ::testing::Test
    {
        std::shared_ptr<EventAggregator> bus = makeBus();
        int presses = 0;
        // Comes after presses, because the callback increments that counter through this.
        QuonTextMultiButton row { "activePatternButton", makeFont (9.0f), bus, [this] { ++presses; } };
    };
}

TEST_F (QuonTextMultiButtonTest, PressSelectsTheKeyUnderTheMouseWithAnyButton)
{
    row.keyCount = 12;
    row.setSize (240, 40);

    // Twelve keys over 240 pixels are 20 wide each: x 19 is still key 0, x 20 is key 1, and 125 /
    // 20 gives key 6.
    const struct { float x; juce::ModifierKeys mods; int key; } cases[] = {
        { 0, leftButton, 0 }, { 239, leftButton, 11 }, { 20, rightButton, 1 }, { 19, leftButton, 0 },
        { 125, juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier), 6 },
    };

    int expectedPresses = 0;

    for (const auto& c : cases)
    {
        row.mouseDown (mouseAt (row, c.x, 10, c.mods));
        EXPECT_EQ (row.selectedKey, c.key) << c.x;
        EXPECT_EQ (presses, ++expectedPresses) << c.x;
        EXPECT_TRUE (row.isPressed());
        row.mouseUp (mouseAt (row, c.x, 10, noButton));
        EXPECT_FALSE (row.isPressed());
    }

    row.mouseExit (mouseAt (row, 300, 10, noButton));
    EXPECT_FALSE (row.isMouseOverButton());

    row.setEnabled (false);
    row.mouseDown (mouseAt (row, 0, 10));
    // The press at x 0 would have picked key 0, so the 6 left by the last case shows that it was
    // refused.
    EXPECT_EQ (row.selectedKey, 6);
    EXPECT_EQ (presses, expectedPresses);
}

// Without keys or width there is no key width to divide by. A selection beyond the key count is
// left alone, and the bare paint calls only have to return.
TEST_F (QuonTextMultiButtonTest, RowWithoutKeysOrWidthIgnoresPressesAndPaints)
{
    row.keyCount = 0;
    row.setSize (240, 40);
    row.selectedKey = 2;

    row.mouseDown (mouseAt (row, 100, 10));
    EXPECT_EQ (row.selectedKey, 2);
    EXPECT_EQ (presses, 0);
    paint (row);

    row.keyCount = -4;
    row.mouseDown (mouseAt (row, 100, 10));
    paint (row);

    row.keyCount = 12;
    row.setSize (0, 40);
    row.mouseDown (mouseAt (row, 0, 10));
    EXPECT_EQ (presses, 0);
    paint (row);
}

TEST_F (QuonTextMultiButtonTest, LabelsCountKeysAndRepeatTheNoteNames)
{
    EXPECT_EQ (QuonTextMultiButton::keyLabel (0), "1\n\nc");
    EXPECT_EQ (QuonTextMultiButton::keyLabel (1), "2\n\nc#");
    EXPECT_EQ (QuonTextMultiButton::keyLabel (11), "12\n\nb");
    // The number keeps counting while the name starts over after twelve: key 12 is number 13 and
    // again c.
    EXPECT_EQ (QuonTextMultiButton::keyLabel (12), "13\n\nc");
}

TEST_F (QuonTextMultiButtonTest, SelectedKeyAndSeparatorsInEverySchemeAndMode)
{
    row.keyCount = 12;
    row.setSize (240, 40);
    row.selectedKey = 4;

    forEachSchemeAndMode ([this] (int n, DrawingMode, const std::string& context)
    {
        SchemedRoot editor (n, 240, 40);
        // The row belongs to the fixture and outlives each editor. A root lets go of its children
        // when destroyed, so the next one can take the row in.
        editor.add (row, { 0, 0, 240, 40 });

        const auto image = paint (editor.root);
        const auto& colours = editor.colours();

        for (int key = 0; key < row.keyCount; ++key)
        {
            const auto span = LookGeometry::keySpan (240, 12, key);
            const auto fill = colours[key == 4 ? ColourScheme::accent : ColourScheme::control];
            EXPECT_TRUE (pixelNear (image, span.x + span.width / 2, 3, fill)) << context << ", key " << key;

            if (key > 0)
            {
                const auto under = colours[key == 4 ? ColourScheme::accent : ColourScheme::control];
                // The separator is translucent and sits on the first column of its key, so the
                // expected colour is a blend over that key's own fill. Key 0 has no separator to
                // check.
                EXPECT_TRUE (pixelNear (image, span.x, 20, over (under, colours[ColourScheme::outline])))
                    << context << ", separator " << key;
            }
        }

        EXPECT_GT (countNear (image, { 0, 0, 240, 40 }, colours[ColourScheme::text], 40), 20) << context;
    });
}
