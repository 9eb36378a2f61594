/*
 * Compares a built page's knobs with a table of expected places: how many there are, their bounds
 * and their captions.
 */
#pragma once

#include "pages/InstrumentPage.h"

#include <gtest/gtest.h>

#include <string>

using KnobPlace = InstrumentPage::KnobPlace;

template <size_t N>
void expectKnobs (const GuiPage& page, const KnobPlace (&places)[N], const std::string& pageName)
{
    int knobs = 0;

    /* Counting over all positions catches a knob the table doesn't name; the loop below looks only
       at listed positions. */
    for (int p = 0; p < GuiPage::kNumPositions; ++p)
        knobs += page.getKnob (p) != nullptr ? 1 : 0;

    EXPECT_EQ (knobs, (int) N) << pageName;

    for (const auto& place : places)
    {
        const auto* knob = page.getKnob (place.position);
        /* A failed ASSERT returns from this helper alone, and the calling test goes on. */
        ASSERT_NE (knob, nullptr) << pageName << " position " << place.position;
        EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (place.x, place.y, place.size, place.size))
            << pageName << " position " << place.position;

        const auto* caption = page.getKnobCaption (place.position);

        /* An empty caption in the table means there must be no caption widget. */
        if (std::string (place.caption).empty())
            EXPECT_EQ (caption, nullptr) << pageName << " position " << place.position;
        else if (caption == nullptr)
            ADD_FAILURE() << pageName << " position " << place.position << " has no caption";
        else
            EXPECT_EQ (caption->getText(), place.caption) << pageName << " position " << place.position;
    }
}
