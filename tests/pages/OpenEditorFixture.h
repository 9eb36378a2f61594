/*
 * Gives a test one plug-in instance with its real editor already open and ticked twice, and takes
 * both down afterwards. The tests drive the editor through tick(), which calls the timer callback
 * by hand, and let queued messages run with settle(). Clicks and snapshots go straight to the
 * components, so nothing here puts the editor on the desktop.
 */
#pragma once

#include "PageTestSupport.h"

#include "pages/PluginEditor.h"

#include "core/PropertyProxy.h"
#include "plugin/PluginProcessor.h"
#include "testhost/EventRecorder.h"
#include "testhost/TestHost.h"

#include <gtest/gtest.h>

#include <memory>

// One plug-in instance driven by the test host, with its real editor open and
// its timer stopped, so that each test ticks it where it says.
struct OpenEditorFixture : ::testing::Test
{
    using Editor = QuonTymbaAudioProcessorEditor;

    std::unique_ptr<TestHost> host;
    // Not owned: closeEditor() on the host ends its life, so the pointer is cleared there and must
    // not be kept across closeInstance().
    Editor* editor = nullptr;

    void SetUp() override { openInstance(); }
    void TearDown() override { closeInstance(); }

    void openInstance()
    {
        host = std::make_unique<TestHost>();
        // Preparing first builds the slots; without them the two ticks below would leave no page
        // to show.
        host->prepare (44100.0, 512);
        editor = dynamic_cast<Editor*> (host->openEditor());
        ASSERT_NE (editor, nullptr);
        editor->stopTimer();
        tick (2);
    }

    void closeInstance()
    {
        // The editor goes before its host. The null check lets TearDown run after a test has
        // already closed the instance itself.
        if (host != nullptr)
            host->closeEditor();

        editor = nullptr;
        host.reset();
    }

    SharedState& shared() { return host->tymba().state(); }
    std::shared_ptr<EventAggregator> bus() { return host->tymba().eventAggregator(); }

    static void pumpFor (int milliseconds)
    {
        TestHost::pumpMessagesUntil ([] { return false; }, milliseconds);
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            editor->timerCallback();
            pumpFor (1);
        }
    }

    // Runs the async updates and page timers that follow an action.
    static void settle() { pumpFor (120); }

    // The colour scheme shown by every page of the editor from now on.
    void useScheme (int scheme)
    {
        PropertyProxy settings;
        settings.setValue (SettingsKeys::colorSet, scheme);
        settings.save();
        editor->getSalviroLookAndFeel().getColourScheme().select (scheme);
        bus()->publishGuarded (kEventRefreshGui, 1, false);
        settle();
    }

    juce::Colour schemeColour (int role) { return editor->getSalviroLookAndFeel().getColourScheme()[role]; }

    static juce::Image snapshot (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    static void saveShot (const juce::Image& image, const juce::String& fileName)
    {
        const auto folder = juce::File (TYMBA_BINARY_DIR).getChildFile ("screenshots");
        folder.createDirectory();
        const auto file = folder.getChildFile (fileName);
        // JUCE opens an existing file for appending, so a leftover PNG has to go first or the new
        // image would land behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    static void leftClick (juce::Component& target, juce::Point<float> at) { TestMouse::click (target, at); }

    static void leftClick (juce::Component& target)
    {
        TestMouse::click (target, target.getLocalBounds().getCentre().toFloat());
    }
};
