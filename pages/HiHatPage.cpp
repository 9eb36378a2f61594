#include "pages/HiHatPage.h"

#include "core/SlotLayout.h"
#include "engine/ThumpLibrary.h"

namespace
{
    // Positions within the hi-hat's block; the cymbal shares 4 to 9.
    enum : int
    {
        openDecay = 0, openDecayRandom = 1, closedDecay = 2, closedDecayRandom = 3,
        grainMix = 4, analogMix = 5, analogComplexity = 7, noise = 8, noiseColor = 9
    };
}

HiHatPage::HiHatPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex)
    : HiHatPage (pageContext, pageName, slotIndex, kHiHat, ThumpLibrary::getHiHatThumps())
{
}

HiHatPage::HiHatPage (const PageContext& pageContext, const juce::String& pageName, int slotIndex, int instrumentType,
                      std::shared_ptr<const ThumpList> sources)
    : GrainPage (pageContext, pageName, slotIndex, instrumentType, "hihat multichoice", "grainWaveShower_hihat",
                 std::move (sources))
{
}

HiHatPage::~HiHatPage()
{
    beginTeardown();
}

void HiHatPage::buildPage()
{
    if (isBuilt())
        return;

    grainSection = grainSectionBounds();
    clearWidgetTables();

    createLogo();
    layoutKnobs();
    grains.place (*this, grainSection.x + 10, 50, this, context.params);
    grains.showCurrentGrain();
    placeStereoChoice (getParameterBase());

    finishBuild (pageText());
    repaint();
}

void HiHatPage::layoutGrainKnobs()
{
    const int g = grainSection.x;

    placeKnobs ({
        { openDecay, "open decay", g + 32, 160, 50 },     { openDecayRandom, "random", g + 102, 170, 30 },
        { closedDecay, "closed decay", g + 32, 230, 50 }, { closedDecayRandom, "random", g + 102, 240, 30 },
        { grainMix, "volume", g + 32, 300, 50 },
    });
}

void HiHatPage::layoutKnobs()
{
    const int a = analogSection.x, n = noiseSection.x;

    layoutGrainKnobs();
    placeKnobs ({
        { analogMix, "volume", a + 32, 60, 50 }, { analogComplexity, "complexity", a + 32, 130, 50 },
        { noise, "noise", n + 32, 60, 50 },      { noiseColor, "color", n + 32, 130, 50 },
    });
}

void HiHatPage::drawSections (juce::Graphics& g)
{
    const auto frame = [&] (const Section& section, float width, const char* title)
    {
        drawSectionFrame (g, (float) section.x, (float) sectionTop, width, (float) section.height, 5.0f, title, false, 0.0f);
    };

    frame (grainSection, 170.0f, "grain");
    frame (analogSection, 120.0f, "analog");
    frame (noiseSection, 120.0f, "noise");
}
