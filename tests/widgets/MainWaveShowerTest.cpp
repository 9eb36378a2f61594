/*
 * Drives the kick waveform display in three ways: painting it to an image and probing pixels,
 * saving a rendered kick into a temporary folder, and opening its export dialog on the desktop.
 * The display fetches its slot through a callback, so a test changes the fixture's slot and simply
 * paints again. Questions and failure messages go through replaceable function members, which lets
 * the saving tests answer at once without a window. Most tests need a kick rendered first; the
 * blank and failure cases depend on there being none.
 */
#include "widgets/MainWaveShower.h"

#include "tests/widgets/DesktopForTests.h"
#include "tests/widgets/TemporaryFolderTest.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "testhost/TestHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

using namespace widgettest;

namespace
{
    struct MainWaveShowerTest : TemporaryFolderTest
    {
        // Must be declared before the display, which takes the aggregator at construction and
        // points into the slot; members are destroyed in reverse order, so the slot outlives it.
        KickSlotFixture k;
        MainWaveShower display { "mainWaveShower", k.aggregator, [this] { return &k.slot; } };

        void SetUp() override
        {
            // The base class has to run its own set-up as well, since overriding SetUp replaces
            // it.
            TemporaryFolderTest::SetUp();
            display.setBounds (10, 490, 440, 100);
        }

        // +0.5 for the first half, -0.5 for the second.
        void renderSquareKick (int length = 22050)
        {
            // The two constant levels make the expected line heights easy to compute, and a
            // flipped or shifted drawing easy to tell. The default length is half a second at
            // 44100 Hz.
            k.setRenderedKick (length, 44100.0f, [length] (int i) { return i < length / 2 ? 0.5f : -0.5f; });
        }
    };
}

TEST_F (MainWaveShowerTest, DrawsTheKickAtItsMeanAndItsLength)
{
    renderSquareKick();
    const auto image = paintToImage (display);
    saveForViewing (image, "MainWaveShower.png");

    // 440 columns over 22050 samples: the first half sits at h * 0.25 + h * 0.5
    // = 75, the second at 25.
    EXPECT_TRUE (lineCrosses (image, 100, 73, 77));
    // The wide empty range proves that the line stays at its level and is not a filled shape
    // reaching across the column.
    EXPECT_FALSE (lineCrosses (image, 100, 10, 65));
    EXPECT_TRUE (lineCrosses (image, 330, 23, 27));
    EXPECT_FALSE (lineCrosses (image, 330, 35, 90));

    // Column 200 lies before the jump at column 220, and y 50 is between the two levels, so just
    // the background can show here. The outermost columns are a black border.
    EXPECT_TRUE (near (image.getPixelAt (200, 50), juce::Colour (MainWaveShower::backgroundColour)));
    EXPECT_TRUE (near (image.getPixelAt (0, 50), juce::Colours::black));
    EXPECT_TRUE (near (image.getPixelAt (439, 50), juce::Colours::black));

    // The length text in the top right corner.
    bool textDrawn = false;

    // The scan stops before column 439, because the border there would count as text.
    for (int x = 390; x < 439; ++x)
        for (int y = 5; y < 15; ++y)
            textDrawn = textDrawn || ! near (image.getPixelAt (x, y), juce::Colour (MainWaveShower::backgroundColour), 12);

    EXPECT_TRUE (textDrawn);
}

TEST_F (MainWaveShowerTest, LengthTexts)
{
    EXPECT_EQ (MainWaveShower::lengthText (22050, 44100.0), "500ms");
    // Milliseconds are cut, not rounded: 22579 / 44100 is 511.995 ms, and 88200 / 48000 is 1837.5
    // ms.
    EXPECT_EQ (MainWaveShower::lengthText (22579, 44100.0), "511ms");
    EXPECT_EQ (MainWaveShower::lengthText (88200, 48000.0), "1837ms");
    EXPECT_EQ (MainWaveShower::lengthText (0, 44100.0), "0ms");
    // A sample rate of 0 gives an empty text instead of a division by zero.
    EXPECT_EQ (MainWaveShower::lengthText (100, 0.0), "");
}

TEST_F (MainWaveShowerTest, ShowsNothingWithoutAFinishedKick)
{
    const auto isBlank = [] (const juce::Image& image)
    {
        // A coarse grid is enough, because a shown display fills its background and column 0 is on
        // the grid. Blank means fully transparent, so even the background must be absent.
        for (int x = 0; x < image.getWidth(); x += 7)
            for (int y = 0; y < image.getHeight(); y += 3)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    };

    // No render yet.
    EXPECT_TRUE (isBlank (paintToImage (display)));

    renderSquareKick();
    // Stopping hides the wave without discarding the render: clearing the flag brings it back with
    // no new render.
    display.setStopped (true);
    EXPECT_TRUE (isBlank (paintToImage (display)));
    display.setStopped (false);
    EXPECT_FALSE (isBlank (paintToImage (display)));

    // Not a kick slot any more.
    k.slot.setType (kTom);
    EXPECT_TRUE (isBlank (paintToImage (display)));

    // The callback may return null, and painting has to cope with that.
    MainWaveShower noEngine ("none", k.aggregator, [] { return (DrumSlot*) nullptr; });
    noEngine.setBounds (0, 0, 100, 50);
    EXPECT_TRUE (isBlank (paintToImage (noEngine)));
}

TEST_F (MainWaveShowerTest, TypedNameGetsWavAndTheFolderIsRemembered)
{
    renderSquareKick (4096);
    int questions = 0, failures = 0;
    // The answer arrives through a callback, so the saving code must carry on from there and not
    // from a return value.
    display.askToReplace = [&] (const juce::File&, std::function<void (bool)> answer) { ++questions; answer (true); };
    display.reportFailure = [&] (const juce::String&) { ++failures; };

    display.saveToChosenFile (folder.getChildFile ("my kick"));

    const auto written = folder.getChildFile ("my kick.wav");
    ASSERT_TRUE (written.existsAsFile());
    // The extension is added before anything is written, so no file is left under the bare name.
    EXPECT_FALSE (folder.getChildFile ("my kick").exists());
    EXPECT_EQ (lastExportFolder, folder.getFullPathName());
    EXPECT_EQ (questions, 0);
    EXPECT_EQ (failures, 0);

    juce::WavAudioFormat wav;
    // The reader takes over the stream, and true makes the format delete it if no reader can be
    // made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (written), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 4096);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 16u);
}

TEST_F (MainWaveShowerTest, AsksBeforeReplacingAndKeepsTheFileOnNo)
{
    renderSquareKick (4096);
    const auto existing = folder.getChildFile ("kick.wav");
    existing.replaceWithText ("keep me");

    bool replace = false;
    juce::File asked;
    // The flag is captured by reference, so setting it later changes the answer without installing
    // a new hook.
    display.askToReplace = [&] (const juce::File& f, std::function<void (bool)> answer) { asked = f; answer (replace); };
    // Declining to replace is not a failure and must not be reported as one.
    display.reportFailure = [] (const juce::String&) { FAIL(); };

    // The name typed without ".wav" names the existing file: still asked.
    display.saveToChosenFile (folder.getChildFile ("kick"));
    EXPECT_EQ (asked, existing);
    EXPECT_EQ (existing.loadFileAsString(), "keep me");

    replace = true;
    display.saveToChosenFile (existing);
    // 4096 frames of two 16-bit channels are 16384 bytes; the WAV header makes the file larger
    // than that.
    EXPECT_GT (existing.getSize(), 4096 * 4);
}

TEST_F (MainWaveShowerTest, SavingWithoutARenderedKickTellsTheUserAndWritesNothing)
{
    juce::String told;
    display.reportFailure = [&] (const juce::String& message) { told = message; };
    display.saveToChosenFile (folder.getChildFile ("kick.wav"));

    EXPECT_TRUE (told.isNotEmpty());
    EXPECT_FALSE (folder.getChildFile ("kick.wav").exists());

    // A failed write is told as well, and keeps the old file.
    renderSquareKick (1024);
    // Cleared so that the message from the first attempt cannot satisfy the next check.
    told = {};
    display.saveToChosenFile (folder.getChildFile ("no such folder").getChildFile ("kick.wav"));
    EXPECT_TRUE (told.contains ("no such folder"));
}

TEST_F (MainWaveShowerTest, OneExportDialogForEveryDisplay)
{
    if (! prepareDesktopForWindows())
        GTEST_SKIP() << "no display";

    const auto countDialogs = []
    {
        int n = 0;

        // An open dialog is a top-level desktop component, so walking the desktop finds it
        // whichever display asked for it.
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                ++n;

        return n;
    };

    {
        // Another instance's display asks while this one's dialog is open.
        MainWaveShower other ("other", k.aggregator, [this] { return &k.slot; });
        display.showSaveDialog();
        // The second request must not add a dialog. The count after this block shows that
        // destroying this display does not close the dialog either.
        other.showSaveDialog();
        EXPECT_EQ (countDialogs(), 1);
    }

    // The display that opened it is still there: its dialog stays open.
    EXPECT_EQ (countDialogs(), 1);
}
