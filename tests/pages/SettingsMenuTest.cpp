/*
 * Checks the settings menu from both ends: which items it offers for given look settings, and what
 * the page does when an item's id comes back. No menu is opened; the built menu is flattened into
 * a map by id, and ids are handed straight to onSettingsMenuResult(). A choice can end up in the
 * settings store, in process-wide flags, in bus events and in the open page's knobs and captions.
 * The page's own part waits for applyPendingWork(), so tests call that before looking at the
 * widgets.
 */
#include "PageTestSupport.h"

#include "pages/SectionPage.h"
#include "pages/SettingsMenu.h"

#include "core/ProcessWide.h"
#include "testhost/EventRecorder.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// What a check needs of one item; submenu is empty for an item on the top level.
struct MenuItemSeen
{
    juce::String text;
    bool ticked;
    juce::String submenu;
};

// Every item of the menu by id, with the submenu it sits in.
std::map<int, MenuItemSeen> itemsOf (const juce::PopupMenu& menu, const juce::String& submenu = {})
{
    std::map<int, MenuItemSeen> items;

    // The iterator stays on one level and the recursion is done by hand, so that each item can be
    // given the name of the submenu it sits in.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // An entry that opens a submenu is not recorded itself, and neither is one with id 0, such
        // as a separator. merge() keeps the entry already present when an id repeats, so a
        // repeated id makes the map smaller than expected.
        if (item.subMenu != nullptr)
            items.merge (itemsOf (*item.subMenu, item.text));
        else if (item.itemID != 0)
            items[item.itemID] = { item.text, item.isTicked, submenu };
    }

    return items;
}

struct SettingsMenuTest : ::testing::Test
{
    PageFixtureParts parts;
    std::unique_ptr<SectionPage> page;
    // These flags belong to the whole process. They are read as the fixture is constructed, before
    // a test can toggle them, so that TearDown() can restore them for later tests.
    bool shadowsAtStart = drawShadows.load();
    bool thinAtStart = thinLineKnobs.load();

    void SetUp() override
    {
        page = std::make_unique<SectionPage> (parts.context(), "MenuPage", 0);
        page->listenNow();

        // Four knobs side by side at x = 20, 70, 120 and 170, on positions 0 to 3, give the style
        // and colour changes more than one widget to reach.
        for (int p = 0; p < 4; ++p)
            page->addKnob (20 + 50 * p, 20, p, "knob", 40, 0, false, 0);
    }

    void TearDown() override
    {
        // The page was built from the context of parts, so it goes first.
        page.reset();
        drawShadows = shadowsAtStart;
        thinLineKnobs = thinAtStart;
    }

    // The fallback comes back when the key is absent. Passing -1 tells a setting that was never
    // written from a stored 0.
    int stored (const char* key, int fallback) { return parts.host.settingsStore.getIntValue (key, fallback); }
};
} // namespace

TEST (SettingsMenuItems, TheMenuOffersEveryItemWithItsTickFromTheSettings)
{
    LookSettings look;
    // Style 6 has to tick item 4, up-down dragging. Scheme and size ids are offsets: scheme 2 is
    // 100 + 2 = 102 and 75% is 300 + 75 = 375.
    look.velocitySensitive = true;
    look.knobSliderStyle = 6;
    look.drawShadows = false;
    look.thinLineKnobs = true;
    look.colourSet = 2;
    look.guiSize = 75;

    const auto items = itemsOf (SettingsMenu::build (look));

    struct Expected
    {
        int id;
        const char* text;
        bool ticked;
        const char* submenu;
    };

    const Expected expected[] = {
        { 1, "Velocity-sensitive mode", true, "" },
        { 2, "Use circular dragging", false, "knob mode" },
        { 3, "Use left-right dragging", false, "knob mode" },
        { 4, "Use up-down dragging", true, "knob mode" },
        { 5, "Use left-right/up-down dragging", false, "knob mode" },
        { 10, "3d look", false, "" },
        { 11, "thin knob line", true, "" },
        { 100, "salviro blue", false, "color schema" },
        { 102, "dark and blue", true, "color schema" },
        { 107, "Kalvo blue", false, "color schema" },
        { 108, "Modern retro", false, "color schema" },
        { 400, "100%", false, "gui size" },
        { 375, "75%", true, "gui size" },
        { 325, "25%", false, "gui size" },
        { 500, "200%", false, "gui size" },
    };

    // One velocity item, four drag modes, two look switches, nine colour schemes and eight sizes,
    // 24 in all. The table above samples the last two groups, and the count covers the rest.
    EXPECT_EQ (items.size(), 1u + 4u + 2u + 9u + 8u);

    for (const auto& e : expected)
    {
        // Stops the test when an id is missing, because at() would throw on it.
        ASSERT_EQ (items.count (e.id), 1u) << e.id;
        const auto& item = items.at (e.id);
        EXPECT_EQ (item.text, juce::String (e.text)) << e.id;
        EXPECT_EQ (item.ticked, e.ticked) << e.id;
        EXPECT_EQ (item.submenu, juce::String (e.submenu)) << e.id;
    }
}

TEST_F (SettingsMenuTest, EachResultIdDoesWhatItsItemSays)
{
    EventRecorder events (parts.host.aggregator, { kEventRefreshGui, kEventGuiSizeChanged });

    page->onSettingsMenuResult (SettingsMenu::upDownDragging);
    page->applyPendingWork();
    EXPECT_EQ (stored (SettingsKeys::knobSliderStyle, 0), 6);

    for (int p = 0; p < 4; ++p)
        EXPECT_EQ (page->getKnob (p)->getSliderStyle(), juce::Slider::RotaryVerticalDrag);

    // A menu built from the page's current settings has to tick the new choice, as it would the
    // next time it is opened.
    EXPECT_EQ (itemsOf (SettingsMenu::build (page->currentLookSettings())).at (4).ticked, true);

    page->onSettingsMenuResult (SettingsMenu::velocitySensitive);
    page->applyPendingWork();
    EXPECT_EQ (stored (SettingsKeys::knobVelocitySensitive, 0), 1);
    EXPECT_TRUE (page->getKnob (0)->getVelocityBasedMode());

    // The item toggles and the starting value is whatever the process holds, so the checks compare
    // with this copy. If shadows were on, the first choice stores 0 and the second brings them
    // back.
    const bool shadows = drawShadows.load();
    page->onSettingsMenuResult (SettingsMenu::threeDLook);
    EXPECT_EQ (drawShadows.load(), ! shadows);
    EXPECT_EQ (stored (SettingsKeys::drawShadows, -1), shadows ? 0 : 1);
    page->onSettingsMenuResult (SettingsMenu::threeDLook);
    EXPECT_EQ (drawShadows.load(), shadows);

    page->onSettingsMenuResult (SettingsMenu::thinKnobLine);
    EXPECT_EQ (stored (SettingsKeys::thinLineKnobs, -1), thinLineKnobs.load() ? 1 : 0);

    // 107 - 100 = 7 is the scheme index that gets stored and applied.
    page->onSettingsMenuResult (107);
    EXPECT_EQ (stored (SettingsKeys::colorSet, -1), 7);
    EXPECT_EQ (parts.lookAndFeel.getColourScheme().index, 7);

    // Drops the events of the earlier choices, so that the one size event left is the 375 - 300 =
    // 75 percent chosen here.
    events.events.clear();
    page->onSettingsMenuResult (375);
    EXPECT_EQ (events.valuesOf (kEventGuiSizeChanged), std::vector<int> { 75 });

    // A dismissed menu and ids of no item change nothing.
    const auto before = parts.host.settingsStore.getSettingsFile().loadFileAsString();
    events.events.clear();

    // 0 is the result of a dismissed menu. The others lie just past the drag modes, on both sides
    // of the schemes 100 to 108, and outside the sizes 325 to 500.
    for (const int id : { 0, 6, 99, 109, 299, 600 })
        page->onSettingsMenuResult (id);

    EXPECT_TRUE (events.events.empty());
    EXPECT_EQ (parts.host.settingsStore.getSettingsFile().loadFileAsString(), before);

    // Every change reached the file itself, for the other instances.
    juce::PropertiesFile onDisk (PropertyProxy::getSettingsFile(), PropertyProxy::settingsFileOptions());
    EXPECT_EQ (onDisk.getIntValue (SettingsKeys::knobSliderStyle), 6);
    EXPECT_EQ (onDisk.getIntValue (SettingsKeys::colorSet), 7);
}

TEST_F (SettingsMenuTest, AChosenSchemeRecoloursTheCaptionsOfTheOpenPage)
{
    page->onSettingsMenuResult (100);
    page->applyPendingWork();
    // A copy of the colour, so it keeps its value when the scheme changes below.
    const auto schemeZeroText = parts.lookAndFeel.getColourScheme()[ColourScheme::text];
    EXPECT_EQ (page->getKnobCaption (0)->findColour (juce::Label::textColourId), schemeZeroText);

    page->onSettingsMenuResult (102);
    page->applyPendingWork();
    const auto schemeTwoText = parts.lookAndFeel.getColourScheme()[ColourScheme::text];
    // If both schemes had the same text colour, the loop could not tell a recoloured caption from
    // a stale one.
    ASSERT_NE (schemeTwoText, schemeZeroText);

    for (int p = 0; p < 4; ++p)
        EXPECT_EQ (page->getKnobCaption (p)->findColour (juce::Label::textColourId), schemeTwoText);
}
