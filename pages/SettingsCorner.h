#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings popup opens on a press with Shift, Ctrl, Alt or the right
// button anywhere on a page, and on the full-size pages also on a plain press
// in the 30 x 30 tab at their top right, which draws three dots.
namespace SettingsCorner
{
    constexpr int kSize = 30;

    inline bool hasSettingsModifier (const juce::ModifierKeys& mods)
    {
        return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isPopupMenu();
    }

    inline bool opensSettings (const juce::MouseEvent& e, int pageWidth)
    {
        const auto at = e.getPosition();
        return hasSettingsModifier (e.mods) || (pageWidth - at.x < kSize && at.y < kSize);
    }

    inline void draw (juce::Graphics& g, int pageWidth, float cornerRadius)
    {
        g.setColour (juce::Colour (0x14ffffff));
        g.fillRoundedRectangle ((float) (pageWidth - kSize), 0.0f, (float) kSize, (float) kSize, cornerRadius);
        g.setColour (juce::Colour (0x80000000));

        for (int k = 0; k < 3; ++k)
            g.fillEllipse ((float) pageWidth - 24.5f + 8.0f * (float) k, 12.5f, 5.0f, 5.0f);
    }
}
