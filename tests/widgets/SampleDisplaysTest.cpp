#include "widgets/SamplePlayerWaveShower.h"
#include "widgets/SamplePositionShower.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
    // A slot lookup that finds no engine: both displays must cope.
    DrumSlot* noSlot() { return nullptr; }
}

TEST (SampleDisplays, LengthOfASampleAtTheHostRate)
{
    // 88200 frames played at 48000 Hz last 1837 ms.
    EXPECT_EQ (MainWaveShower::lengthText (88200, 48000.0), "1837ms");
}

TEST (SampleDisplays, DrawNothingWithoutASlotOrAnswer)
{
    std::shared_ptr<EventAggregator> bus = std::make_shared<EventAggregator> ("sample displays");
    SamplePlayerWaveShower wave ("sampleWave", bus, noSlot);
    wave.setBounds (0, 0, 200, 60);
    EXPECT_EQ (paintToImage (wave).getPixelAt (100, 30).getAlpha(), 0);

    wave.setSampleLoadedQuery ([] { return true; });
    EXPECT_EQ (paintToImage (wave).getPixelAt (100, 30).getAlpha(), 0);

    SamplePositionShower marker (noSlot);
    marker.setBounds (0, 0, 200, 60);
    marker.setDrawFrame (true);
    const auto image = paintToImage (marker);
    EXPECT_TRUE (near (image.getPixelAt (100, 30), juce::Colour (0x64646464)));
    EXPECT_TRUE (near (image.getPixelAt (0, 30), juce::Colours::black));
}

TEST (SampleDisplays, NoMarkerWhileNothingPlays)
{
    KickSlotFixture k;
    SamplePositionShower marker ([&k] { return &k.slot; });
    marker.setBounds (0, 0, 200, 60);
    // A kick slot has no play position to show.
    const auto image = paintToImage (marker);

    for (int x = 0; x < 200; x += 5)
        EXPECT_EQ (image.getPixelAt (x, 30).getAlpha(), 0);
}
