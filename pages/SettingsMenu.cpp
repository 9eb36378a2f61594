/*
 * Builds the settings popup from the current look, ticking the entries that match it. Each choice
 * is encoded in its item id as a base plus an offset, so whoever handles the result recovers the
 * value by subtraction or, for knob modes, through knobStyleForItem.
 */
#include "pages/SettingsMenu.h"

#include "pages/GuiPage.h"

namespace SettingsMenu
{
int knobStyleForItem (int itemId) noexcept
{
    // Ids 2 to 5 give styles 4 to 7; any other id gives 0. build uses the same mapping for its
    // ticks.
    return (itemId >= circularDragging && itemId <= leftRightUpDownDragging) ? itemId + 2 : 0;
}

juce::PopupMenu build (const LookSettings& current)
{
    juce::PopupMenu menu;
    menu.addItem (velocitySensitive, "Velocity-sensitive mode", true, current.velocitySensitive);

    juce::PopupMenu knobMode;
    const char* const dragTexts[] = { "Use circular dragging", "Use left-right dragging", "Use up-down dragging",
                                      "Use left-right/up-down dragging" };

    for (int item = circularDragging; item <= leftRightUpDownDragging; ++item)
        knobMode.addItem (item, dragTexts[item - circularDragging], true, current.knobSliderStyle == knobStyleForItem (item));

    menu.addSubMenu ("knob mode", knobMode);
    menu.addItem (threeDLook, "3d look", true, current.drawShadows);
    menu.addItem (thinKnobLine, "thin knob line", true, current.thinLineKnobs);

    juce::PopupMenu schemes;
    const char* const schemeNames[] = { "salviro blue", "bresk donna", "dark and blue", "dark and green", "dark and pink",
                                        "bresk blue", "red and blue", "Kalvo blue", "Modern retro" };

    // Ids 100 to 108 stand for schemes 0 to 8, so schemeNames must keep nine entries in the order
    // of colourSet.
    for (int scheme = 0; scheme <= lastColourScheme - firstColourScheme; ++scheme)
        schemes.addItem (firstColourScheme + scheme, schemeNames[scheme], true, current.colourSet == scheme);

    menu.addSubMenu ("color schema", schemes);
    menu.addSeparator();

    juce::PopupMenu sizes;

    // 75 percent gets id 375. A percentage above 299 would pass lastGuiSizeId.
    for (const int percent : { 100, 75, 50, 25, 125, 150, 175, 200 })
        sizes.addItem (guiSizeBase + percent, juce::String (percent) + "%", true, current.guiSize == percent);

    menu.addSubMenu ("gui size", sizes);
    return menu;
}
} // namespace SettingsMenu
