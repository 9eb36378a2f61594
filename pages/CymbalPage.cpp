/*
 * Turns the hi-hat page into a cymbal's by handing the base class another type and source list and
 * placing its own three grain knobs.
 */
#include "pages/CymbalPage.h"

#include "core/SlotLayout.h"
#include "engine/ThumpLibrary.h"

namespace
{
    // Positions within the cymbal's block.
    enum : int { decay = 0, decayRandom = 1, grainMix = 4 };
}

CymbalPage::CymbalPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : HiHatPage (pageContext, pageName, slotIndex, kCymbal, ThumpLibrary::getCymbalThumps())
{
}

CymbalPage::~CymbalPage()
{
    beginTeardown();
}

void CymbalPage::layoutGrainKnobs()
{
    // Knob columns are measured from the section's left edge, so they move with it.
    const int g = grainSection.x;

    placeKnobs ({
        { decay, "decay", g + 32, 160, 50 },
        { decayRandom, "random", g + 102, 170, 30 },
        { grainMix, "volume", g + 32, 230, 50 },
    });
}
