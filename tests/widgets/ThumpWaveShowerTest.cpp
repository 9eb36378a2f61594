#include "widgets/GrainWaveShower.h"
#include "widgets/ThumpWaveShower.h"

#include "engine/ThumpPlayer.h"
#include "tests/engine/WavFixtures.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace widgettest;

namespace
{
    struct ThumpWaveShowerTest : ::testing::Test
    {
        KickSlotFixture k;
        ThumpWaveShower display { "thumpWaveShower", k.aggregator, [this] { return &k.slot; }, k.parameters };
        juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("thumps", "");

        void SetUp() override { display.setBounds (210, 50, 100, 70); }
        void TearDown() override { folder.deleteRecursively(); }

        // A thump of constant level 0.5 with one sample at 1 at its end, so
        // that normalising leaves it as it is, and the colour knob at 0.5
        // leaves it unfiltered: every column shown has a mean of 0.5.
        void loadConstantThump()
        {
            k.parameters[11] = 0.5;
            auto audio = makeDc (9600, 0.5f);
            audio.setSample (0, 9599, 1.0f);
            const auto file = writeFileIn (folder, "dc.wav", makeWav (audio, 44100.0));
            ASSERT_TRUE (k.slot.getThumpPlayer()->setThumpFromFile (file.getFullPathName().toStdString()));
        }

        struct RecordingChooser : juce::Component
        {
            void mouseDown (const juce::MouseEvent& e) override { presses.push_back (e.getPosition()); }
            std::vector<juce::Point<int>> presses;
        };
    };
}

TEST_F (ThumpWaveShowerTest, ColumnsCoverTheThumpLength)
{
    // Length knob 0: 0.001 s, 44.1 samples over the width; 1: 0.071 s.
    EXPECT_NEAR (ThumpWaveShower::samplesPerColumn (0.0, 100) * 100, 44.1, 1e-9);
    EXPECT_NEAR (ThumpWaveShower::samplesPerColumn (1.0, 100) * 100, 0.071 * 44100.0, 1e-9);
    EXPECT_EQ (ThumpWaveShower::samplesPerColumn (1.0, 0), 0.0);

    EXPECT_FLOAT_EQ (ThumpWaveShower::fadeAt (0, 100), 1.0f);
    EXPECT_NEAR (ThumpWaveShower::fadeAt (50, 100), 0.5f, 1e-6f);
    EXPECT_LT (ThumpWaveShower::fadeAt (99, 100), 0.001f);
}

TEST_F (ThumpWaveShowerTest, DrawsTheThumpFadingTowardsTheMiddle)
{
    loadConstantThump();
    const auto image = paintToImage (display);
    saveForViewing (image, "ThumpWaveShower.png");

    // y = 0.5 x fade x 35 + 35: 52.5 at the left, 43.75 in the middle, the
    // middle line at the right end.
    EXPECT_TRUE (lineCrosses (image, 2, 51, 54));
    EXPECT_TRUE (lineCrosses (image, 50, 42, 45));
    EXPECT_FALSE (lineCrosses (image, 50, 5, 40));
    EXPECT_FALSE (lineCrosses (image, 50, 47, 68));
    EXPECT_TRUE (lineCrosses (image, 97, 33, 37));
    EXPECT_TRUE (near (image.getPixelAt (50, 10), juce::Colour (ThumpWaveShower::backgroundColour)));
    EXPECT_TRUE (near (image.getPixelAt (0, 30), juce::Colours::black));
}

TEST_F (ThumpWaveShowerTest, ShowsTheFilteredThumpAsItPlays)
{
    // A thump that is only 64 samples long before the padding: at the
    // longest length the display reads far past its end and shows silence.
    k.parameters[11] = 0.5;
    k.parameters[10] = 1.0;
    const auto file = writeFileIn (folder, "short.wav", makeWav (makeDc (64, -0.5f), 44100.0));
    ASSERT_TRUE (k.slot.getThumpPlayer()->setThumpFromFile (file.getFullPathName().toStdString()));

    const auto image = paintToImage (display);
    saveForViewing (image, "ThumpWaveShowerShort.png");
    // 3131 samples over 100 columns: the first two columns hold the -1s (top).
    EXPECT_TRUE (lineCrosses (image, 1, 0, 5));
    EXPECT_TRUE (lineCrosses (image, 30, 33, 37));
    EXPECT_FALSE (lineCrosses (image, 30, 5, 28));
}

TEST_F (ThumpWaveShowerTest, StoppedOrNotAKickShowsNoWave)
{
    loadConstantThump();
    display.setStopped (true);
    EXPECT_EQ (paintToImage (display).getPixelAt (50, 35).getAlpha(), 0);
    display.setStopped (false);

    k.slot.setType (kTom);
    const auto image = paintToImage (display);
    // The frame and background, no wave.
    EXPECT_TRUE (near (image.getPixelAt (2, 67), juce::Colour (ThumpWaveShower::backgroundColour)));
    EXPECT_FALSE (lineCrosses (image, 50, 1, 68));
}

TEST_F (ThumpWaveShowerTest, RightClickOpensTheChoosersMenu)
{
    RecordingChooser chooser;
    juce::Component page;
    page.setBounds (0, 0, 460, 600);
    page.addAndMakeVisible (display);
    page.addAndMakeVisible (chooser);
    chooser.setBounds (210, 130, 100, 15);
    display.setChooser (&chooser);

    const auto press = [&] (juce::ModifierKeys mods)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 30.0f }, mods, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &display, &display, juce::Time::getCurrentTime(), { 20.0f, 30.0f },
                                  juce::Time::getCurrentTime(), 1, false);
        display.mouseDown (e);
    };

    press (juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (chooser.presses.empty());
    press (juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (chooser.presses.size(), 1u);
    // In the chooser's own coordinates.
    EXPECT_EQ (chooser.presses[0], juce::Point<int> (20, -50));
}

TEST (GrainWaveShower, DrawsItsSourceWithoutTheFade)
{
    KickSlotFixture k;
    k.parameters[10] = 0.5;
    auto grain = std::make_shared<juce::AudioBuffer<float>> (1, 4000);

    for (int i = 0; i < 4000; ++i)
        grain->setSample (0, i, -0.5f);

    GrainWaveShower display ("grain", k.aggregator, [&k] { return &k.slot; }, k.parameters, [grain] { return grain; });
    display.setBounds (0, 0, 100, 70);
    const auto image = paintToImage (display);
    saveForViewing (image, "GrainWaveShower.png");

    // Flat at -0.5 x 35 + 35 = 17.5 from the left to the right end.
    EXPECT_TRUE (lineCrosses (image, 5, 16, 19));
    EXPECT_TRUE (lineCrosses (image, 95, 16, 19));
    EXPECT_FALSE (lineCrosses (image, 95, 22, 68));
}
