/*
 * Paints the two sample displays into images and checks pixels for four situations: a null slot, a
 * loaded square wave, a query that answers no, and a sample that isn't playing. The wave display
 * depends on two callbacks, the slot lookup given at construction and the sample-loaded query set
 * later. The fixture writes a WAV into its temporary folder and hands the slot only the path, with
 * no bytes.
 */
#include "widgets/SamplePlayerWaveShower.h"
#include "widgets/SamplePositionShower.h"

#include "engine/SamplePlayerVoice.h"
#include "tests/engine/WavFixtures.h"
#include "tests/widgets/TemporaryFolderTest.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
    // A slot lookup that finds no engine: both displays must cope.
    DrumSlot* noSlot() { return nullptr; }

    // A sample slot holding a second of +0.5 then a second of -0.5.
    struct SampleSlotTest : TemporaryFolderTest
    {
        // Has to stay above wave, whose initializer reads k.aggregator: members are built in
        // declaration order.
        KickSlotFixture k;
        SamplePlayerWaveShower wave { "sampleWave", k.aggregator, [this] { return &k.slot; } };

        void SetUp() override
        {
            // The base creates the folder that loadSquare() writes into, so it still has to be
            // called here.
            TemporaryFolderTest::SetUp();
            k.slot.setType (kSample);
            wave.setBounds (0, 0, 200, 60);
        }

        void loadSquare()
        {
            juce::AudioBuffer<float> audio (1, 88200);

            for (int i = 0; i < 88200; ++i)
                audio.setSample (0, i, i < 44100 ? 0.5f : -0.5f);

            const auto file = writeFileIn (folder, "square.wav", makeWav (audio, 44100.0));
            k.slot.setSample (ThumpData (nullptr, 0, "", file.getFullPathName().toStdString()));
        }

        bool loaded() const
        {
            const auto voice = k.slot.getSamplePlayerVoice();
            return voice != nullptr && voice->isLoaded();
        }
    };
}

// 88200 / 48000 is 1.8375 s, so the expected text also pins that the half millisecond is dropped,
// not rounded up.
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

    // A query that answers yes isn't enough: with a null slot the pixel stays transparent.
    wave.setSampleLoadedQuery ([] { return true; });
    EXPECT_EQ (paintToImage (wave).getPixelAt (100, 30).getAlpha(), 0);

    SamplePositionShower marker (noSlot);
    marker.setBounds (0, 0, 200, 60);
    marker.setDrawFrame (true);
    const auto image = paintToImage (marker);
    EXPECT_TRUE (near (image.getPixelAt (100, 30), juce::Colour (0x64646464)));
    EXPECT_TRUE (near (image.getPixelAt (0, 30), juce::Colours::black));
}

TEST_F (SampleSlotTest, DrawsTheLoadedSampleOverTheWholeWidth)
{
    loadSquare();
    ASSERT_TRUE (loaded());
    wave.setSampleLoadedQuery ([this] { return loaded(); });

    const auto image = paintToImage (wave);
    saveForViewing (image, "SamplePlayerWaveShower.png");

    // The first half at 0.5 x 30 + 30 = 45, the second at 15.
    EXPECT_TRUE (lineCrosses (image, 50, 43, 47));
    EXPECT_TRUE (lineCrosses (image, 150, 13, 17));
    // Row 45 of the first half lies inside 25 to 58, so this fails if the positive level is
    // carried into the second half.
    EXPECT_FALSE (lineCrosses (image, 150, 25, 58));
}

TEST_F (SampleSlotTest, AsksForASampleWhileNoneIsLoaded)
{
    // The slot does get a sample below, so the query's answer, not the slot's content, selects the
    // text.
    wave.setSampleLoadedQuery ([] { return false; });
    loadSquare();

    const auto image = paintToImage (wave);
    // The text in black over the background, and no wave.
    int dark = 0;

    for (int x = 20; x < 180; ++x)
        for (int y = 20; y < 40; ++y)
            dark += image.getPixelAt (x, y).getBrightness() < 0.1f ? 1 : 0;

    EXPECT_GT (dark, 20);
    EXPECT_FALSE (lineCrosses (image, 150, 2, 58));
}

TEST_F (SampleSlotTest, NoMarkerWhileNothingPlays)
{
    loadSquare();
    SamplePositionShower marker ([this] { return &k.slot; });
    marker.setBounds (0, 0, 200, 60);
    const auto image = paintToImage (marker);

    for (int x = 0; x < 200; x += 5)
        EXPECT_EQ (image.getPixelAt (x, 30).getAlpha(), 0);
}
