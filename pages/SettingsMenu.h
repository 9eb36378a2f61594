#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct LookSettings;

// The item ids of the pages' settings popup and the menu built from the
// current look settings. Message thread.
namespace SettingsMenu
{
    enum ItemId
    {
        velocitySensitive = 1,
        circularDragging = 2,
        leftRightDragging = 3,
        upDownDragging = 4,
        leftRightUpDownDragging = 5,
        threeDLook = 10,
        thinKnobLine = 11,
        firstColourScheme = 100,
        lastColourScheme = 108,
        // A size item's id is this plus the size in percent.
        guiSizeBase = 300,
        lastGuiSizeId = 599
    };

    // The knob style an id of the "knob mode" submenu selects, or 0.
    int knobStyleForItem (int itemId) noexcept;

    juce::PopupMenu build (const LookSettings& current);
}
